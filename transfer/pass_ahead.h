// A forward pass over a source text (see SourceReads) run ahead in a worker thread: it answers
// the positions a run is known to ask, in their order, while the run decides the entries before
// them, and hands the answers over through a bounded window. The worker only scans text already
// in memory: no system call of the file layer, no lookup of the file's own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/cstring.h"
#include "profile/in_order_reader.h"

namespace transfer {

class PassAhead {
public:
    // The pass `makePass` makes (in the worker: a SectionsInOrder or KeysInOrder, whose first scan
    // may be long) asked for names[p] of each position p that `planned` marks, in ascending order;
    // the names a plan marks must be distinct, letter case aside. What the pass reads and `names`
    // must outlive the object. `window` answers at most are held ahead of the run. Throws
    // std::system_error when no thread can be started.
    using Pass = std::function<profile::InOrderAnswer(std::string_view name)>;
    using MakePass = std::function<Pass()>;
    PassAhead(MakePass makePass, const std::vector<CString>& names, std::vector<bool> planned, size_t window = kWindow);
    // Stops the worker where it is and joins it.
    ~PassAhead();
    PassAhead(const PassAhead&) = delete;
    PassAhead& operator=(const PassAhead&) = delete;

    // The pass's answer for `position` when it is the next planned one not taken yet (planned
    // ones before it that the run did not ask are passed over), once the worker has it; what the
    // worker's read of it threw is thrown here instead. nullopt for a position not planned or
    // taken already: the caller asks the file's lookups then.
    std::optional<profile::InOrderAnswer> Take(size_t position);
    // The next planned position not taken yet; planned.size() when none is left.
    size_t NextPlanned() const { return m_nextPlanned; }

    static constexpr size_t kWindow = 16384;

private:
    void Work(const MakePass& makePass);
    // Worker: waits until the window has room for answer `made` once the run has taken up to
    // *takenSeen (updated); false when stopped.
    bool WaitForRoom(size_t made, size_t* takenSeen);
    // Worker: makes `made` answers visible and wakes the run when it waits for them.
    void Publish(size_t made, bool last);
    // Run: makes its takes visible and wakes the worker when it waits for room.
    void PublishTaken();
    // Run: waits until answer `taken` is made (or the worker has ended).
    void WaitForAnswer(size_t taken);
    // Wakes whichever side waits on m_changed.
    void Wake();

    const std::vector<CString>& m_names;
    const std::vector<bool> m_planned;
    const size_t m_total;                        // planned positions
    std::vector<profile::InOrderAnswer> m_ring;  // answer k at k % size
    const size_t m_batch;                        // answers published, and waited for, at once

    std::mutex m_mutex;
    std::condition_variable m_changed;
    // What each side writes lies apart from what the other writes, so that neither's writes
    // move the other's cache line. Each side publishes its count every batch, and before it
    // waits for the other.
    struct alignas(64) WorkerSide {
        std::atomic<size_t> made{0};    // answers in the ring so far, counted from the first
        std::atomic<size_t> roomAt{0};  // while waiting: until this many are taken
        std::atomic<bool> waits{false};
        std::atomic<bool> done{false};
        std::atomic<size_t> failedAt{SIZE_MAX};  // the answer whose read threw m_failure
    } m_worker;
    struct alignas(64) RunSide {
        std::atomic<size_t> taken{0};   // answers the run has taken
        std::atomic<size_t> wanted{0};  // while waiting: until this many are made
        std::atomic<bool> waits{false};
        std::atomic<bool> stop{false};
    } m_run;
    std::exception_ptr m_failure;  // set before answer m_worker.failedAt is made

    // The run's own counts: the shared ones are read and written only when these call for it.
    alignas(64) size_t m_madeSeen = 0;
    size_t m_taken = 0;
    size_t m_nextPlanned = 0;

    std::thread m_thread;  // last: started when every member above is ready
};

}  // namespace transfer
