#include "transfer/pass_ahead.h"

#include <algorithm>
#include <utility>

namespace transfer {

namespace {

// A side that waits is woken for this many answers (or this much room) at once, so that a worker
// slower than the run, or a run slower than the worker, costs one wake for many answers.
constexpr size_t kBatch = 256;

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
      m_ring(std::max<size_t>(1, std::min(window, m_total))), m_nextPlanned(FirstPlanned(m_planned, 0))
{
    if (m_total > 0)
        m_worker = std::thread([this, make = std::move(makePass)] { Work(make); });
}

PassAhead::~PassAhead()
{
    m_stop.store(true);
    Wake();
    if (m_worker.joinable())
        m_worker.join();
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
    try {
        const Pass pass = makePass();
        for (size_t p = FirstPlanned(m_planned, 0); p < m_planned.size(); p = FirstPlanned(m_planned, p + 1)) {
            if (!WaitForRoom(made))
                break;
            m_ring[made % m_ring.size()] = pass(m_names[p].view());
            Publish(++made, false);
        }
    } catch (...) {
        // Handed to the run at the answer it belongs to, as the read would have thrown there.
        m_failure = std::current_exception();
        m_failedAt.store(made++);
    }
    Publish(made, true);
}

bool PassAhead::WaitForRoom(size_t made)
{
    const size_t slots = m_ring.size();
    if (m_stop.load(std::memory_order_relaxed))
        return false;
    if (made - m_taken.load() < slots)
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_roomAt.store(made - slots + std::min(kBatch, slots));
    m_workerWaits.store(true);
    m_changed.wait(lock, [&] { return m_stop.load() || m_taken.load() >= m_roomAt.load(); });
    m_workerWaits.store(false);
    return !m_stop.load();
}

void PassAhead::Publish(size_t made, bool last)
{
    m_made.store(made);
    if (last)
        m_workerDone.store(true);
    if (m_runWaits.load() && (last || made >= m_wanted.load()))
        Wake();
}

void PassAhead::WaitForAnswer(size_t taken)
{
    if (taken < m_madeSeen || taken < (m_madeSeen = m_made.load()))
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Never more than the window holds: the worker waits for room beyond it.
    m_wanted.store(std::min(m_total, taken + std::min(kBatch, m_ring.size())));
    m_runWaits.store(true);
    m_changed.wait(lock, [&] { return m_workerDone.load() || m_made.load() >= m_wanted.load(); });
    m_runWaits.store(false);
    m_madeSeen = m_made.load();
}

std::optional<profile::InOrderAnswer> PassAhead::Take(size_t position)
{
    if (position >= m_planned.size() || !m_planned[position] || position < m_nextPlanned)
        return std::nullopt;
    for (;;) {
        const size_t taken = m_taken.load(std::memory_order_relaxed);  // written by this side only
        WaitForAnswer(taken);
        if (taken >= m_madeSeen)
            return std::nullopt;  // the worker ended short of it: stopped, which only the owner does
        if (taken == m_failedAt)
            std::rethrow_exception(m_failure);
        const profile::InOrderAnswer answer = m_ring[taken % m_ring.size()];
        m_taken.store(taken + 1);
        if (m_workerWaits.load() && taken + 1 >= m_roomAt.load())
            Wake();
        const size_t at = m_nextPlanned;
        m_nextPlanned = FirstPlanned(m_planned, at + 1);
        if (at == position)
            return answer;
    }
}

}  // namespace transfer
