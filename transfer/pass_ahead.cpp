#include "transfer/pass_ahead.h"

#include <algorithm>
#include <utility>

namespace transfer {

namespace {

// Answers published at once, and the most a run that waits for answers is woken for, so that a
// worker slower than the run costs one wake for many answers and neither side touches the other's
// counts at every answer. A worker that waits for room is woken when half the window is free:
// one ahead of the run has no hurry.
constexpr size_t kBatch = 64;

size_t CountPlanned(const std::vector<bool>& planned)
{
    return static_cast<size_t>(std::count(planned.begin(), planned.end(), true));
}

size_t FirstPlanned(const std::vector<bool>& planned, size_t from)
{
    while (from < planned.size() && !planned[from])
        ++from;
    return from;
}

}  // namespace

PassAhead::PassAhead(MakePass makePass, const std::vector<CString>& names, std::vector<bool> planned, size_t window)
    : m_names(names), m_planned(std::move(planned)), m_total(CountPlanned(m_planned)),
      m_ring(std::max<size_t>(1, std::min(window, m_total))), m_batch(std::min(kBatch, m_ring.size())),
      m_nextPlanned(FirstPlanned(m_planned, 0))
{
    if (m_total > 0)
        m_thread = std::thread([this, make = std::move(makePass)] { Work(make); });
}

PassAhead::~PassAhead()
{
    m_run.stop.store(true);
    Wake();
    if (m_thread.joinable())
        m_thread.join();
}

void PassAhead::Wake()
{
    {
        // Taken and let go: a side that checked its condition under the lock is waiting by now.
        const std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_changed.notify_all();
}

void PassAhead::Work(const MakePass& makePass)
{
    size_t made = 0;
    size_t published = 0;
    size_t takenSeen = 0;
    try {
        const Pass pass = makePass();
        for (size_t p = FirstPlanned(m_planned, 0); p < m_planned.size(); p = FirstPlanned(m_planned, p + 1)) {
            if (m_run.stop.load(std::memory_order_relaxed))
                break;
            if (made - takenSeen >= m_ring.size()) {
                Publish(published = made, false);
                if (!WaitForRoom(made, &takenSeen))
                    break;
            }
            m_ring[made % m_ring.size()] = pass(m_names[p].view());
            ++made;
            // A run waiting for answers gets each as it comes.
            if (made - published >= m_batch || m_run.waits.load(std::memory_order_relaxed))
                Publish(published = made, false);
        }
    } catch (...) {
        // Handed to the run at the answer it belongs to, as the read would have thrown there.
        m_failure = std::current_exception();
        m_worker.failedAt.store(made++);
    }
    Publish(made, true);
}

bool PassAhead::WaitForRoom(size_t made, size_t* takenSeen)
{
    const size_t slots = m_ring.size();
    if (made - (*takenSeen = m_run.taken.load()) < slots)
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_worker.roomAt.store(made - slots + std::max(m_batch, slots / 2));
    m_worker.waits.store(true);
    m_changed.wait(lock, [&] { return m_run.stop.load() || m_run.taken.load() >= m_worker.roomAt.load(); });
    m_worker.waits.store(false);
    *takenSeen = m_run.taken.load();
    return !m_run.stop.load();
}

void PassAhead::Publish(size_t made, bool last)
{
    // Stored before the run's flag is read, and the run stores its flag before it reads this:
    // either it sees the answers or this sees it waiting (both sequentially consistent).
    m_worker.made.store(made);
    if (last)
        m_worker.done.store(true);
    if (m_run.waits.load() && (last || made >= m_run.wanted.load()))
        Wake();
}

void PassAhead::PublishTaken()
{
    m_run.taken.store(m_taken);
    if (m_worker.waits.load() && m_taken >= m_worker.roomAt.load())
        Wake();
}

void PassAhead::WaitForAnswer(size_t taken)
{
    if (taken < m_madeSeen || taken < (m_madeSeen = m_worker.made.load()))
        return;
    PublishTaken();  // the worker may be waiting for room
    std::unique_lock<std::mutex> lock(m_mutex);
    m_run.wanted.store(std::min(m_total, taken + m_batch));
    m_run.waits.store(true);
    m_changed.wait(lock, [&] { return m_worker.done.load() || m_worker.made.load() >= m_run.wanted.load(); });
    m_run.waits.store(false);
    m_madeSeen = m_worker.made.load();
}

std::optional<profile::InOrderAnswer> PassAhead::Take(size_t position)
{
    if (position >= m_planned.size() || !m_planned[position] || position < m_nextPlanned)
        return std::nullopt;
    for (;;) {
        WaitForAnswer(m_taken);
        if (m_taken >= m_madeSeen)
            return std::nullopt;  // the worker ended short of it: stopped, which only the owner does
        if (m_taken == m_worker.failedAt.load())
            std::rethrow_exception(m_failure);
        const profile::InOrderAnswer answer = m_ring[m_taken % m_ring.size()];
        if (++m_taken % m_batch == 0)
            PublishTaken();
        const size_t at = m_nextPlanned;
        m_nextPlanned = FirstPlanned(m_planned, at + 1);
        if (at == position)
            return answer;
    }
}

}  // namespace transfer
