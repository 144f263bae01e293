// ">>" of the main dialog: the selected source entries copied into the target as one transaction
// of the transfer core, in the chosen language or, with "Copy all &languages" checked, in every
// language both projects have, asking through the overwrite confirmation where the mode says.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/display_text.h"
#include "platform/fs/file_read.h"
#include "res/version.h"
#include "store/project_transaction.h"
#include "transfer/source_files.h"
#include "transfer/transfer.h"
#include "transfer/transfer_files.h"
#include "ui/copy_progress.h"
#include "ui/memory_use.h"
#include "ui/overwrite_dlg.h"
#include "ui/overwrite_languages_dlg.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

using namespace store;

namespace ui {

using namespace transfer;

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

// The message for each failure: the copy of the chosen language speaks of both target files, the
// copy across languages of every one.
struct FailureTexts {
    TransferFailure failure;
    UINT oneLanguage;
    UINT everyLanguage;
};
constexpr std::array kFailureTexts{
    FailureTexts{TransferFailure::Read, IDS_READ_FAILED, IDS_LANGUAGES_READ_FAILED},
    FailureTexts{TransferFailure::OutOfMemory, IDS_READ_NO_MEMORY, IDS_LANGUAGES_READ_NO_MEMORY},
    FailureTexts{TransferFailure::Write, IDS_WRITE_FAILED, IDS_LANGUAGES_WRITE_FAILED},
    FailureTexts{TransferFailure::WriteNotUndone, IDS_WRITE_NOT_UNDONE, IDS_LANGUAGES_WRITE_NOT_UNDONE},
    FailureTexts{TransferFailure::Busy, IDS_PROJECT_BUSY, IDS_PROJECT_BUSY},
    FailureTexts{TransferFailure::TargetChanged, IDS_TARGET_CHANGED, IDS_TARGET_CHANGED},
};

UINT FailureText(TransferFailure failure, bool allLanguages)
{
    for (const FailureTexts& texts : kFailureTexts)
        if (texts.failure == failure)
            return allLanguages ? texts.everyLanguage : texts.oneLanguage;
    return allLanguages ? IDS_LANGUAGES_WRITE_FAILED : IDS_WRITE_FAILED;
}

// A failed run: which file, why, and that the target files are as they were.
void ReportTransferFailure(CWnd& owner, TransferFailure failure, const CString& file, const std::string& reason,
                           bool allLanguages)
{
    const CString format = LoadText(FailureText(failure, allLanguages));
    // The lock belongs to the project's "String Tables" folder, which is what the message names.
    const std::string named = failure == TransferFailure::Busy ? TablesFolderShown(file) : file.str();
    const std::string why = failure == TransferFailure::OutOfMemory ? platform::fs::SizeTextOf(file.str()) : reason;
    CString text;
    text.Format(format.GetString(), platform::EscapeControls(named).c_str(), platform::EscapeControls(why).c_str());
    owner.MessageBox(text.GetString(), LoadText(IDS_APP_CAPTION).GetString(), MB_OK | MB_ICONERROR);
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

// The languages one project has and the other lacks, after a copy across languages that left
// them out; empty when the two have the same languages.
std::string OneSidedLanguages(const TransferRequest& request)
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

void CTransferDlg::OnCopy()
{
    // Goes last: the run's request, result and tables are freed by then.
    const GiveBackFreedMemory giveBack;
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
    const bool allLanguages = m_nAllLanguages == BST_CHECKED;
    std::optional<TransferRequest> request = CopyRequest(count, allLanguages, {sourceLanguage, targetLanguage});
    if (!request)
        return;

    // In the copy of the chosen language a source language without its texts fails before
    // anything is asked, and different languages are confirmed. Across every language no language
    // is preferred, so there is nothing to confirm, and the run itself refuses a missing source.
    if (!allLanguages) {
        if (const TransferResult missing = CheckSourceFiles(*request); missing.failed) {
            ReportTransferFailure(*this, missing.failure, missing.failedFile, missing.reason, false);
            return;
        }
        if (sourceLanguage.Compare(targetLanguage) != 0 &&
            MessageBox(LoadText(IDS_LANGUAGES_DIFFER).GetString(), caption.GetString(), MB_YESNO) != IDYES)
            return;
    }

    // Every run shows the wait cursor; a long one, or one that waits for the target's lock, shows
    // its progress too, with Cancel until the commit starts.
    const CWaitCursor wait;
    CopyProgress progress(*this, request->selectedIdentifiers.size());
    const std::optional<std::chrono::milliseconds> lockWait =
        progress.WaitForProject(TablesFolderOf(request->targetDefaultFile), request->lockWait);
    if (!lockWait) {
        progress.Finish();
        MessageBox(LoadText(IDS_COPY_CANCELLED).GetString(), caption.GetString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    request->lockWait = *lockWait;
    request->observer = &progress;
    const TransferResult result =
        RunTransfer(*request, allLanguages ? AskWithLanguagesDialog(this) : AskWithOverwriteDialog(this));
    progress.Finish();
    AfterCopy(*request, result, allLanguages);
}

std::optional<TransferRequest> CTransferDlg::CopyRequest(int count, bool allLanguages, const LanguagePair& chosen)
{
    // The paths are those the last loads formed, which the lists shown were read from.
    TransferRequest request;
    if (allLanguages) {
        request = EveryLanguageRequest(m_strSourceDir, m_strTargetDir);
        if (request.languages.empty()) {
            MessageBox(LoadText(IDS_NO_SHARED_LANGUAGE).GetString(), LoadText(IDS_APP_CAPTION).GetString(),
                       MB_OK | MB_ICONERROR);
            return std::nullopt;
        }
        request.sourceDefaultFile = g_strSourceDefaultFile;
        request.targetDefaultFile = g_strTargetDefaultFile;
    } else {
        request = OneLanguageRequest(g_strSourceDefaultFile, g_strSourceValueFile, g_strTargetDefaultFile,
                                     g_strTargetValueFile, chosen);
        if (g_targetVersion)
            request.languages.front().targetVersion = g_targetVersion->valueFile;
    }
    request.targetIdentifiers = AllItems(m_lbTargetStrings);
    request.selectedIdentifiers = SelectedItems(m_lbSourceStrings, count);
    request.mode = static_cast<OverwriteMode>(m_nOverwrite);
    request.nextEntry = g_nNextEntry;
    // The list shown decides what is new only while the target files are the versions it was
    // loaded from; the run checks that under the target's lock.
    if (g_targetVersion)
        request.targetDefaultVersion = g_targetVersion->defaultFile;
    // What the copy replaces is kept, for the Undo button and "vellomar-cli undo".
    request.keepForUndo = UndoOrigin{"vellomar " + std::string(res::kVersion), {}};
    return request;
}

void CTransferDlg::AfterCopy(const TransferRequest& request, const TransferResult& result, bool allLanguages)
{
    // Cancelled before the commit: nothing was written, and the list and the selection stay.
    if (result.stopped) {
        MessageBox(LoadText(IDS_COPY_CANCELLED).GetString(), LoadText(IDS_APP_CAPTION).GetString(),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (result.failed) {
        ReportTransferFailure(*this, result.failure, result.failedFile, result.reason, allLanguages);
    } else {
        g_nNextEntry = result.nextEntry;
        // Across languages what happened is said: a run that wrote nothing says so, and one that
        // wrote names the languages it left out, so that a missing translation never passes for
        // copied.
        const bool wrote = std::any_of(result.entries.begin(), result.entries.end(), [](const EntryOutcome& e) {
            return e.action == EntryAction::Added || e.action == EntryAction::Overwritten;
        });
        if (allLanguages && !wrote && !result.quit)
            MessageBox(LoadText(IDS_NOTHING_COPIED).GetString(), LoadText(IDS_APP_CAPTION).GetString(),
                       MB_OK | MB_ICONINFORMATION);
        else if (const std::string oneSided = allLanguages ? OneSidedLanguages(request) : std::string();
                 !oneSided.empty() && !result.quit)
            MessageBox(oneSided.c_str(), LoadText(IDS_APP_CAPTION).GetString(), MB_OK | MB_ICONINFORMATION);
    }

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
    TransferFiles files = TransferFiles::Open(OneLanguageRequest(g_strSourceDefaultFile, g_strSourceValueFile,
                                                                 g_strTargetDefaultFile, g_strTargetValueFile, {}));
    const int n = files.AddNewEntry(identifier, g_nNextEntry, {true});
    if (n >= 0 && files.Commit())
        g_nNextEntry = n + 1;
    else
        ReportTransferFailure(*this, files.failure(), files.failedFile(), files.reason(), false);
}

void CTransferDlg::OverwriteEntry(CString& identifier)
{
    TransferFiles files = TransferFiles::Open(OneLanguageRequest(g_strSourceDefaultFile, g_strSourceValueFile,
                                                                 g_strTargetDefaultFile, g_strTargetValueFile, {}));
    if (!files.OverwriteEntry(identifier, {true}) || !files.Commit())
        ReportTransferFailure(*this, files.failure(), files.failedFile(), files.reason(), false);
}

}  // namespace ui
