// ">>" of the main dialog: the selected source entries copied into the target as one transaction
// of the transfer core, asking through the overwrite confirmation where the mode says.
#include <algorithm>
#include <vector>

#include "platform/display_text.h"
#include "store/project_transaction.h"
#include "transfer/source_files.h"
#include "transfer/transfer.h"
#include "transfer/transfer_files.h"
#include "ui/overwrite_dlg.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The whole text of the combo box's selected item; false when it has none.
bool SelectedText(const CComboBox& combo, CString& text)
{
    const int selected = combo.GetCurSel();
    if (selected == CB_ERR)
        return false;
    combo.GetLBText(selected, text);
    return true;
}

std::vector<CString> AllItems(const CListBox& list)
{
    std::vector<CString> items(static_cast<size_t>(std::max(list.GetCount(), 0)));
    for (size_t i = 0; i < items.size(); ++i)
        list.GetText(static_cast<int>(i), items[i]);
    return items;
}

// The selected items' texts, from the top of the list down, whatever order they were picked in.
std::vector<CString> SelectedItems(const CListBox& list, int count)
{
    std::vector<int> indices(static_cast<size_t>(count));
    indices.resize(static_cast<size_t>(std::max(list.GetSelItems(count, indices.data()), 0)));
    std::sort(indices.begin(), indices.end());
    std::vector<CString> items(indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        list.GetText(indices[i], items[i]);
    return items;
}

UINT FailureText(TransferFailure failure)
{
    switch (failure) {
    case TransferFailure::Read:
        return IDS_READ_FAILED;
    case TransferFailure::WriteNotUndone:
        return IDS_WRITE_NOT_UNDONE;
    case TransferFailure::Busy:
        return IDS_PROJECT_BUSY;
    case TransferFailure::TargetChanged:
        return IDS_TARGET_CHANGED;
    case TransferFailure::None:
    case TransferFailure::Write:
        break;
    }
    return IDS_WRITE_FAILED;
}

// A failed run: which file, why, and whether both target files are as they were.
void ReportTransferFailure(CWnd& owner, TransferFailure failure, const CString& file, const std::string& reason)
{
    const CString format = LoadText(FailureText(failure));
    // The lock belongs to the project's "String Tables" folder, which is what the message names.
    const std::string named = failure == TransferFailure::Busy ? TablesFolderShown(file) : file.str();
    CString text;
    text.Format(format.GetString(), platform::EscapeControls(named).c_str(), platform::EscapeControls(reason).c_str());
    owner.MessageBox(text.GetString(), LoadText(IDS_APP_CAPTION).GetString(), MB_OK | MB_ICONERROR);
}

}  // namespace

void CTransferDlg::OnCopy()
{
    UpdateData(TRUE);
    const CString caption = LoadText(IDS_APP_CAPTION);

    const int count = m_lbSourceStrings.GetSelCount();
    if (count <= 0) {
        MessageBox(LoadText(IDS_SELECT_ITEM).GetString(), caption.GetString(), MB_OK);
        return;
    }
    CString sourceLanguage;
    CString targetLanguage;
    if (!SelectedText(m_cbSourceLanguage, sourceLanguage) || !SelectedText(m_cbTargetLanguage, targetLanguage))
        return;
    // Across every language no language is preferred, so there is nothing to confirm.
    const bool allLanguages = m_nAllLanguages == BST_CHECKED;

    TransferRequest request;
    request.sourceDefaultFile = g_strSourceDefaultFile;
    request.sourceValueFile = g_strSourceValueFile;
    request.targetDefaultFile = g_strTargetDefaultFile;
    request.targetValueFile = g_strTargetValueFile;
    request.targetIdentifiers = AllItems(m_lbTargetStrings);
    request.selectedIdentifiers = SelectedItems(m_lbSourceStrings, count);
    request.mode = static_cast<OverwriteMode>(m_nOverwrite);
    request.nextEntry = g_nNextEntry;
    // The list shown decides what is new only while the target files are the versions it was
    // loaded from; the run checks that under the target's lock.
    request.targetVersion = g_targetVersion;
    if (allLanguages) {
        CopyAllLanguages(request);
        return;
    }

    // A source language without its texts fails before anything is asked.
    if (const TransferResult missing = CheckSourceFiles(request); missing.failed) {
        ReportTransferFailure(*this, missing.failure, missing.failedFile, missing.reason);
        return;
    }
    if (sourceLanguage.Compare(targetLanguage) != 0 &&
        MessageBox(LoadText(IDS_LANGUAGES_DIFFER).GetString(), caption.GetString(), MB_YESNO) != IDYES)
        return;

    const TransferResult result = RunTransfer(request, AskWithOverwriteDialog(this));
    if (result.failed)
        ReportTransferFailure(*this, result.failure, result.failedFile, result.reason);
    else
        g_nNextEntry = result.nextEntry;

    // Nothing was done when another copy held the target; after a change on disk the reloaded
    // list is to be looked at before the same selection is copied again.
    if (result.failure == TransferFailure::Busy)
        return;
    LoadTargetList();
    // A failed run keeps its selection, so that the user can put the cause right (or look at
    // the reloaded list of a target that changed on disk) and press ">>" again without picking
    // the entries anew.
    if (!result.failed)
        m_lbSourceStrings.SetSel(-1, FALSE);
}

void CTransferDlg::AddNewEntry(CString& identifier)
{
    TransferFiles files =
        TransferFiles::Open(g_strSourceDefaultFile, g_strSourceValueFile, g_strTargetDefaultFile, g_strTargetValueFile);
    const int n = files.AddNewEntry(identifier, g_nNextEntry);
    if (n >= 0 && files.Commit())
        g_nNextEntry = n + 1;
    else
        ReportTransferFailure(*this, files.failure(), files.failedFile(), files.reason());
}

void CTransferDlg::OverwriteEntry(CString& identifier)
{
    TransferFiles files =
        TransferFiles::Open(g_strSourceDefaultFile, g_strSourceValueFile, g_strTargetDefaultFile, g_strTargetValueFile);
    if (!files.OverwriteEntry(identifier) || !files.Commit())
        ReportTransferFailure(*this, files.failure(), files.failedFile(), files.reason());
}
