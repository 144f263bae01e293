#include "ui/overwrite_dlg.h"

#include "res/resource.h"

namespace ui {

using namespace transfer;

COverwriteDlg::COverwriteDlg(CWnd* pParent) : CDialog(IDD_OVERWRITE_CONFIRM, pParent)
{}

COverwriteDlg::~COverwriteDlg() = default;

void COverwriteDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SOURCE_STRING, m_strSourceString);
    DDX_Text(pDX, IDC_TARGET_STRING, m_strTargetString);
    DDX_Text(pDX, IDC_IDENTIFIER, m_strIdentifier);
}

BOOL COverwriteDlg::OnInitDialog()
{
    // The focus goes to the first tab stop, "&Overwrite", whatever the base answered.
    CDialog::OnInitDialog();
    return TRUE;
}

OverwriteAnswer AnswerFromDialogResult(INT_PTR result)
{
    return result == IDOK ? OverwriteAnswer::Overwrite : OverwriteAnswer::Keep;
}

AskOverwrite AskWithOverwriteDialog(CWnd* parent)
{
    return [parent](const OverwriteQuestion& question) {
        COverwriteDlg dlg(parent);
        dlg.m_strIdentifier = question.identifier;
        // The copy of the chosen language asks about its one language.
        dlg.m_strSourceString = question.differing.front().sourceText;
        dlg.m_strTargetString = question.differing.front().targetText;
        return AnswerFromDialogResult(dlg.DoModal());
    };
}

}  // namespace ui
