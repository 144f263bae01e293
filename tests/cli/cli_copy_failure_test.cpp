// copy when the target cannot take the run: a target changed on disk while copy waited for an
// answer, an entry the format cannot hold, a read-only target. Nothing is written in any case.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>

#include "cli_process.h"
#include "cli_workspace.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

class CliCopyFailure : public ::testing::Test {
protected:
    Workspace ws;
    std::string alpha = ws.Fixture("alpha");
    std::string beta = ws.Fixture("beta");
};

// Both target files, each changed by another program while the first question is open.
class CliTargetChanged : public CliCopyFailure, public ::testing::WithParamInterface<bool> {};

TEST_P(CliTargetChanged, DetectedAndNothingWritten)
{
    const fs::path changed = GetParam() ? DefaultFile(beta) : ValueFile(beta, "0009-English");
    const fs::path other = GetParam() ? ValueFile(beta, "0009-English") : DefaultFile(beta);
    const std::string otherBytes = ReadBytes(other);

    CliProcess process({"copy", alpha, beta, "--mode", "ask", "--all"}, Input::Pipe);
    ASSERT_TRUE(process.WaitForError("Overwrite it?"));
    const std::string changedBytes = ReadBytes(changed) + "; edited meanwhile\r\n";
    WriteBytes(changed, changedBytes);
    process.Write("all\n");
    const Finished run = process.Finish();

    EXPECT_EQ(run.status, 7) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("vellomar-cli: \"" + changed.string() +
                           "\" changed on disk while copy ran; nothing was written; run the copy again"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(changed), changedBytes);
    EXPECT_EQ(ReadBytes(other), otherBytes);
}

// The same while the languages question waits on a terminal: the run reads the target only
// afterwards, under its lock, so the change made meanwhile is kept and the copy decided on it.
TEST_P(CliTargetChanged, KeptWhenMadeWhileTheLanguagesQuestionWaits)
{
    const fs::path changed = GetParam() ? DefaultFile(beta) : ValueFile(beta, "0009-English");

    CliProcess process({"copy", alpha, beta, "--source-language", "0007-German", "--all"}, Input::Terminal);
    ASSERT_TRUE(process.WaitForError("The Source and Target languages are different!  Proceed? "));
    WriteBytes(changed, ReadBytes(changed) + "; edited meanwhile\r\n");
    process.Write("yes\n");
    const Finished run = process.Finish();

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadBytes(changed).find("; edited meanwhile\r\n"), std::string::npos);
    const Finished listed = RunCli({"list", beta});
    const Finished source = RunCli({"list", alpha});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Every source identifier is listed in the target now, each once (names match in any case).
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::map<std::string, int> counts;
    std::istringstream targetNames(lower(listed.out));
    for (std::string name; std::getline(targetNames, name);)
        ++counts[name];
    std::istringstream sourceNames(lower(source.out));
    for (std::string name; std::getline(sourceNames, name);)
        EXPECT_EQ(counts[name], 1) << name;
}

INSTANTIATE_TEST_SUITE_P(Files, CliTargetChanged, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "DefaultFile" : "ValueFile"; });

TEST_F(CliCopyFailure, EntryTheFormatCannotHoldWritesNothing)
{
    // "A=B" lists fine as an entry name, but cannot be a key of "value.shl".
    const std::string p = ws.Path("odd");
    WriteBytes(DefaultFile(p), "[Data]\r\nEntry0=IDS_FINE\r\nEntry1=A=B\r\n");
    WriteBytes(ValueFile(p, "0009-English"), "[Data]\r\nIDS_FINE=fine\r\n");
    const Snapshot before = SnapshotOf(ws.root());

    for (const bool dryRun : {false, true}) {
        std::vector<std::string> args{"copy", p, beta, "--all"};
        if (dryRun)
            args.push_back("--dry-run");
        const Finished run = RunCli(args);
        EXPECT_EQ(run.status, 6) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("vellomar-cli: cannot write \"" + ValueFile(beta, "0009-English").string() +
                                    "\": the identifier \"A=B\" cannot be stored in it: ",
                                0),
                  0u)
            << run.err;
        EXPECT_TRUE(run.err.ends_with("; nothing was written\n")) << run.err;
    }
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

TEST_F(CliCopyFailure, ReadOnlyTargetWritesNothing)
{
    const fs::path value = ValueFile(beta, "0009-English");
    fs::permissions(value, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli({"copy", alpha, beta, "--all"});
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(run.err.rfind("vellomar-cli: cannot write \"" + value.string() + "\": ", 0), 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with("; nothing was written\n")) << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

TEST_F(CliCopyFailure, UnreadableTargetIsAReadError)
{
    const fs::path value = ValueFile(beta, "0009-English");
    fs::remove(value);
    fs::create_directory(value);
    const Finished run = RunCli({"copy", alpha, beta, "--all"});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("cannot read \"" + value.string() + "\""), std::string::npos) << run.err;
}

// A source language without its "value.shl" (here a link to an unmounted share) would copy
// empty texts over the target's: refused, naming the file, before the languages question.
TEST_F(CliCopyFailure, SourceWithoutValueFileIsRefusedBeforeAnyQuestion)
{
    const fs::path value = ValueFile(alpha, "0007-German");
    fs::remove(value);
    fs::create_symlink("/nonexistent-share/value.shl", value);
    const Snapshot before = SnapshotOf(ws.root());
    for (const std::vector<std::string>& more :
         {std::vector<std::string>{"--mode", "overwrite", "--all"}, {"--dry-run", "--all"}, {"--yes", "IDS_HELLO"}}) {
        std::vector<std::string> args{"copy", alpha, beta, "--source-language", "0007-German"};
        args.insert(args.end(), more.begin(), more.end());
        const Finished run = RunCli(args);
        EXPECT_EQ(run.status, 5) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "vellomar-cli: cannot read \"" + value.string() +
                               "\": it is a link to \"/nonexistent-share/value.shl\", which does not exist; nothing "
                               "was written\n");
    }
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

}  // namespace
}  // namespace cli_test
