// ">>" with "Copy all &languages" checked: the selected source entries copied in every language
// both projects have, as one transaction of the transfer core, one confirmation per identifier.
#include <algorithm>

#include "platform/display_text.h"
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

std::string Joined(const std::vector<CString>& names)
{
    std::string joined;
    for (const CString& name : names)
        joined += (joined.empty() ? "" : ", ") + name.str();
    return joined;
}

std::string Formatted(UINT id, const std::string& first, const std::string& second = {})
{
    CString text;
    text.Format(LoadText(id).GetString(), first.c_str(), second.c_str());
    return text.str();
}

// The languages one project has and the other lacks, after a copy that left them out; empty
// when the two have the same languages.
std::string OneSidedLanguages(const AllLanguagesRequest& request)
{
    std::string lines;
    if (!request.onlySource.empty())
        lines += Formatted(IDS_ONLY_IN_SOURCE, Joined(request.onlySource));
    if (!request.onlyTarget.empty())
        lines += (lines.empty() ? "" : "\n") + Formatted(IDS_ONLY_IN_TARGET, Joined(request.onlyTarget));
    if (lines.empty())
        return lines;
    std::vector<CString> shared;
    for (const LanguageFiles& language : request.languages)
        shared.push_back(language.language.target);
    return Formatted(IDS_ONE_SIDED_LANGUAGES, Joined(shared), lines);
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
            result.failure == TransferFailure::Busy ? TablesFolderShown(result.failedFile) : result.failedFile.str();
        CString text;
        text.Format(LoadText(FailureText(result.failure)).GetString(), platform::EscapeControls(named).c_str(),
                    platform::EscapeControls(result.reason).c_str());
        MessageBox(text.GetString(), caption.GetString(), MB_OK | MB_ICONERROR);
    } else {
        g_nNextEntry = result.nextEntry;
        // What happened is said: a run that wrote nothing says so, and one that wrote names the
        // languages it left out, so that a missing translation never passes for copied.
        const bool wrote = std::any_of(result.entries.begin(), result.entries.end(), [](const AllLanguagesEntry& e) {
            return e.action == EntryAction::Added || e.action == EntryAction::Overwritten;
        });
        if (!wrote && !result.quit)
            MessageBox(LoadText(IDS_NOTHING_COPIED).GetString(), caption.GetString(), MB_OK | MB_ICONINFORMATION);
        else if (const std::string oneSided = OneSidedLanguages(request); !oneSided.empty() && !result.quit)
            MessageBox(oneSided.c_str(), caption.GetString(), MB_OK | MB_ICONINFORMATION);
    }

    // Nothing was done when another copy held the target.
    if (result.failure == TransferFailure::Busy)
        return;
    LoadTargetList();
    // As in the one-language copy: a failed run keeps its selection for a retry.
    if (!result.failed)
        m_lbSourceStrings.SetSel(-1, FALSE);
}
