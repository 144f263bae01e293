/*
 * Turns the engine's callbacks into a status line and tells the interrupt guard when a commit
 * begins and ends. PhaseStarts draws a line for the phase; EntriesDone redraws the deciding bar,
 * throttled by percentage through m_percent and by time through m_drawn. RunEnds clears the line
 * and then closes the commit, unless the run failed, quit or stopped.
 */
#include "cli/copy_watch.h"

#include <string>

#include "cli/interrupt.h"
#include "cli/status_line.h"

using namespace transfer;

namespace cli {

namespace {

// A count redrawn more often than this is only flicker, and a million redraws cost seconds.
constexpr std::chrono::milliseconds kRedrawEvery(100);
constexpr std::size_t kBarWidth = 20;

std::string Line(const RunWords& words, std::string_view what)
{
    return std::string(words.command) + ": " + std::string(what);
}

// "copy: deciding [#####...............] 250 of 1000 (25%)", the bar `columns` wide.
std::string DecidingLine(const RunWords& words, std::size_t done, std::size_t total, std::size_t columns)
{
    // Needs done <= total, or columns - filled wraps round to a huge count. Rounding down keeps
    // the bar short of full until the end: 999 of 1000 fills 19 of 20 columns.
    const std::size_t filled = total == 0 ? columns : done * columns / total;
    std::string line = Line(words, "deciding [");
    line.append(filled, '#');
    line.append(columns - filled, '.');
    line += "] " + std::to_string(done) + " of " + std::to_string(total) + " (" +
            std::to_string(total == 0 ? 100 : done * 100 / total) + "%)";
    return line;
}

}  // namespace

bool WroteFiles(const TransferResult& result)
{
    for (const EntryOutcome& entry : result.entries)
        if (entry.action == EntryAction::Added || entry.action == EntryAction::Overwritten)
            return true;
    return false;
}

void CopyWatch::PhaseStarts(TransferPhase phase)
{
    // Comes before the null check because the guard must learn of the commit even when no progress
    // is drawn.
    if (phase == TransferPhase::Writing)
        m_interrupts.CommitStarts();
    if (!m_progress)
        return;
    switch (phase) {
    case TransferPhase::Reading:
        m_progress->Show(Line(m_words, m_words.reading));
        break;
    case TransferPhase::Deciding:
        m_percent = 0;
        m_progress->Show(Line(m_words, "deciding"));
        break;
    case TransferPhase::Writing:
        m_progress->Show(Line(m_words, m_words.writing));
        break;
    }
    m_drawn = std::chrono::steady_clock::now();
}

void CopyWatch::EntriesDone(std::size_t done, std::size_t total)
{
    if (!m_progress || total == 0)
        return;
    // The clock is read only when the percentage moves: at most a hundred times a run.
    const std::size_t percent = done * 100 / total;
    if (percent == m_percent && done != total)
        return;
    // Stored before the time check, so a percentage dropped as too early is not tried again; the
    // next one is.
    m_percent = percent;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_drawn < kRedrawEvery && done != total)
        return;
    m_drawn = now;
    m_progress->Show(DecidingLine(m_words, done, total, kBarWidth));
}

void CopyWatch::Finish()
{
    if (m_progress)
        m_progress->Clear();
}

void CopyWatch::RunEnds(const TransferResult& result)
{
    Finish();
    // The guard also learns whether files changed: a run that only skipped or kept entries passes
    // false.
    if (!result.failed && !result.quit && !result.stopped)
        m_interrupts.CommitEnds(WroteFiles(result));
}

}  // namespace cli
