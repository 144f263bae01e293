// What copy and the other commands do with input they must not trust and output that cannot be
// written: identifier files with NUL bytes or endless lines, and a standard output that is full.
#include <gtest/gtest.h>

#include "cli/number_ranges.h"
#include "cli_process.h"
#include "cli_workspace.h"
#include "store/string_tables.h"

using namespace store;

namespace cli_test {
namespace {

using namespace std::string_literals;

// Each test gets its own workspace holding the two projects. Members are initialized in the order
// they are declared, so ws must stay first: alpha and beta are made by calling it.
class CliLimits : public ::testing::Test {
protected:
    Workspace ws;
    std::string alpha = ws.Fixture("alpha");
    std::string beta = ws.Fixture("beta");
};

// One refused input. The line counts from 1, and why is the exact wording that follows the
// source's name in the error message.
struct BadIdentifierFile {
    std::string name;
    std::string bytes;
    int line;
    std::string why;
};

class CliBadIdentifierFile : public CliLimits, public ::testing::WithParamInterface<BadIdentifierFile> {};

TEST_P(CliBadIdentifierFile, IsRefusedNamingTheLineAndNothingIsWritten)
{
    WriteBytes(ws.Path("ids.txt"), GetParam().bytes);
    // Taken after ids.txt is written, so that the file is in both snapshots and a difference can
    // come only from the command.
    const Snapshot before = SnapshotOf(ws.root());
    for (const bool fromStandardInput : {false, true}) {
        const Finished run = fromStandardInput ? RunCli({"copy", alpha, beta, "--ids-from", "-"}, GetParam().bytes)
                                               : RunCli({"copy", alpha, beta, "--ids-from", ws.Path("ids.txt")});
        EXPECT_EQ(run.status, 5) << run.err;
        EXPECT_EQ(run.out, "");
        const std::string source =
            fromStandardInput ? "standard input" : "the identifier file \"" + ws.Path("ids.txt") + "\"";
        EXPECT_EQ(run.err, "vellomar-cli: line " + std::to_string(GetParam().line) + " of " + source + " " +
                               GetParam().why + "; nothing was done\n");
        EXPECT_EQ(SnapshotOf(ws.root()), before);
    }
}

// 65536 bytes, the most a line may hold; one more X crosses the limit.
const std::string kLongest(64 * 1024, 'X');

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadIdentifierFile,
    ::testing::Values(BadIdentifierFile{"NulOnTheThirdLine", "IDS_NEW_ONE\n\nIDS_\0BYE\n"s, 3, "holds a NUL byte"},
                      BadIdentifierFile{"NulAtTheStart", "\0\0\0\0"s, 1, "holds a NUL byte"},
                      BadIdentifierFile{"LineOneByteTooLong", "IDS_NEW_ONE\r\n" + kLongest + "X\r\n", 2,
                                        "is longer than 65536 bytes"},
                      BadIdentifierFile{"EndlessLastLine", "IDS_NEW_ONE\n" + std::string(1 << 20, 'a'), 2,
                                        "is longer than 65536 bytes"}),
    [](const auto& test) { return test.param.name; });

TEST_F(CliLimits, TheLongestLineIsStillReadWithMarkAndCr)
{
    // 64 KiB exactly, after a byte-order mark and before CR LF: read, then found in no list.
    WriteBytes(ws.Path("ids.txt"), "\xEF\xBB\xBF" + kLongest + "\r\nIDS_NEW_ONE\r\n");
    const Finished run = RunCli({"copy", alpha, beta, "--ids-from", ws.Path("ids.txt")});
    // Status 4 instead of 5 shows that the line was accepted and looked up: neither the three mark
    // bytes nor the CR counts towards the 65536.
    EXPECT_EQ(run.status, 4) << run.err;
    // Only the opening quote and 100 characters are compared, so the message may shorten the name.
    EXPECT_NE(run.err.find("\"" + kLongest.substr(0, 100)), std::string::npos);
}

TEST_F(CliLimits, EndlessDevicesAreRefusedAtTheFirstBlock)
{
    // /dev/zero has no end and no newline, so a reader waiting for either would never return; the
    // run would then be killed after a silent wait and give status -1.
    const Finished zeros = RunCli({"copy", alpha, beta, "--ids-from", "/dev/zero"});
    EXPECT_EQ(zeros.status, 5);
    EXPECT_EQ(zeros.err,
              "vellomar-cli: line 1 of the identifier file \"/dev/zero\" holds a NUL byte; nothing was done\n");
}

// An answer line is read no further than 4 KiB: endless input is no answer, and is never held.
TEST_F(CliLimits, AnEndlessAnswerIsRefusedShortly)
{
    const Snapshot before = SnapshotOf(ws.root());
    // 8 MiB without a newline. The program may exit with most of it unread; the helper's Write
    // then stops at the failed write and the status is still collected.
    const Finished run = RunCli({"copy", alpha, beta, "--mode", "ask", "--all"}, std::string(8 << 20, 'y'));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("the answer \"" + std::string(60, 'y') + "...\" on standard input is not one of"),
              std::string::npos)
        << run.err.substr(0, 400);
    EXPECT_LT(run.err.size(), 1000u);
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

struct FullOutput {
    std::string name;
    std::vector<std::string> more;  // after "copy ALPHA BETA"
    std::string says;               // after "cannot write to standard output: No space left on device"
    bool written;
    // What the target's English "value.shl" holds afterwards, when written.
    std::string identifier = "IDS_NEW_ONE";
    std::string text = "Brand new";
};

class CliFullOutput : public CliLimits, public ::testing::WithParamInterface<FullOutput> {};

TEST_P(CliFullOutput, SaysSoAndWhetherTheCopyWasWritten)
{
    std::vector<std::string> args{"copy", alpha, beta};
    args.insert(args.end(), GetParam().more.begin(), GetParam().more.end());
    const Snapshot before = SnapshotOf(ws.root());
    // Opening /dev/full succeeds and each write to it fails with ENOSPC, which is where "No space
    // left on device" comes from.
    const Finished run = RunCliWithOutputTo(args, "/dev/full");
    EXPECT_EQ(run.status, 11);
    EXPECT_EQ(run.err,
              "vellomar-cli: cannot write to standard output: No space left on device" + GetParam().says + "\n");
    EXPECT_EQ(SnapshotOf(ws.root()) != before, GetParam().written);
    if (GetParam().written) {
        // A changed tree alone would not prove the message true, so the copied text is read back
        // from the target.
        EXPECT_EQ(ReadValue(CString(ValueFile(beta, "0009-English").string()), CString(GetParam().identifier)),
                  GetParam().text);
    }
}

// IDS_HELLO appears with and without overwrite: with it the target changes, without it nothing
// does. The status is 11 in every case, so only the ending of the message tells whether the copy
// took place.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFullOutput,
    ::testing::Values(
        FullOutput{"Copied", {"--all"}, "; the copy itself was written: the target files hold it", true},
        FullOutput{
            "CopiedAsJson", {"--json", "IDS_NEW_ONE"}, "; the copy itself was written: the target files hold it", true},
        FullOutput{"OnlyOverwritten",
                   {"--mode", "overwrite", "IDS_HELLO"},
                   "; the copy itself was written: the target files hold it",
                   true,
                   "IDS_HELLO",
                   "Hello, world"},
        FullOutput{"OnlyOverwrittenAcrossLanguages",
                   {"--all-languages", "--mode", "overwrite", "IDS_HELLO"},
                   "; the copy itself was written: the target files hold it",
                   true,
                   "IDS_HELLO",
                   "Hello, world"},
        FullOutput{"NothingToCopy", {"IDS_HELLO"}, "; the copy changed nothing in the target files", false},
        FullOutput{"DryRun", {"--dry-run", "--all"}, "; nothing was written (dry run)", false}),
    [](const auto& test) { return test.param.name; });

