// COverwriteLanguagesDlg: "String Overwrite Confirmation" for a copy across languages, asked
// once for an identifier the target lists whose text differs in one or more languages. It lists
// those languages; the two text fields show the texts of the language selected in the list (the
// first when it opens). OK overwrites; Cancel, Escape and the close box keep.
#pragma once

#include <vector>

#include "afx/afxwin.h"
#include "transfer/transfer_types.h"

namespace ui {

class COverwriteLanguagesDlg : public CDialog {
public:
    struct Language {
        CString name;
        CString sourceText;
        CString targetText;
    };

    explicit COverwriteLanguagesDlg(CWnd* pParent = nullptr);

    CListBox m_lbLanguages;
    CString m_strSourceString;
    CString m_strTargetString;
    CString m_strIdentifier;
    std::vector<Language> m_languages;  // set before DoModal, in list order

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;

    void OnSelchangeLanguages();

private:
    void ShowLanguage(int index);
};

// Asks each question with a COverwriteLanguagesDlg owned by `parent`, one dialog per question.
// Only "&Overwrite" overwrites, as in the one-language confirmation.
transfer::AskOverwrite AskWithLanguagesDialog(CWnd* parent);

}  // namespace ui
