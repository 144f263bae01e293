// vellomar-cli runs into one target at once: each run holds the target's lock from its read to its
// commit, so every run lands whole or fails with nothing written, and none loses another's edits.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_process.h"
#include "cli_workspace.h"
#include "platform/fs/folder_lock.h"
#include "store/project_transaction.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

constexpr int kTargetEntries = 20000;
constexpr int kCopied = 300;  // identifiers each run copies

std::string DefaultBytes(const std::vector<std::string>& ids)
{
    std::string data = "[Data]\r\n";
    std::string comments;
    for (size_t i = 0; i < ids.size(); ++i) {
        data += "Entry" + std::to_string(i) + "=" + ids[i] + "\r\n";
        comments += "[" + ids[i] + "]\r\nComment=c " + ids[i] + "\r\n";
    }
    return data + "\r\n" + comments;
}

std::string ValueBytes(const std::vector<std::string>& ids)
{
    std::string bytes = "[Data]\r\n";
    for (const auto& id : ids)
        bytes += id + "=text of " + id + "\r\n";
    return bytes;
}

std::vector<std::string> Names(const std::string& prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

class CliConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<std::string> sourceIds = Names("IDS_A_", kCopied);
        const auto b = Names("IDS_B_", kCopied);
        sourceIds.insert(sourceIds.end(), b.begin(), b.end());
        Project(source, sourceIds);
        Project(target, Names("IDS_T_", kTargetEntries));
        WriteBytes(ws.Path("a.txt"), Lines(Names("IDS_A_", kCopied)));
        WriteBytes(ws.Path("b.txt"), Lines(b));
    }

    static void Project(const std::string& dir, const std::vector<std::string>& ids)
    {
        fs::create_directories(ValueFile(dir, "0009-English").parent_path());
        WriteBytes(DefaultFile(dir), DefaultBytes(ids));
        WriteBytes(ValueFile(dir, "0009-English"), ValueBytes(ids));
    }

    static std::string Lines(const std::vector<std::string>& ids)
    {
        std::string text;
        for (const auto& id : ids)
            text += id + "\n";
        return text;
    }

    // How many times each identifier is listed by the target.
    std::map<std::string, int> Listed() const
    {
        const Finished run = RunCli({"list", target});
        EXPECT_EQ(run.status, 0) << run.err;
        std::map<std::string, int> counts;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            ++counts[line];
        return counts;
    }

    // Runs copies from the given id files at once; their exit statuses.
    std::vector<int> CopyAtOnce(const std::vector<std::string>& idFiles) const
    {
        std::vector<std::unique_ptr<CliProcess>> runs;
        for (const auto& file : idFiles)
            runs.push_back(std::make_unique<CliProcess>(
                std::vector<std::string>{"copy", source, target, "--ids-from", ws.Path(file)}, Input::Pipe));
        std::vector<int> statuses;
        for (auto& run : runs) {
            const Finished finished = run->Finish();
            statuses.push_back(finished.status);
            // Neither gives up: each waits for the other's lock, held for far less than the wait.
            EXPECT_EQ(finished.status, 0) << finished.err;
        }
        return statuses;
    }

    Workspace ws;
    std::string source = ws.Path("source");
    std::string target = ws.Path("target");
};

// Different identifiers at once: both runs land (the second waits for the first's lock), each
// identifier listed once with its text; the target's own entries are all still there.
TEST_F(CliConcurrency, TwoRunsWithDifferentIdentifiersBothLand)
{
    for (int round = 0; round < 3; ++round) {
        Project(target, Names("IDS_T_", kTargetEntries));
        EXPECT_EQ(CopyAtOnce({"a.txt", "b.txt"}), (std::vector<int>{0, 0}));
        const auto listed = Listed();
        EXPECT_EQ(listed.size(), static_cast<size_t>(kTargetEntries + 2 * kCopied));
        for (int i = 0; i < kCopied; ++i) {
            const std::string a = "IDS_A_" + std::to_string(i);
            const std::string b = "IDS_B_" + std::to_string(i);
            EXPECT_EQ(listed.count(a) ? listed.at(a) : 0, 1) << a;
            EXPECT_EQ(listed.count(b) ? listed.at(b) : 0, 1) << b;
        }
        const std::string value = ReadBytes(ValueFile(target, "0009-English"));
        EXPECT_NE(value.find("IDS_A_7=text of IDS_A_7"), std::string::npos);
        EXPECT_NE(value.find("IDS_B_7=text of IDS_B_7"), std::string::npos);
    }
}

