// ">>" with "Copy all &languages" checked: the selected source entries copied in every language
// both projects have, as one transaction of the transfer core, one confirmation per identifier.
#include "store/project_transaction.h"
#include "transfer/multi_language.h"
#include "ui/overwrite_languages_dlg.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

UINT FailureText(TransferFailure failure)
{
    switch (failure) {
    case TransferFailure::Read:
        return IDS_LANGUAGES_READ_FAILED;
    case TransferFailure::WriteNotUndone:
        return IDS_LANGUAGES_WRITE_NOT_UNDONE;
    case TransferFailure::Busy:
        return IDS_PROJECT_BUSY;
    case TransferFailure::TargetChanged:
        return IDS_TARGET_CHANGED;
    case TransferFailure::None:
    case TransferFailure::Write:
        break;
    }
    return IDS_LANGUAGES_WRITE_FAILED;
}

}  // namespace

void CTransferDlg::CopyAllLanguages(const TransferRequest& selection)
{
    const CString caption = LoadText(IDS_APP_CAPTION);
    AllLanguagesRequest request = AllLanguagesRequestFor(m_strSourceDir, m_strTargetDir);
    if (request.languages.empty()) {
        MessageBox(LoadText(IDS_NO_SHARED_LANGUAGE).GetString(), caption.GetString(), MB_OK | MB_ICONERROR);
        return;
    }
    // The paths the last loads formed, which the lists shown were read from.
    request.sourceDefaultFile = selection.sourceDefaultFile;
    request.targetDefaultFile = selection.targetDefaultFile;
    request.targetIdentifiers = selection.targetIdentifiers;
    request.selectedIdentifiers = selection.selectedIdentifiers;
    request.mode = selection.mode;
    request.nextEntry = selection.nextEntry;
    if (selection.targetVersion)
        request.targetDefaultVersion = selection.targetVersion->defaultFile;

    const AllLanguagesResult result = RunAllLanguagesTransfer(request, AskWithLanguagesDialog(this));
    if (result.failed) {
        // The lock belongs to the project's "String Tables" folder, which is what that message names.
        const std::string named =
            result.failure == TransferFailure::Busy ? TablesFolderOf(result.failedFile) : result.failedFile.str();
        CString text;
        text.Format(LoadText(FailureText(result.failure)).GetString(), named.c_str(), result.reason.c_str());
        MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONERROR);
    } else {
        g_nNextEntry = result.nextEntry;
    }

    // Nothing was done when another copy held the target.
    if (result.failure == TransferFailure::Busy)
        return;
    LoadTargetList();
    // As in the one-language copy: a failed run keeps its selection for a retry.
    if (!result.failed)
        m_lbSourceStrings.SetSel(-1, FALSE);
}
