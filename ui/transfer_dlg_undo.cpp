// "&Undo" of the main dialog: the last copy kept for the target undone, after asking, by the
// store's undo (store/project_undo.h), with the same refusals as "vellomar-cli undo".
#include "afx/input_block.h"
#include "afx/wait_cursor.h"
#include "platform/display_text.h"
#include "store/project_transaction.h"
#include "store/project_undo.h"
#include "store/undo_words.h"
#include "ui/memory_use.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

using namespace store;

namespace ui {

namespace {

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The string `id` with each of `values` in its place, shown with control characters escaped.
CString Formatted(UINT id, const std::string& a, const std::string& b = {}, const std::string& c = {},
                  const std::string& d = {})
{
    CString text;
    text.Format(LoadText(id).GetString(), platform::EscapeControls(a).c_str(), platform::EscapeControls(b).c_str(),
                platform::EscapeControls(c).c_str(), platform::EscapeControls(d).c_str());
    return text;
}

// What the done message says of the files: "Default.shl and ... put back; ... removed".
std::string FilesWords(const UndoRecord& record)
{
    const std::string putBack = TablesWords(record, false);
    const std::string removed = TablesWords(record, true);
    std::string words = putBack.empty() ? "" : putBack + " put back";
    if (!removed.empty())
        words += (words.empty() ? "" : "; ") + removed + " removed";
    return words;
}

}  // namespace

void CTransferDlg::UpdateUndoButton(bool listed)
{
    CWnd* undo = GetDlgItem(IDC_UNDO);
    if (!undo)
        return;
    UndoHistory history;
    const bool undoable =
        listed && ReadUndoHistory(TablesFolderOf(g_strTargetDefaultFile), history, nullptr) == ProjectAccess::Ready &&
        !history.copies.empty() && history.copies.front().undoable;
    undo->EnableWindow(undoable ? TRUE : FALSE);
}

void CTransferDlg::OnUndo()
{
    // Goes last: the undone copy's record is freed by then.
    const GiveBackFreedMemory giveBack;
    // An undo of a large copy takes a while too (the wait for another run's lock, each file
    // checked, the target list reloaded): as for ">>", the wait cursor shows (the arrow over the
    // question and the messages), and what is typed or clicked at the dialog meanwhile is dropped
    // instead of reaching it, or a window that opens after it, afterwards.
    const CWaitCursor wait;
    const afx::InputBlock block(GetSafeHwnd());
    const std::string tables = TablesFolderOf(g_strTargetDefaultFile);
    const CString caption = LoadText(IDS_APP_CAPTION);
    const auto tell = [&](const CString& text, UINT icon) {
        MessageBox(text.GetString(), caption.GetString(), MB_OK | icon);
    };
    UndoHistory history;
    std::string why;
    switch (ReadUndoHistory(tables, history, &why)) {
    case ProjectAccess::Ready:
        break;
    case ProjectAccess::Busy:
        tell(Formatted(IDS_PROJECT_BUSY, TablesFolderShown(g_strTargetDefaultFile)), MB_ICONERROR);
        return;
    case ProjectAccess::Failed:
        tell(Formatted(IDS_UNDO_READ_FAILED, tables, why), MB_ICONERROR);
        return;
    }
    if (history.copies.empty() || !history.copies.front().undoable) {
        if (history.copies.empty())
            tell(Formatted(IDS_UNDO_NOTHING, "no copy into the target is kept"), MB_ICONINFORMATION);
        else
            tell(Formatted(IDS_UNDO_CHANGED, history.copies.front().file, history.copies.front().why), MB_ICONERROR);
        LoadTargetList();
        return;
    }
    const UndoRecord& asked = history.copies.front().record;
    const CString question =
        Formatted(IDS_UNDO_ASK, EntriesWords(asked.count()), MadeAt(asked.when, false), SourceWords(asked.source));
    if (MessageBox(question.GetString(), caption.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;

    UndoOptions options;
    options.onlyCopy = asked.number;
    UndoRecord undone;
    std::string file;
    const UndoStatus status = UndoLastCopy(tables, options, undone, &file, &why);
    switch (status) {
    case UndoStatus::Done:
        tell(Formatted(IDS_UNDO_DONE, EntriesWords(undone.count()), MadeAt(undone.when, false),
                       SourceWords(undone.source), FilesWords(undone)),
             MB_ICONINFORMATION);
        break;
    case UndoStatus::Changed:
        tell(Formatted(IDS_UNDO_CHANGED, file, why), MB_ICONERROR);
        break;
    case UndoStatus::Nothing:
        tell(Formatted(IDS_UNDO_NOTHING, why), MB_ICONINFORMATION);
        break;
    case UndoStatus::Busy:
        tell(Formatted(IDS_PROJECT_BUSY, TablesFolderShown(g_strTargetDefaultFile)), MB_ICONERROR);
        return;
    case UndoStatus::Unreadable:
        tell(Formatted(IDS_UNDO_READ_FAILED, tables, why), MB_ICONERROR);
        break;
    case UndoStatus::WriteFailed:
        tell(Formatted(IDS_UNDO_WRITE_FAILED, file, why), MB_ICONERROR);
        break;
    case UndoStatus::NotCompleted:
        tell(Formatted(IDS_UNDO_NOT_COMPLETED, tables, why), MB_ICONERROR);
        break;
    }
    // As after ">>": the target list reloaded; a copy undone lets go of the source's selection,
    // a refusal keeps it for another try. The focus goes to ">>" once there is nothing more to undo.
    LoadTargetList();
    if (status == UndoStatus::Done)
        m_lbSourceStrings.SetSel(-1, FALSE);
    CWnd* undo = GetDlgItem(IDC_UNDO);
    CWnd* copy = GetDlgItem(IDC_COPY);
    if (undo && copy && !undo->IsWindowEnabled() && copy->IsWindowEnabled() && copy->GetSafeHwnd())
        copy->GetSafeHwnd()->setFocus();
}

}  // namespace ui
