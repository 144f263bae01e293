// The run's observer: told the phases and the entries done in order, asked before each entry and
// before the commit whether to go on; a stop at any of those points writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/project_fixture.h"
#include "transfer/transfer.h"

using namespace transfer;

namespace {

using namespace transfer_test;

// Records what it is told as words, and says stop at its `stopAt`-th question (0: never).
class Recorder : public TransferObserver {
public:
    explicit Recorder(int stopAt = 0) : m_stopAt(stopAt) {}
    std::vector<std::string> told;

    void PhaseStarts(TransferPhase phase) override
    {
        told.push_back(phase == TransferPhase::Reading    ? "reading"
                       : phase == TransferPhase::Deciding ? "deciding"
                                                          : "writing");
    }
    void EntriesDone(size_t done, size_t total) override
    {
        told.push_back(std::to_string(done) + "/" + std::to_string(total));
    }
    bool GoOn() override
    {
        told.push_back("go on?");
        return ++m_asked != m_stopAt;
    }

private:
    int m_stopAt;
    int m_asked = 0;
};

class TransferObserved : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws.source.Write(DefaultShl({{"IDS_NEW1", "first"}, {"IDS_OLD", "old one"}, {"IDS_NEW2", "second"}}),
                        ValueShl({{"IDS_NEW1", "New one"}, {"IDS_OLD", "Source old"}, {"IDS_NEW2", "New two"}}));
        ws.target.Write(DefaultShl({{"IDS_OLD", "kept"}}), ValueShl({{"IDS_OLD", "Target old"}}));
    }
    TransferRequest Request(TransferObserver& observer) const
    {
        TransferRequest request =
            ws.Request({"IDS_NEW1", "IDS_OLD", "IDS_NEW2"}, OverwriteMode::Overwrite, {"IDS_OLD"});
        request.observer = &observer;
        request.readsAhead = kEveryPassAhead;  // a stop goes with the workers reading the sources ahead
        return request;
    }
    Workspace ws;
};

TEST_F(TransferObserved, IsToldEachPhaseAndEntryInOrder)
{
    Recorder recorder;
    const TransferResult result = RunTransfer(Request(recorder), {});
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(recorder.told, (std::vector<std::string>{"reading", "deciding", "go on?", "1/3", "go on?", "2/3",
                                                       "go on?", "3/3", "go on?", "writing"}));
    EXPECT_NE(ws.target.DefaultBytes().find("Entry2=IDS_NEW2"), std::string::npos);
}

// Stopped before the first entry, between two, or before the commit: the entries decided up to
// the stop, and not a byte written.
TEST_F(TransferObserved, AStopBeforeTheCommitWritesNothing)
{
    const std::string defaultBefore = ws.target.DefaultBytes();
    const std::string valueBefore = ws.target.ValueBytes();
    for (int stopAt = 1; stopAt <= 4; ++stopAt) {
        SCOPED_TRACE(stopAt);
        Recorder recorder(stopAt);
        const TransferResult result = RunTransfer(Request(recorder), {});
        EXPECT_TRUE(result.stopped);
        EXPECT_FALSE(result.failed);
        EXPECT_EQ(result.entries.size(), static_cast<size_t>(stopAt - 1));
        EXPECT_EQ(result.nextEntry, 1);
        EXPECT_EQ(recorder.told.back(), "go on?");
        EXPECT_EQ(ws.target.DefaultBytes(), defaultBefore);
        EXPECT_EQ(ws.target.ValueBytes(), valueBefore);
    }
}

// A plan is watched as it reads and decides; it writes nothing, so it is not asked before a commit.
TEST_F(TransferObserved, APlanReadsAndDecidesOnly)
{
    Recorder recorder;
    const TransferResult plan = PlanTransfer(Request(recorder));
    ASSERT_FALSE(plan.failed) << plan.reason;
    EXPECT_EQ(recorder.told,
              (std::vector<std::string>{"reading", "deciding", "go on?", "1/3", "go on?", "2/3", "go on?", "3/3"}));
}

}  // namespace
