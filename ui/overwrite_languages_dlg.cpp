/*
 * Asks once per identifier whether its differing texts may be overwritten. The function
 * AskWithLanguagesDialog returns fills a new dialog before DoModal; opening it lists the languages
 * and shows the first one's texts. Each later selection replaces the two texts through
 * ShowLanguage.
 */
#include "ui/overwrite_languages_dlg.h"

#include <array>

#include "res/resource.h"
#include "ui/overwrite_dlg.h"

namespace ui {

using namespace transfer;

COverwriteLanguagesDlg::COverwriteLanguagesDlg(CWnd* pParent) : CDialog(IDD_OVERWRITE_LANGUAGES, pParent)
{}

void COverwriteLanguagesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DIFFERING_LANGUAGES, m_lbLanguages);
    DDX_Text(pDX, IDC_SOURCE_STRING, m_strSourceString);
    DDX_Text(pDX, IDC_TARGET_STRING, m_strTargetString);
    DDX_Text(pDX, IDC_IDENTIFIER, m_strIdentifier);
}

const MessageMap* COverwriteLanguagesDlg::GetMessageMap() const
{
    static const std::array entries{
        ListSelChangeEntry(IDC_DIFFERING_LANGUAGES, &COverwriteLanguagesDlg::OnSelchangeLanguages),
    };
    static const MessageMap map{CDialog::GetMessageMap(), entries};
    return &map;
}

BOOL COverwriteLanguagesDlg::OnInitDialog()
{
    // The base call comes first: its data exchange attaches m_lbLanguages, which AddString below
    // needs.
    CDialog::OnInitDialog();
    for (const Language& language : m_languages)
        m_lbLanguages.AddString(language.name);
    if (!m_languages.empty()) {
        m_lbLanguages.SetCurSel(0);
        // SetCurSel sends no selection-change notification, so the first texts need this explicit
        // call.
        ShowLanguage(0);
    }
    // The focus goes to the first tab stop, "&Overwrite", as in the one-language form.
    return TRUE;
}

void COverwriteLanguagesDlg::OnSelchangeLanguages()
{
    ShowLanguage(m_lbLanguages.GetCurSel());
}

void COverwriteLanguagesDlg::ShowLanguage(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_languages.size())
        return;  // the single-selection list keeps its item; nothing else to show
    // The row number is used directly as the index into m_languages, so the list must keep
    // insertion order; sorted rows would show another language's texts.
    m_strSourceString = m_languages[static_cast<size_t>(index)].sourceText;
    m_strTargetString = m_languages[static_cast<size_t>(index)].targetText;
    UpdateData(FALSE);
}

AskOverwrite AskWithLanguagesDialog(CWnd* parent)
{
    // The lambda holds the bare pointer, so the parent must outlive every call.
    return [parent](const OverwriteQuestion& question) {
        COverwriteLanguagesDlg dlg(parent);
        dlg.m_strIdentifier = question.identifier;
        for (const LanguageTexts& language : question.differing)
            dlg.m_languages.push_back({language.language, language.sourceText, language.targetText});
        return AnswerFromDialogResult(dlg.DoModal());
    };
}

}  // namespace ui
