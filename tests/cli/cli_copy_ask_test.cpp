// copy --mode ask: the questions on standard error, the answers from piped input line by line
// or from a terminal, and quit or the end of input writing nothing.
#include <gtest/gtest.h>

#include "cli/answers.h"
#include "cli_process.h"
#include "cli_workspace.h"
#include "store/string_tables.h"

using namespace store;

using namespace transfer;

namespace cli_test {
namespace {

// The search resumes one character past each match, so overlapping matches count too: "aa" is
// found twice in "aaa". "Overwrite it?" cannot overlap itself, so for that text the count equals
// the number of prompts printed.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Members are initialized in the order they are declared: ws must come before alpha and beta,
// which are made through it, and args last, since it copies both paths. GoogleTest builds a new
// fixture object for each test, so an overwrite in one case does not reach the next.
class CliCopyAsk : public ::testing::Test {
protected:
    Workspace ws;
    std::string alpha = ws.Fixture("alpha");
    std::string beta = ws.Fixture("beta");
    std::vector<std::string> args{"copy", alpha, beta, "--mode", "ask", "--all"};

    // Reads the value file anew on each call, so it shows what is on disk at that moment; call it
    // after the run has finished.
    CString TargetText(const char* identifier) const
    {
        return ReadValue(CString(ValueFile(beta, "0009-English").string()), identifier);
    }
};

// IDS_TITLE has the same text on both sides and raises no question, so "keep" goes to IDS_HELLO
// and "overwrite" to IDS_BYE.
TEST_F(CliCopyAsk, AsksAboutEachDifferingTextShowingBoth)
{
    const Finished run = RunCli(args, "keep\noverwrite\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // A pipe has no terminal echo, yet the answer is expected right after the prompt: the run
    // itself must print what it read.
    EXPECT_NE(run.err.find("\"IDS_HELLO\" is in the target with another text.\n"
                           "  source: Hello, world\n"
                           "  target: Hi there\n"
                           "Overwrite it? [y,n,a,d,q,?]: keep\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("  target: Bye\nOverwrite it?"), std::string::npos) << run.err;
    // The new identifiers take entries 3 and 4, following the target's 0 to 2, and are added
    // without a question. A kept text does not make the run fail.
    EXPECT_EQ(run.out, "unchanged         IDS_TITLE\n"
                       "kept              IDS_HELLO\n"
                       "overwritten       IDS_BYE\n"
                       "added as entry 3  IDS_NEW_ONE\n"
                       "added as entry 4  IDS_NEW_TWO\n"
                       "2 added (entries 3, 4), 1 overwritten, 0 skipped, 1 kept, 1 unchanged\n");
    EXPECT_EQ(TargetText("IDS_HELLO"), "Hi there");
    EXPECT_EQ(TargetText("IDS_BYE"), "Goodbye");
}

// The question count includes a prompt repeated after "?", so it can exceed the number of
// differing texts.
struct Answers {
    std::string name;
    std::string input;
    std::size_t questions;
    const char* hello;  // the target's texts afterwards
    const char* bye;
};

// CliCopyAsk already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CliCopyAnswers : public CliCopyAsk, public ::testing::WithParamInterface<Answers> {};

TEST_P(CliCopyAnswers, EachAnswerDoesWhatItSays)
{
    const Finished run = RunCli(args, GetParam().input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Occurrences(run.err, "Overwrite it?"), GetParam().questions) << run.err;
    EXPECT_EQ(TargetText("IDS_HELLO"), GetParam().hello);
    EXPECT_EQ(TargetText("IDS_BYE"), GetParam().bye);
    // The new identifier is expected in every case, even when all differing texts are kept: the
    // answers decide about overwriting, not about adding.
    EXPECT_EQ(TargetText("IDS_NEW_ONE"), "Brand new");
}

// Two texts differ, so an answer for all the rest ends the questions early: "all" needs 1 prompt,
// while "overwrite" then "none" needs 2. In HelpAsksAgain the "?" uses up one prompt without
// deciding anything, then each "y" settles one text, which makes 3.
INSTANTIATE_TEST_SUITE_P(Cases, CliCopyAnswers,
                         ::testing::Values(Answers{"OverwriteAll", "all\n", 1, "Hello, world", "Goodbye"},
                                           Answers{"KeepAll", "none\n", 1, "Hi there", "Bye"},
                                           Answers{"InitialsAnyCaseCrLf", " O \r\nK\r\n", 2, "Hello, world", "Bye"},
                                           Answers{"OverwriteThenKeepRest", "overwrite\nnone\n", 2, "Hello, world",
                                                   "Bye"},
                                           Answers{"YesThenNo", "y\nn\n", 2, "Hello, world", "Bye"},
                                           Answers{"NoThenYes", "NO\nYes\n", 2, "Hi there", "Goodbye"},
                                           Answers{"NoIsThisOneOnly", "n\na\n", 2, "Hi there", "Goodbye"},
                                           Answers{"DoNotOverwriteTheRest", "d\n", 1, "Hi there", "Bye"},
                                           Answers{"HelpAsksAgain", "?\ny\ny\n", 3, "Hello, world", "Goodbye"}),
                         [](const auto& test) { return test.param.name; });

struct Stop {
    std::string name;
    std::string input;
    int status;
    std::string says;
};

class CliCopyStops : public CliCopyAsk, public ::testing::WithParamInterface<Stop> {};

// The snapshot covers the whole workspace, source included. The case that overwrites before
// quitting shows that an accepted overwrite is not written while questions are still open.
TEST_P(CliCopyStops, WritesNothing)
{
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(args, GetParam().input);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// On piped input an answer that is not understood ends the run with status 2 instead of repeating
// the question, so the following lines cannot be taken as answers to the wrong one. Quitting, or
// input that runs out, gives 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliCopyStops,
    ::testing::Values(Stop{"QuitAfterAnOverwrite", "overwrite\nquit\n", 8, "vellomar-cli: quit: nothing was written\n"},
                      Stop{"EndOfInputIsQuit", "", 8, "(end of input)\nvellomar-cli: quit: nothing was written\n"},
                      Stop{"QuitByLetter", "q\n", 8, "vellomar-cli: quit: nothing was written\n"},
                      Stop{"SentenceIsNotAnAnswer", "all the rest?\n", 2,
                           "the answer \"all the rest?\" on standard input is not one of y, n, a, d or q (? for "
                           "help); nothing was written"},
                      Stop{"UnknownAnswer", "ye\n", 2, "the answer \"ye\" on standard input is not one of"}),
    [](const auto& test) { return test.param.name; });

// Each write waits for the output that calls for it, and ASSERT_TRUE ends the test if that output
// does not come. Unlike on a pipe, the rejected "perhaps" leaves the run able to finish with
// status 0.
TEST_F(CliCopyAsk, AnswersFromATerminalAreAskedAgainWhenNotUnderstood)
{
    CliProcess process(args, Input::Terminal);
    ASSERT_TRUE(process.WaitForError("Overwrite it?"));
    process.Write("perhaps\n");
    ASSERT_TRUE(process.WaitForError("Please answer y, n, a, d or q (? for help).\n"));
    process.Write("?\n");
    ASSERT_TRUE(process.WaitForError("y, yes - overwrite this one\n"
                                     "n, no - keep this one\n"
                                     "a, all - overwrite this one and all the rest\n"
                                     "d, none - keep this one and all the rest\n"
                                     "q, quit - quit, writing nothing\n"
                                     "\"IDS_HELLO\" is in the target"));
    process.Write("k\n");
    // "Bye" is the target text of the second question only, so this wait cannot be met by the
    // repeated IDS_HELLO prompt.
    ASSERT_TRUE(process.WaitForError("  target: Bye\n"));
    process.Write("o\n");
    const Finished run = process.Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TargetText("IDS_HELLO"), "Hi there");
    EXPECT_EQ(TargetText("IDS_BYE"), "Goodbye");
}

// An empty optional means the text is no answer. That includes "?", so whoever calls the parser
// has to handle help separately.
struct AnswerWord {
    const char* text;
    std::optional<OverwriteAnswer> answer;
};

class OverwriteAnswerWords : public ::testing::TestWithParam<AnswerWord> {};

TEST_P(OverwriteAnswerWords, ReadAsInteractiveToolsReadThem)
{
    EXPECT_EQ(cli::ParseOverwriteAnswer(GetParam().text), GetParam().answer) << GetParam().text;
}

// Case and surrounding blanks are ignored, but a word must be complete or one of the accepted
// letters: "ye", "al" and "kee" are refused. The letter "n" keeps one text while "none" keeps all
// the rest, whose letter is "d"; "o" and "k" work although the prompt does not list them.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverwriteAnswerWords,
    ::testing::Values(AnswerWord{"y", OverwriteAnswer::Overwrite}, AnswerWord{" YES\t", OverwriteAnswer::Overwrite},
                      AnswerWord{"overwrite", OverwriteAnswer::Overwrite}, AnswerWord{"O", OverwriteAnswer::Overwrite},
                      AnswerWord{"n", OverwriteAnswer::Keep}, AnswerWord{"No", OverwriteAnswer::Keep},
                      AnswerWord{"keep", OverwriteAnswer::Keep}, AnswerWord{"k", OverwriteAnswer::Keep},
                      AnswerWord{"a", OverwriteAnswer::OverwriteAll}, AnswerWord{"ALL", OverwriteAnswer::OverwriteAll},
                      AnswerWord{"d", OverwriteAnswer::KeepAll}, AnswerWord{"none", OverwriteAnswer::KeepAll},
                      AnswerWord{"q", OverwriteAnswer::Quit}, AnswerWord{"quit", OverwriteAnswer::Quit},
                      AnswerWord{"", std::nullopt}, AnswerWord{"?", std::nullopt}, AnswerWord{"ye", std::nullopt},
                      AnswerWord{"nope", std::nullopt}, AnswerWord{"al", std::nullopt}, AnswerWord{"y y", std::nullopt},
                      AnswerWord{"kee", std::nullopt}));

}  // namespace
}  // namespace cli_test
