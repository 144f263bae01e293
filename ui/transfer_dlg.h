// CTransferDlg: the main dialog. It holds both sides (directory, language, identifier list),
// shows the text of the one identifier selected, keeps the overwrite mode and runs ">>".
#pragma once

#include <optional>

#include "afx/afxwin.h"
#include "res/resource.h"
#include "store/project_host.h"
#include "transfer/transfer_types.h"
#include "ui/value_cache.h"

namespace ui {

// The project's "String Tables" folder as a message names it: the folder of `defaultFile`,
// without a trailing separator.
std::string TablesFolderShown(const CString& defaultFile);

class CTransferDlg : public CDialog {
public:
    explicit CTransferDlg(CWnd* pParent = nullptr);
    // Lets go of the store's question and notices (see OnInitDialog).
    ~CTransferDlg() override;

    CComboBox m_cbTargetLanguage;
    CComboBox m_cbSourceLanguage;
    CListBox m_lbTargetStrings;
    CListBox m_lbSourceStrings;
    CString m_strSourceDir;
    CString m_strTargetDir;
    CString m_strStringValue;
    int m_nOverwrite;     // OverwriteMode: 0 skip, 1 overwrite, 2 prompt
    int m_nAllLanguages;  // "Copy all &languages": BST_CHECKED copies in every shared language

protected:
    HICON m_hIcon;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HICON OnQueryDragIcon();
    void OnSetSourceDir();
    void OnSetTargetDir();
    void OnCopy();
    void OnUndo();
    void AddNewEntry(CString& identifier);
    void OverwriteEntry(CString& identifier);
    void OnSelchangeSourceStrings();
    void OnSelchangeTargetStrings();
    void OnAbout();
    void OnOverwriteClicked();
    void OnAllLanguagesClicked();
    void OnSelchangeSourceLanguage();
    void OnSelchangeTargetLanguage();
    // The source list's context menu and its four commands. Each sets the source selection from
    // code and then runs OnSelchangeSourceStrings, so that the "String Value:" field and the
    // target list follow as after a selection made by hand.
    void OnContextMenu(CWnd* pWnd, CPoint point);
    void OnSelectNew();
    void OnSelectDifferent();
    void OnSelectAll();
    void OnInvertSelection();

    void FillLanguageCombo(CComboBox& combo, const CString& directory);
    void LoadSourceList();
    void LoadTargetList();

private:
    // The folder browser for one side, open at the side's directory; cancelling it keeps the
    // directory the side had.
    void ChooseDirectory(CString& directory, LPCTSTR title);
    // "You must select the directory where the .ipr file is located." under the program's caption:
    // neither of a side's two files is present.
    void ReportMissingFiles();
    // The store's question whether a copy may write through links out of its project, asked with
    // Yes and No; and its notices, each shown once.
    bool AskOutsideLinks(const std::vector<store::OutsideLink>& links);
    void ShowNotice(const std::string& notice);
    // LoadTargetList's steps; true when it reached the listing.
    bool ListTargetEntries();
    // Exactly the source items whose flag is set become the selection, as said above.
    void SelectSources(const std::vector<bool>& selected);
    // "&Undo" enabled when the target listed (`listed`) keeps a copy that can be undone now.
    void UpdateUndoButton(bool listed);
    // ">>"'s request for the `count` selected source items, in the `chosen` languages or across
    // every language both projects have; nullopt, after saying so, when they share none.
    std::optional<transfer::TransferRequest> CopyRequest(int count, bool allLanguages,
                                                         const transfer::LanguagePair& chosen);
    // What follows a run of ">>": a cancel or a failure said, or the next entry number kept and
    // what the run did said; the target list reloaded and the selection cleared after a copy.
    void AfterCopy(const transfer::TransferRequest& request, const transfer::TransferResult& result, bool allLanguages);

    // Each side's texts, kept between selections while its "value.shl" is unchanged on disk.
    CValueCache m_sourceValues;
    CValueCache m_targetValues;
};

}  // namespace ui
