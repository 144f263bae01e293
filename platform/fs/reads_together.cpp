/*
 * Runs a list of jobs side by side and keeps each one's exception until all are finished.
 */
#include "platform/fs/reads_together.h"

#include <exception>
#include <new>
#include <system_error>
#include <thread>

#include "platform/fs/system_step.h"

namespace platform::fs {

void RunReadsTogether(const std::vector<std::function<void()>>& reads)
{
    // One slot per job, so the threads write without a lock.
    std::vector<std::exception_ptr> thrown(reads.size());
    const auto run = [&](size_t i) {
        try {
            reads[i]();
        } catch (...) {
            thrown[i] = std::current_exception();
        }
    };
    if (reads.size() < 2 || FaultSeamSet()) {
        for (size_t i = 0; i < reads.size(); ++i)
            run(i);
    } else {
        std::vector<std::jthread> others;
        // Index of the first job without a thread. A failed start leaves it where it stands, and
        // the loop below takes the jobs from there on.
        size_t started = 1;
        try {
            others.reserve(reads.size() - 1);
            for (; started < reads.size(); ++started)
                others.emplace_back(run, started);
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {}
        run(0);
        for (size_t i = started; i < reads.size(); ++i)
            run(i);
    }  // the threads are joined here, before any result is looked at
    for (const std::exception_ptr& e : thrown)
        if (e)
            std::rethrow_exception(e);
}

}  // namespace platform::fs