TEST_F(CliLimits, ReadingCommandsAndHelpSayAFullOutputToo)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", alpha}, {"diff", alpha, beta, "--json"}, {"--help"}}) {
        const Finished run = RunCliWithOutputTo(args, "/dev/full");
        EXPECT_EQ(run.status, 11) << args.front();
        EXPECT_EQ(run.err, "vellomar-cli: cannot write to standard output: No space left on device\n");
    }
}

struct Ranges {
    std::vector<int> numbers;
    std::string text;
};

class NumberRangesOf : public ::testing::TestWithParam<Ranges> {};

TEST_P(NumberRangesOf, RunsOfThreeOrMoreAreOneRange)
{
    EXPECT_EQ(cli::NumberRanges(GetParam().numbers), GetParam().text);
}

// Two neighbours stay apart, as 9 and 10 do, while 2, 3, 4 become 2-4. Duplicates count once: 1,
// 1, 2 leaves a run of two, and 7, 7, 7 a single number. The last two cases reach the ends of int,
// where adding one to 2147483647 or subtracting the extremes would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, NumberRangesOf,
                         ::testing::Values(Ranges{{}, ""}, Ranges{{5}, "5"}, Ranges{{3, 4}, "3, 4"},
                                           Ranges{{5, 6, 7}, "5-7"},
                                           Ranges{{0, 2, 3, 4, 9, 10, 12}, "0, 2-4, 9, 10, 12"},
                                           Ranges{{1, 1, 2}, "1, 2"}, Ranges{{7, 7, 7}, "7"},
                                           Ranges{{2147483645, 2147483646, 2147483647}, "2147483645-2147483647"},
                                           Ranges{{-2147483647 - 1, 2147483647}, "-2147483648, 2147483647"}));

TEST_F(CliLimits, TheSummaryShowsAThousandNewEntriesAsOneRange)
{
    std::string defaults = "[Data]\r\n";
    std::string values = "[Data]\r\n";
    for (int i = 0; i < 1000; ++i) {
        defaults += "Entry" + std::to_string(i) + "=IDS_MANY_" + std::to_string(i) + "\r\n";
        values += "IDS_MANY_" + std::to_string(i) + "=text " + std::to_string(i) + "\r\n";
    }
    WriteBytes(DefaultFile(alpha), defaults);
    WriteBytes(ValueFile(alpha, "0009-English"), values);
    const Finished run = RunCli({"copy", alpha, beta, "--all"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The range starts at 3, so its end is 3 + 1000 - 1 = 1002. The leading newline makes the
    // summary the whole last line.
    EXPECT_TRUE(run.out.ends_with("\n1000 added (entries 3-1002), 0 overwritten, 0 skipped, 0 kept, 0 unchanged\n"))
        << run.out.substr(run.out.size() - 200);
}

}  // namespace
}  // namespace cli_test
