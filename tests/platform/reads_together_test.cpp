// Reads run together: all at once, or in order while a test holds the fault seam; a read's
// exception reaches the caller only after every read has finished.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/reads_together.h"
#include "platform/fs/system_step.h"

namespace {

using platform::fs::RunReadsTogether;

// Reads that each wait, up to `patience`, until all of them have begun: they all see the others
// begin only when they run at the same time.
struct Meeting {
    Meeting(size_t reads, std::chrono::milliseconds wait) : count(reads), patience(wait) {}
    size_t count;
    std::chrono::milliseconds patience;
    std::mutex mutex;
    std::condition_variable arrived;
    size_t begun = 0;
    std::vector<size_t> order;  // each read, as it began
    std::vector<char> met;      // by read: whether it saw all the others begin

    std::vector<std::function<void()>> Reads()
    {
        met.assign(count, 0);
        std::vector<std::function<void()>> reads;
        for (size_t i = 0; i < count; ++i)
            reads.emplace_back([this, i] {
                std::unique_lock lock(mutex);
                order.push_back(i);
                ++begun;
                arrived.notify_all();
                met[i] = arrived.wait_for(lock, patience, [&] { return begun == count; });
            });
        return reads;
    }
};

TEST(ReadsTogether, AllRunAtOnce)
{
    Meeting meeting(4, std::chrono::seconds(5));
    RunReadsTogether(meeting.Reads());
    EXPECT_EQ(meeting.begun, 4u);
    EXPECT_EQ(meeting.met, std::vector<char>(4, 1));
}

TEST(ReadsTogether, InOrderOneAfterAnotherWhileTheFaultSeamIsSet)
{
    platform::fs::SetWriteFault([](platform::fs::WriteStep) { return 0; });
    Meeting meeting(3, std::chrono::milliseconds(50));
    RunReadsTogether(meeting.Reads());
    platform::fs::SetWriteFault({});
    EXPECT_EQ(meeting.order, (std::vector<size_t>{0, 1, 2}));
    // Each but the last began alone and waited in vain.
    EXPECT_EQ(meeting.met, (std::vector<char>{0, 0, 1}));
}

TEST(ReadsTogether, TheFirstExceptionInOrderComesOnceAllHaveFinished)
{
    std::vector<char> finished(4, 0);
    const std::vector<std::function<void()>> reads{
        [&] { finished[0] = 1; },
        [&] {
            finished[1] = 1;
            throw std::runtime_error("second");
        },
        [&] {
            finished[2] = 1;
            throw std::runtime_error("third");
        },
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished[3] = 1;
        },
    };
    try {
        RunReadsTogether(reads);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "second");
    }
    EXPECT_EQ(finished, std::vector<char>(4, 1));
}

}  // namespace
