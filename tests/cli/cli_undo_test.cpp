// vellomar-cli undo and history over copies kept for undo: the report of what was undone, the dry
// run, the JSON, the refusal (14) when a file changed since and nothing to undo (15), the history
// with whether each copy can still be undone, --clear, and the undo folder left out of languages,
// list and check.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/json_output.h"
#include "cli_process.h"
#include "cli_workspace.h"
#include "tests/support/child_process.h"
#include "tests/support/kept_copy.h"

using namespace store;

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using cli::Json;
using testing_support::CommitKeepingUndo;

// `text` with each date and time as a kept copy is named ("2026-12-26 14:03") written "<time>".
std::string WithoutTime(std::string text)
{
    const auto digits = [&](std::size_t at, std::size_t count) {
        for (std::size_t i = at; i < at + count; ++i)
            if (i >= text.size() || text[i] < '0' || text[i] > '9')
                return false;
        return true;
    };
    for (std::size_t at = 0; at + 16 <= text.size(); ++at) {
        if (digits(at, 4) && text[at + 4] == '-' && digits(at + 5, 2) && text[at + 7] == '-' && digits(at + 8, 2) &&
            text[at + 10] == ' ' && digits(at + 11, 2) && text[at + 13] == ':' && digits(at + 14, 2))
            text.replace(at, 16, "<time>");
    }
    return text;
}

class CliUndo : public ::testing::Test {
protected:
    std::string Tables() const { return target + "/String Tables/"; }

    // The copy of IDS_NEW (appended as entry 3) and IDS_BYE (overwritten) into both files of the
    // target, as a copy would leave it, kept for undo.
    void KeepACopy()
    {
        const std::string defaultBytes = ReadBytes(DefaultFile(target)) + "\r\n[Data]\r\nEntry3=IDS_NEW\r\n";
        const std::string valueBytes = ReadBytes(ValueFile(target, "0009-English")) + "IDS_NEW=new\r\n";
        ASSERT_TRUE(CommitKeepingUndo(Tables(), {{"Default.shl", defaultBytes}, {"0009-English/value.shl", valueBytes}},
                                      {{"IDS_NEW", UndoChange::Appended, 3, {"Default.shl", "0009-English/value.shl"}},
                                       {"IDS_BYE", UndoChange::Overwritten, -1, {"0009-English/value.shl"}}},
                                      source));
    }

    Workspace ws;
    std::string source = ws.Fixture("alpha");
    std::string target = ws.Fixture("beta");
};

// The undo says what it undid, as one line, and the target is byte for byte as before the copy;
// after it, there is nothing to undo (15, saying why).
TEST_F(CliUndo, UndoesAndSaysWhat)
{
    const Snapshot before = SnapshotOf(target);
    KeepACopy();
    ASSERT_NE(SnapshotOf(target), before);
    Finished run = RunCli({"undo", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WithoutTime(run.out), "undid the copy of 2 entries made <time> from \"" + source +
                                        "\": IDS_NEW appended as entry 3, IDS_BYE overwritten; "
                                        "Default.shl and 0009-English/value.shl put back\n");
    Snapshot after = SnapshotOf(target);
    after.erase("String Tables/.vellomar-undo/.gitignore");
    EXPECT_EQ(after, before);

    run = RunCli({"undo", target});
    EXPECT_EQ(run.status, 15);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("nothing to undo in \"" + target + "\": no copy into it is kept"), std::string::npos)
        << run.err;
}

