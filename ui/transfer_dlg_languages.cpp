// ">>" with "Copy all &languages" checked: the selected source entries copied in every language
// both projects have, as one transaction of the transfer core, one confirmation per identifier.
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

    const AllLanguagesResult result = RunAllLanguagesTransfer(request, AskWithLanguagesDialog(this));
    if (result.failed) {
        CString text;
        text.Format(LoadText(FailureText(result.failure)).GetString(), result.failedFile.GetString(),
                    result.reason.c_str());
        MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONERROR);
    } else {
        g_nNextEntry = result.nextEntry;
    }

    LoadTargetList();
    // As in the one-language copy: a failed run keeps its selection for a retry.
    if (!result.failed)
        m_lbSourceStrings.SetSel(-1, FALSE);
}
