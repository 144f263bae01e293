// What copy and import watch their run of the engine with: the progress on a terminal's standard
// error (the phase, and while it decides the count and a bar), and the moment the commit starts,
// from which an interrupt waits until the commit is done.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "transfer/transfer_observer.h"
#include "transfer/transfer_types.h"

namespace cli {

class InterruptGuard;
class StatusLine;

// How a command's progress and its interrupt message name what it does.
struct RunWords {
    std::string_view command;  // the progress lines begin with it: "copy: deciding"
    std::string_view reading;  // "reading the projects"
    std::string_view writing;  // "writing the target files"
    std::string_view wrote;    // "the copy itself was written: the target files hold it"
};

inline constexpr RunWords kCopyWords{"copy", "reading the projects", "writing the target files",
                                     "the copy itself was written: the target files hold it"};
inline constexpr RunWords kImportWords{"import", "reading the project", "writing the language files",
                                       "the import itself was written: the language files hold it"};

// Whether a run that committed changed the files it writes (a text added or overwritten).
bool WroteFiles(const transfer::TransferResult& result);

class CopyWatch : public transfer::TransferObserver {
public:
    // `progress`: where the progress is drawn, or null for none (not a terminal, --json, --quiet).
    CopyWatch(StatusLine* progress, InterruptGuard& interrupts, const RunWords& words)
        : m_progress(progress), m_interrupts(interrupts), m_words(words)
    {}
    ~CopyWatch() override { Finish(); }
    CopyWatch(const CopyWatch&) = delete;
    CopyWatch& operator=(const CopyWatch&) = delete;

    void PhaseStarts(transfer::TransferPhase phase) override;
    void EntriesDone(std::size_t done, std::size_t total) override;
    // The run is over: the progress is taken away.
    void Finish();
    // RunTransfer returned `result`: the progress is taken away, and a commit that was done ends
    // here (an interrupt it held ends the program now; see InterruptGuard::CommitEnds). A failed
    // commit has put everything back, and its own message says so.
    void RunEnds(const transfer::TransferResult& result);

private:
    StatusLine* m_progress;
    InterruptGuard& m_interrupts;
    const RunWords& m_words;
    std::size_t m_percent = 0;
    std::chrono::steady_clock::time_point m_drawn{};
};

}  // namespace cli
