// What copy watches its run with: the progress on a terminal's standard error (the phase, and
// while it decides the count and a bar), and the moment its commit starts, from which an
// interrupt waits until the commit is done.
#pragma once

#include <chrono>
#include <cstddef>

#include "transfer/transfer_observer.h"

namespace cli {

class InterruptGuard;
class StatusLine;

class CopyWatch : public transfer::TransferObserver {
public:
    // `progress`: where the progress is drawn, or null for none (not a terminal, --json, --quiet).
    CopyWatch(StatusLine* progress, InterruptGuard& interrupts) : m_progress(progress), m_interrupts(interrupts) {}
    ~CopyWatch() override { Finish(); }
    CopyWatch(const CopyWatch&) = delete;
    CopyWatch& operator=(const CopyWatch&) = delete;

    void PhaseStarts(transfer::TransferPhase phase) override;
    void EntriesDone(std::size_t done, std::size_t total) override;
    // The run is over: the progress is taken away.
    void Finish();

private:
    StatusLine* m_progress;
    InterruptGuard& m_interrupts;
    std::size_t m_percent = 0;
    std::chrono::steady_clock::time_point m_drawn{};
};

}  // namespace cli