// A dry run says the same and writes nothing; --json gives the copy, each entry and each file.
TEST_F(CliUndo, ADryRunAndJson)
{
    KeepACopy();
    const Snapshot kept = SnapshotOf(ws.root());
    Finished run = RunCli({"undo", target, "--dry-run"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("Dry run, nothing written: would undo the copy of 2 entries made ")) << run.out;
    EXPECT_TRUE(run.out.ends_with("Default.shl and 0009-English/value.shl would be put back\n")) << run.out;
    run = RunCli({"undo", target, "--dry-run", "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), kept);
    const Json document = Json::parse(run.out);
    EXPECT_EQ(document["dryRun"], true);
    EXPECT_EQ(document["copy"]["source"]["path"], source);
    EXPECT_EQ(document["copy"]["appended"], 1);
    EXPECT_EQ(document["entries"][0]["identifier"], "IDS_NEW");
    EXPECT_EQ(document["entries"][0]["entry"], 3);
    EXPECT_EQ(document["entries"][1]["change"], "overwritten");
    EXPECT_EQ(document["entries"][1]["files"], Json::parse(R"(["0009-English/value.shl"])"));
    EXPECT_EQ(document["files"][0]["action"], "put back");
}

// A file of the copy changed since refuses the undo with 14, naming it, and nothing is written;
// the history says the copy cannot be undone, and why.
TEST_F(CliUndo, AChangedFileRefusesTheUndo)
{
    KeepACopy();
    WriteBytes(ValueFile(target, "0009-English"), ReadBytes(ValueFile(target, "0009-English")) + "IDS_MINE=x\r\n");
    const Snapshot changed = SnapshotOf(ws.root());
    const Finished run = RunCli({"undo", target});
    EXPECT_EQ(run.status, 14);
    EXPECT_NE(run.err.find("cannot undo the copy of 2 entries"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(ValueFile(target, "0009-English").string() + "\": it was changed after that copy"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), changed);
    const Finished history = RunCli({"history", target, "--json"});
    EXPECT_EQ(history.status, 0) << history.err;
    const Json document = Json::parse(history.out);
    ASSERT_EQ(document["copies"].size(), 1u);
    EXPECT_EQ(document["copies"][0]["undoable"], false);
    EXPECT_EQ(document["copies"][0]["file"], ValueFile(target, "0009-English").string());
}

// The history lists the copies kept, newest first, each with what can be undone; --clear removes
// them, and then there is nothing to undo.
TEST_F(CliUndo, TheHistoryAndItsClearing)
{
    Finished run = RunCli({"history", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "No copy is kept for undo in \"" + Tables() + "\".\n");
    KeepACopy();
    KeepACopy();
    run = RunCli({"history", target});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string line = "<time>  tests  from \"" + source + "\"  0009-English  1 appended, 1 overwritten  ";
    const std::string listed = "2  " + line + "can be undone\n1  " + line + "can be undone once the newer are\n" +
                               "2 copies kept for undo in \"" + Tables() + ".vellomar-undo/\" (";
    EXPECT_TRUE(WithoutTime(run.out).starts_with(listed)) << run.out;
    EXPECT_TRUE(
        run.out.ends_with(" bytes of the files they replaced; the last 10 copies are kept, and no more than 1.0 GB)\n"))
        << run.out;

    const Snapshot files = [&] {
        Snapshot snapshot = SnapshotOf(target);
        std::erase_if(snapshot,
                      [](const auto& file) { return file.first.find(".vellomar-undo") != std::string::npos; });
        return snapshot;
    }();
    run = RunCli({"history", target, "--clear"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Removed 2 copies kept for undo from \"" + Tables() + "\"; nothing is left to undo.\n");
    EXPECT_EQ(SnapshotOf(target), files);
    EXPECT_FALSE(fs::exists(Tables() + ".vellomar-undo"));
    EXPECT_EQ(RunCli({"undo", target}).status, 15);
}

// The undo folder is none of the project's languages, and nothing in it is a finding or an
// identifier: each command says the same with it as without it.
TEST_F(CliUndo, TheUndoFolderIsNoLanguage)
{
    KeepACopy();
    ASSERT_TRUE(fs::exists(Tables() + ".vellomar-undo/1/record"));
    const std::vector<std::vector<std::string>> commands{{"languages", target}, {"list", target}, {"check", target}};
    std::vector<Finished> with;
    for (const auto& command : commands)
        with.push_back(RunCli(command));
    fs::remove_all(Tables() + ".vellomar-undo");
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const Finished without = RunCli(commands[i]);
        EXPECT_EQ(with[i].out, without.out) << commands[i][0];
        EXPECT_EQ(with[i].err, without.err) << commands[i][0];
        EXPECT_EQ(with[i].status, without.status) << commands[i][0];
    }
}

// A copy killed right after its journal: "journal" shows that the copy keeps what it replaces, and
// the next command completes the copy and keeps it, so that it can be undone.
TEST_F(CliUndo, AKeepingCopyCompletedByTheNextCommandIsKept)
{
    const Snapshot before = SnapshotOf(target);
    // The renames of the first keeping copy: the undo folder's .gitignore, the copy's entries and
    // record, its journal; the kill comes at the step after them.
    int renames = 0;
    testing_support::RunAndCrashWhen(
        [&](platform::fs::WriteStep step) {
            const bool crash = renames == 4;
            renames += step == platform::fs::WriteStep::Rename;
            return crash;
        },
        [&] { KeepACopy(); });
    Finished run = RunCli({"journal", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("the files it replaces are kept for undo as \".vellomar-undo/1\""), std::string::npos)
        << run.out;
    run = RunCli({"undo", target});
    EXPECT_EQ(run.status, 0) << run.err;
    Snapshot after = SnapshotOf(target);
    after.erase("String Tables/.vellomar-undo/.gitignore");
    EXPECT_EQ(after, before);
}

// The showing: copy then undo on the sample projects, in one language and in every language, each
// mode: the target is byte for byte as before, and the copy is no longer kept.
TEST(CliUndoSamples, CopyThenUndoLeavesTheTargetAsItWas)
{
    const std::vector<std::vector<std::string>> copies{
        {"--all"}, {"--all", "--mode", "overwrite"}, {"--all-languages", "--all", "--mode", "overwrite"}};
    for (const auto& options : copies) {
        Workspace ws;
        const std::string source = ws.Path("source-project");
        const std::string target = ws.Path("target-project");
        fs::copy(fs::path(VELLOMAR_SAMPLES) / "source-project", source, fs::copy_options::recursive);
        fs::copy(fs::path(VELLOMAR_SAMPLES) / "target-project", target, fs::copy_options::recursive);
        const Snapshot before = SnapshotOf(target);
        std::vector<std::string> copy{"copy", source, target};
        copy.insert(copy.end(), options.begin(), options.end());
        Finished run = RunCli(copy);
        ASSERT_EQ(run.status, 0) << options.back() << ": " << run.err;
        ASSERT_NE(ProjectFilesOf(target), before) << options.back();
        run = RunCli({"undo", target});
        EXPECT_EQ(run.status, 0) << run.err;
        Snapshot after = SnapshotOf(target);
        EXPECT_EQ(after.erase("String Tables/.vellomar-undo/.gitignore"), 1u);
        EXPECT_EQ(after, before) << options.back();
    }
}

// copy --no-undo keeps nothing, and then there is nothing to undo.
TEST_F(CliUndo, CopyWithNoUndoKeepsNothing)
{
    Finished run = RunCli({"copy", source, target, "--all", "--no-undo"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(Tables() + ".vellomar-undo"));
    EXPECT_EQ(RunCli({"undo", target}).status, 15);
    run = RunCli({"copy", source, target, "--all", "--mode", "overwrite"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(RunCli({"undo", target}).status, 0);
}

}  // namespace
}  // namespace cli_test
