// The progress of ">>": a window for a run over more than 10,000 entries or one that waits for the
// target's lock, saying what the run does (waiting, reading, deciding, writing) and how many
// entries it has decided, with Cancel until the commit starts. It watches the run as its observer
// and lets the program's events through every so many entries (a count, not a clock, decides when),
// so that Cancel can be pressed; meanwhile the main dialog takes no input, and what was typed or
// clicked at it is dropped when the run ends instead of reaching the windows that follow.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "afx/afxwin.h"
#include "afx/input_block.h"
#include "transfer/transfer_observer.h"

namespace ui {

// Template IDD_COPY_PROGRESS, shown modeless. Cancel, Escape and the close box ask the run to
// stop (Cancelled), which it does before its commit; they do nothing once the commit started.
class CCopyProgressDlg : public CDialog {
public:
    explicit CCopyProgressDlg(CWnd* pParent);

    CProgressCtrl m_progress;
    CString m_strPhase;
    CString m_strCount;

    bool Cancelled() const { return m_cancelled; }
    // Cancel can be pressed, or is grayed (once the commit starts).
    void AllowCancel(bool allow);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool m_cancelled = false;
    bool m_cancelAllowed = true;
};

class CopyProgress : public transfer::TransferObserver {
public:
    // Runs over more entries than this show the window from their start.
    static constexpr std::size_t kShownAbove = 10'000;
    // Events are let through once every so many entries decided.
    static constexpr std::size_t kEntriesBetweenLooks = 1'000;

    // For a run of `entries` selected identifiers, owned by the main dialog `owner`, which takes no
    // input from now until Finish.
    CopyProgress(CWnd& owner, std::size_t entries);
    ~CopyProgress() override;
    CopyProgress(const CopyProgress&) = delete;
    CopyProgress& operator=(const CopyProgress&) = delete;

    // Before the run: when another run holds the project of `tablesFolder`, shows the window while
    // waiting for it, for at most `wait`, a slice at a time with the events let through between.
    // Answers the wait left for the run (zero once the wait is used up, so that the run says the
    // project is busy at once), or nothing when the user cancelled.
    std::optional<std::chrono::milliseconds> WaitForProject(const std::string& tablesFolder,
                                                            std::chrono::milliseconds wait);
    // The run is over: the window goes, and input made meanwhile is dropped.
    void Finish();
    bool Cancelled() const { return m_dialog && m_dialog->Cancelled(); }
    // The window, while it is shown (for tests and pictures).
    CCopyProgressDlg* Window() const { return m_dialog.get(); }

    void PhaseStarts(transfer::TransferPhase phase) override;
    void EntriesDone(std::size_t done, std::size_t total) override;
    bool GoOn() override;

private:
    void Show();
    void Say(UINT phase, const std::string& argument = {});
    void ShowCount(std::size_t done);
    void LetEventsThrough();

    CWnd& m_owner;
    std::size_t m_entries;
    afx::InputBlock m_block;
    std::unique_ptr<CCopyProgressDlg> m_dialog;
    std::size_t m_sinceLook = 0;
    std::size_t m_done = 0;
};

}  // namespace ui
