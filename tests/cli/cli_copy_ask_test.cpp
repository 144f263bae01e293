// copy --mode ask: the questions on standard error, the answers from piped input line by line
// or from a terminal, and quit or the end of input writing nothing.
#include <gtest/gtest.h>

#include "cli_process.h"
#include "cli_workspace.h"
#include "store/string_tables.h"

namespace cli_test {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class CliCopyAsk : public ::testing::Test {
protected:
    Workspace ws;
    std::string alpha = ws.Fixture("alpha");
    std::string beta = ws.Fixture("beta");
    std::vector<std::string> args{"copy", alpha, beta, "--mode", "ask", "--all"};

    CString TargetText(const char* identifier) const
    {
        return ReadValue(CString(ValueFile(beta, "0009-English").string()), identifier);
    }
};

TEST_F(CliCopyAsk, AsksAboutEachDifferingTextShowingBoth)
{
    const Finished run = RunCli(args, "keep\noverwrite\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("\"IDS_HELLO\" is in the target with another text.\n"
                           "  source: Hello, world\n"
                           "  target: Hi there\n"
                           "Overwrite it? [o]verwrite, [k]eep, [a]ll the rest, [n]one of the rest, "
                           "[q]uit: keep\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("  target: Bye\nOverwrite it?"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "unchanged         IDS_TITLE\n"
                       "kept              IDS_HELLO\n"
                       "overwritten       IDS_BYE\n"
                       "added as entry 3  IDS_NEW_ONE\n"
                       "added as entry 4  IDS_NEW_TWO\n"
                       "2 added (entries 3, 4), 1 overwritten, 0 skipped, 1 kept, 1 unchanged\n");
    EXPECT_EQ(TargetText("IDS_HELLO"), "Hi there");
    EXPECT_EQ(TargetText("IDS_BYE"), "Goodbye");
}

struct Answers {
    std::string name;
    std::string input;
    std::size_t questions;
    const char* hello;  // the target's texts afterwards
    const char* bye;
};

class CliCopyAnswers : public CliCopyAsk, public ::testing::WithParamInterface<Answers> {};

TEST_P(CliCopyAnswers, EachAnswerDoesWhatItSays)
{
    const Finished run = RunCli(args, GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Occurrences(run.err, "Overwrite it?"), GetParam().questions) << run.err;
    EXPECT_EQ(TargetText("IDS_HELLO"), GetParam().hello);
    EXPECT_EQ(TargetText("IDS_BYE"), GetParam().bye);
    EXPECT_EQ(TargetText("IDS_NEW_ONE"), "Brand new");
}

INSTANTIATE_TEST_SUITE_P(Cases, CliCopyAnswers,
                         ::testing::Values(Answers{"OverwriteAll", "all\n", 1, "Hello, world", "Goodbye"},
                                           Answers{"KeepAll", "none\n", 1, "Hi there", "Bye"},
                                           Answers{"InitialsAnyCaseCrLf", " O \r\nK\r\n", 2, "Hello, world", "Bye"},
                                           Answers{"OverwriteThenKeepRest", "overwrite\nnone\n", 2, "Hello, world",
                                                   "Bye"}),
                         [](const auto& test) { return test.param.name; });

struct Stop {
    std::string name;
    std::string input;
    int status;
    std::string says;
};

class CliCopyStops : public CliCopyAsk, public ::testing::WithParamInterface<Stop> {};

TEST_P(CliCopyStops, WritesNothing)
{
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(args, GetParam().input);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliCopyStops,
    ::testing::Values(Stop{"QuitAfterAnOverwrite", "overwrite\nquit\n", 8, "vellomar-cli: quit: nothing was written\n"},
                      Stop{"EndOfInputIsQuit", "", 8, "(end of input)\nvellomar-cli: quit: nothing was written\n"},
                      Stop{"SentenceIsNotAnAnswer", "all the rest?\n", 2,
                           "the answer \"all the rest?\" on standard input is not one of overwrite, keep, all, "
                           "none or quit; nothing was written"},
                      Stop{"UnknownAnswer", "yes\n", 2, "the answer \"yes\" on standard input is not one of"}),
    [](const auto& test) { return test.param.name; });

TEST_F(CliCopyAsk, AnswersFromATerminalAreAskedAgainWhenNotUnderstood)
{
    CliProcess process(args, Input::Terminal);
    ASSERT_TRUE(process.WaitForError("Overwrite it?"));
    process.Write("perhaps\n");
    ASSERT_TRUE(process.WaitForError("Please answer overwrite, keep, all, none or quit.\n"));
    process.Write("k\n");
    ASSERT_TRUE(process.WaitForError("  target: Bye\n"));
    process.Write("o\n");
    const Finished run = process.Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TargetText("IDS_HELLO"), "Hi there");
    EXPECT_EQ(TargetText("IDS_BYE"), "Goodbye");
}

}  // namespace
}  // namespace cli_test