// The same identifiers at once: listed once, whichever run came second skipping them.
TEST_F(CliConcurrency, TheSameIdentifiersAtOnceAreListedOnce)
{
    for (int round = 0; round < 3; ++round) {
        Project(target, Names("IDS_T_", kTargetEntries));
        CopyAtOnce({"a.txt", "a.txt"});
        const auto listed = Listed();
        EXPECT_EQ(listed.size(), static_cast<size_t>(kTargetEntries + kCopied));
        for (const auto& [name, count] : listed)
            EXPECT_EQ(count, 1) << name;
    }
}

// A target whose lock another copy keeps: the run gives up after its wait (a fraction of a second
// here, --wait), with its own status and the message from the string table, and writes nothing.
TEST_F(CliConcurrency, ABusyTargetFailsWithItsOwnStatus)
{
    platform::fs::FolderLock held;
    ASSERT_EQ(held.Acquire(target + "/String Tables/", platform::fs::LockMode::Exclusive, std::chrono::milliseconds(0)),
              platform::fs::LockResult::Locked);
    const Snapshot before = SnapshotOf(ws.root());
    const std::chrono::milliseconds wait(200);
    const auto start = std::chrono::steady_clock::now();
    const Finished run = RunCli({"copy", source, target, "--ids-from", ws.Path("a.txt"), "--wait", "0.2"});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 12) << run.err;
    // It gave up only after waiting for the lock: at least most of the wait.
    EXPECT_GE(waited, wait * 4 / 5);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("is being changed by another copy; nothing was done. Please try again."), std::string::npos)
        << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// The wait is the run's: every command gives up on a busy project once it is over (0: at once),
// and one whose wait outlasts the other copy goes on when that copy lets go.
TEST_F(CliConcurrency, TheWaitForABusyProjectIsTheCommands)
{
    auto held = std::make_unique<platform::fs::FolderLock>();
    ASSERT_EQ(
        held->Acquire(target + "/String Tables/", platform::fs::LockMode::Exclusive, std::chrono::milliseconds(0)),
        platform::fs::LockResult::Locked);
    const Snapshot before = SnapshotOf(ws.root());
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"languages", target},
                                               {"list", target},
                                               {"show", target, "IDS_T_0"},
                                               {"check", target},
                                               {"diff", source, target},
                                               {"diff", source, target, "--all-languages"},
                                               {"copy", source, target, "--dry-run", "--all"},
                                               {"copy", source, target, "--all", "--all-languages"}}) {
        std::vector<std::string> args = words;
        args.insert(args.end(), {"--wait", "0"});
        const Finished run = RunCli(args);
        EXPECT_EQ(run.status, 12) << words[0] << ": " << run.err;
    }
    EXPECT_EQ(SnapshotOf(ws.root()), before);

    CliProcess copy({"copy", source, target, "--ids-from", ws.Path("a.txt"), "--wait", "60"}, Input::Pipe);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    held.reset();  // the other copy lets go while this one waits
    const Finished run = copy.Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(SnapshotOf(ws.root()), before);
}

// Reading commands share the target with another reader: none of them waits for a lock of its own
// (a read that took the exclusive lock would give up after its wait with exit 12), and none writes.
TEST_F(CliConcurrency, ReadingCommandsRunBesideAnotherReader)
{
    platform::fs::FolderLock held;
    ASSERT_EQ(held.Acquire(target + "/String Tables/", platform::fs::LockMode::Shared, std::chrono::milliseconds(0)),
              platform::fs::LockResult::Locked);
    const Snapshot before = SnapshotOf(ws.root());
    const std::vector<std::vector<std::string>> commands = {
        {"list", target},
        {"show", target, "IDS_T_0"},
        {"diff", source, target, "IDS_A_0"},
        {"diff", source, target, "--all-languages", "IDS_A_0"},
        {"check", target},
        {"copy", source, target, "--dry-run", "IDS_A_0"},
        {"copy", source, target, "--all-languages", "--dry-run", "IDS_A_0"},
    };
    for (const auto& words : commands) {
        const Finished run = RunCli(words);
        EXPECT_EQ(run.status, 0) << words[0] << " " << words[words.size() - 1] << ": " << run.err;
    }
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// An interrupted copy that cannot be completed (here: a damaged journal) is reported by every
// command that opens the project, which then reads and writes nothing.
TEST_F(CliConcurrency, AnInterruptedCopyThatCannotBeCompletedIsReported)
{
    WriteBytes(target + "/String Tables/.vellomar-journal", "vellomar journal 1\nforward\n");
    const Snapshot before = SnapshotOf(ws.root());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list", target}, {"copy", source, target, "--ids-from", ws.Path("a.txt")}}) {
        const Finished run = RunCli(args);
        EXPECT_EQ(run.status, 5) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("an interrupted copy into this project could not be completed"), std::string::npos)
            << run.err;
    }
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

}  // namespace
}  // namespace cli_test
