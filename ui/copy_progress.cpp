/*
 * Shows a run's progress on the run's own thread, so the window lives only by the events let
 * through between steps. WaitForProject may come first; the observer calls then store the count
 * and, at intervals, repaint and handle events. A Cancel press only sets a flag in the dialog,
 * which the next GoOn or turn of the wait reads. Without a window the updates do nothing and the
 * run counts as not cancelled.
 */
#include "ui/copy_progress.h"

#include <QCoreApplication>

#include "res/resource.h"
#include "store/project_transaction.h"

namespace ui {

namespace {

// 1234567 as "1,234,567".
std::string Grouped(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Goes from the right, so an insert never shifts a place still to come: 1234567 gets a comma
    // at 4, then at 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

CString Text(UINT id, const std::string& first = {}, const std::string& second = {})
{
    CString format;
    format.LoadString(id);
    CString text;
    text.Format(format.GetString(), first.c_str(), second.c_str());
    return text;
}

}  // namespace

CCopyProgressDlg::CCopyProgressDlg(CWnd* pParent) : CDialog(IDD_COPY_PROGRESS, pParent)
{}

void CCopyProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS_BAR, m_progress);
    DDX_Text(pDX, IDC_PROGRESS_PHASE, m_strPhase);
    DDX_Text(pDX, IDC_PROGRESS_COUNT, m_strCount);
}

void CCopyProgressDlg::AllowCancel(bool allow)
{
    // The flag is kept beside the grayed button because OnCancel is also reached without it, as by
    // Enter through OnOK.
    m_cancelAllowed = allow;
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->EnableWindow(allow ? TRUE : FALSE);
}

void CCopyProgressDlg::OnOK()
{
    // Enter presses Cancel, the one button.
    OnCancel();
}

void CCopyProgressDlg::OnCancel()
{
    // The window stays until the run is over: the run stops at its next look.
    if (m_cancelAllowed)
        m_cancelled = true;
}

CopyProgress::CopyProgress(CWnd& owner, std::size_t entries)
    : m_owner(owner), m_entries(entries), m_block(owner.GetSafeHwnd())
{}

CopyProgress::~CopyProgress()
{
    Finish();
}

void CopyProgress::Show()
{
    if (m_dialog)
        return;
    m_dialog = std::make_unique<CCopyProgressDlg>(&m_owner);
    m_dialog->Create();
    // The control counts in int, so range and position are capped alike at 1,000,000,000.
    m_dialog->m_progress.SetRange32(0, static_cast<int>(std::min<std::size_t>(m_entries, 1'000'000'000)));
}

void CopyProgress::Say(UINT phase, const std::string& argument)
{
    if (!m_dialog)
        return;
    m_dialog->m_strPhase = Text(phase, argument);
    m_dialog->UpdateData(FALSE);
}

void CopyProgress::ShowCount(std::size_t done)
{
    if (!m_dialog)
        return;
    m_dialog->m_strCount = Text(IDS_PROGRESS_COUNT, Grouped(done), Grouped(m_entries));
    m_dialog->m_progress.SetPos(static_cast<int>(std::min<std::size_t>(done, 1'000'000'000)));
    m_dialog->UpdateData(FALSE);
}

void CopyProgress::LetEventsThrough()
{
    // Reset even without a window, so the next look is again a full interval away.
    m_sinceLook = 0;
    if (!m_dialog)
        return;
    ShowCount(m_done);
    // OnCancel can run inside this call, so callers read Cancelled after it.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::optional<std::chrono::milliseconds> CopyProgress::WaitForProject(const std::string& tablesFolder,
                                                                      std::chrono::milliseconds wait)
{
    // The wait the run would make, in slices: the lock's own retries within each, the events
    // between them.
    constexpr int kSlices = 50;
    // A wait of 5000 ms gives slices of 100 ms; one of 20 ms divides to 0 and is raised to 1 ms.
    const std::chrono::milliseconds slice = std::max(wait / kSlices, std::chrono::milliseconds(1));
    std::chrono::milliseconds left = wait;
    for (bool first = true;; first = false) {
        store::ProjectLock probe;
        // The first try does not wait, so a free project shows no window.
        const std::chrono::milliseconds now = first ? std::chrono::milliseconds(0) : std::min(slice, left);
        if (probe.OpenWithoutRecovery(tablesFolder, platform::fs::LockMode::Exclusive, now) !=
            store::ProjectAccess::Busy)
            return left;
        // Counts the time granted to the lock, not the time spent handling events.
        left -= now;
        if (first) {
            Show();
            std::string shown = tablesFolder;
            while (shown.size() > 1 && shown.ends_with('/'))
                shown.pop_back();
            Say(IDS_PROGRESS_WAITING, shown);
        }
        LetEventsThrough();
        if (Cancelled())
            return std::nullopt;
        if (left <= std::chrono::milliseconds(0))
            return std::chrono::milliseconds(0);
    }
}

void CopyProgress::PhaseStarts(transfer::TransferPhase phase)
{
    switch (phase) {
    case transfer::TransferPhase::Reading:
        // Show precedes Say, which drops its text without a window. One opened by the wait stays
        // for a small run too.
        if (m_entries > kShownAbove)
            Show();
        Say(IDS_PROGRESS_READING);
        break;
    case transfer::TransferPhase::Deciding:
        Say(IDS_PROGRESS_DECIDING);
        break;
    case transfer::TransferPhase::Writing:
        // From here on the run is not stopped.
        if (m_dialog)
            m_dialog->AllowCancel(false);
        Say(IDS_PROGRESS_WRITING);
        break;
    }
    // At Writing, Cancel is already off here, so a click still queued is ignored.
    LetEventsThrough();
}

void CopyProgress::EntriesDone(std::size_t done, std::size_t)
{
    m_done = done;
}

bool CopyProgress::GoOn()
{
    // Every so many entries, and always when all are decided and the commit is next, so that a
    // Cancel pressed before the commit is seen before it.
    if (++m_sinceLook >= kEntriesBetweenLooks || m_done == m_entries)
        LetEventsThrough();
    return !Cancelled();
}

void CopyProgress::Finish()
{
    if (m_dialog) {
        // Once the window is gone Cancelled answers false, so it has to be asked before Finish.
        m_dialog->DestroyWindow();
        m_dialog.reset();
    }
    m_block.Release();
}

}  // namespace ui
