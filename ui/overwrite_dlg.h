// COverwriteDlg: "String Overwrite Confirmation", asked for one identifier the target already
// lists whose source and target texts differ. OK overwrites; Cancel, Escape and the close box keep.
#pragma once

#include "afx/afxwin.h"
#include "transfer/transfer_types.h"

namespace ui {

class COverwriteDlg : public CDialog {
public:
    explicit COverwriteDlg(CWnd* pParent = nullptr);
    ~COverwriteDlg() override;

    CString m_strSourceString;
    CString m_strTargetString;
    CString m_strIdentifier;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// Only "&Overwrite" overwrites: any other end of the dialog, one that could not even be shown
// included, keeps the target's entry.
transfer::OverwriteAnswer AnswerFromDialogResult(INT_PTR result);

// Asks each question with a COverwriteDlg owned by `parent`, one dialog per question.
transfer::AskOverwrite AskWithOverwriteDialog(CWnd* parent);

}  // namespace ui
