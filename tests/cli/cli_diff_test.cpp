// diff: each source identifier against the target, as text and as JSON, over the fixtures.
#include <gtest/gtest.h>

#include "cli_process.h"
#include "cli_workspace.h"

namespace cli_test {
namespace {

// Runs the diff command through RunCli and compares its exit status, output and error text with
// exact expectations. The fixture keeps one Workspace with two project folders, alpha as the
// source and beta as the target. gtest builds the fixture anew for each test, so a test can
// rewrite beta's files before its run without disturbing another. A parameterized class derived
// from the fixture reuses these folders to check exit status and silence over a table of options.
class CliDiff : public ::testing::Test {
protected:
    // Must stay declared before the two folders: members are initialized in declaration order, and
    // both initializers call ws.
    Workspace ws;
    std::string alpha = ws.Fixture("alpha");
    std::string beta = ws.Fixture("beta");
};

TEST_F(CliDiff, EveryIdentifierWithItsStatusAndCounts)
{
    // No identifier is named, so all five of the source are compared: 2 new + 1 same + 2
    // different.
    const Finished run = RunCli({"diff", alpha, beta});
    // Three of the five entries differ or are new and the status is still 0, because no option
    // asked for the result in the status.
    EXPECT_EQ(run.status, 0) << run.err;
    // IDS_HELLO is listed in the target in other letter case: listed all the same.
    EXPECT_EQ(run.out, "same       IDS_TITLE\n"
                       "different  IDS_HELLO\n"
                       "    source: Hello, world\n"
                       "    target: Hi there\n"
                       "different  IDS_BYE\n"
                       "    source: Goodbye\n"
                       "    target: Bye\n"
                       "new        IDS_NEW_ONE\n"
                       "new        IDS_NEW_TWO\n"
                       "2 new, 1 same, 2 different\n");
}

TEST_F(CliDiff, NamedIdentifiersInSourceOrderAsJson)
{
    // The identifiers are given as NEW_ONE, BYE, HELLO but expected as HELLO, BYE, NEW_ONE, so the
    // order of the arguments must not reach the output. The single --language applies to both
    // sides.
    const Finished run =
        RunCli({"diff", alpha, beta, "--json", "--language", "0007-German", "IDS_NEW_ONE", "IDS_BYE", "IDS_HELLO"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The new entry has no "targetText" key at all, rather than an empty one. Both folder paths
    // are spliced in as they are, so the comparison holds only while the workspace path has no
    // character that JSON escapes.
    EXPECT_EQ(run.out,
              "{\n"
              "  \"format\": 1,\n"
              "  \"source\": {\n    \"folder\": \"" +
                  alpha +
                  "\",\n    \"language\": \"0007-German\"\n  },\n"
                  "  \"target\": {\n    \"folder\": \"" +
                  beta +
                  "\",\n    \"language\": \"0007-German\"\n  },\n"
                  "  \"entries\": [\n"
                  "    {\n      \"identifier\": \"IDS_HELLO\",\n      \"status\": \"different\",\n"
                  "      \"sourceText\": \"Hallo, Welt\",\n      \"targetText\": \"Hallo\"\n    },\n"
                  "    {\n      \"identifier\": \"IDS_BYE\",\n      \"status\": \"same\",\n"
                  "      \"sourceText\": \"Auf Wiedersehen\",\n      \"targetText\": \"Auf Wiedersehen\"\n    },\n"
                  "    {\n      \"identifier\": \"IDS_NEW_ONE\",\n      \"status\": \"new\",\n"
                  "      \"sourceText\": \"Ganz neu\"\n    }\n"
                  "  ],\n"
                  "  \"counts\": {\n    \"new\": 1,\n    \"same\": 1,\n    \"different\": 1\n  }\n"
                  "}\n");
}

TEST_F(CliDiff, EachSideInItsOwnLanguageAndNothingWritten)
{
    const Snapshot before = SnapshotOf(ws.root());
    // Only the source's language is given, so the target keeps its default: German "Hallo, Welt"
    // is compared with English "Hi there". IDS_TITLE is the same text in both.
    const Finished run = RunCli({"diff", alpha, beta, "--source-language", "0007-German", "IDS_TITLE", "IDS_HELLO"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "same       IDS_TITLE\n"
                       "different  IDS_HELLO\n"
                       "    source: Hallo, Welt\n"
                       "    target: Hi there\n"
                       "0 new, 1 same, 1 different\n");
    // Compares the whole workspace, both projects included, with the snapshot taken before the
    // run.
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// Texts compare byte for byte: letter case alone makes them differ, as ">>" would ask about them.
TEST_F(CliDiff, TextsDifferingOnlyInCaseAreDifferent)
{
    // Replaces beta's whole English value file, leaving these two texts. Each differs from alpha's
    // in letter case alone, so a comparison that ignored case would report 2 same instead of 2
    // different.
    WriteBytes(ValueFile(beta, "0009-English"), "[Data]\r\nIDS_TITLE=VELLOMAR DEMO\r\nIDS_BYE=goodbye\r\n");
    const Finished run = RunCli({"diff", alpha, beta, "IDS_TITLE", "IDS_BYE"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "different  IDS_TITLE\n"
                       "    source: Vellomar Demo\n"
                       "    target: VELLOMAR DEMO\n"
                       "different  IDS_BYE\n"
                       "    source: Goodbye\n"
                       "    target: goodbye\n"
                       "0 new, 0 same, 2 different\n");
}

TEST_F(CliDiff, UnknownIdentifierIsStatus4)
{
    const Finished run = RunCli({"diff", alpha, beta, "IDS_BYE", "IDS_MISSING"});
    EXPECT_EQ(run.status, 4);
    // IDS_BYE is a known identifier, yet nothing about it is printed: one unknown name refuses the
    // whole run before any output.
    EXPECT_EQ(run.out, "");
    // The file named is the source's list, since identifiers are looked up there; one absent from
    // the target alone is simply new.
    EXPECT_NE(run.err.find("the identifier \"IDS_MISSING\" is not listed in \"" + DefaultFile(alpha).string() + "\""),
              std::string::npos)
        << run.err;
}

// An identifier listed past a gap in the target's entry numbers is in the target for diff as for
// copy, though list (like the dialog's target list) stops at the gap.
TEST_F(CliDiff, IdentifierPastAGapIsInTheTarget)
{
    // Entries 0 to 2 are contiguous and Entry9 lies past the gap. Entry3 stands under a second
    // section whose name differs only in case; the expectations below treat it as not listed, so
    // IDS_NEW_TWO is new.
    WriteBytes(DefaultFile(beta), "[Data]\r\nEntry0=IDS_TITLE\r\nEntry1=ids_hello\r\nEntry2=IDS_BYE\r\n"
                                  "Entry9=IDS_NEW_ONE\r\n[DATA]\r\nEntry3=IDS_NEW_TWO\r\n");
    WriteBytes(ValueFile(beta, "0009-English"), "[Data]\r\nIDS_NEW_ONE=Brand new\r\n");

    // Runs before the copy, which adds IDS_NEW_TWO and would turn this "new" into something else.
    const Finished diff = RunCli({"diff", alpha, beta, "IDS_NEW_ONE", "IDS_NEW_TWO"});
    EXPECT_EQ(diff.status, 0) << diff.err;
    // The status column is as wide as the longest status printed: "same" takes 4 characters and
    // two blanks follow, where a run with "different" pads to 9.
    EXPECT_EQ(diff.out, "same  IDS_NEW_ONE\nnew   IDS_NEW_TWO\n1 new, 1 same, 0 different\n");
    const Finished copy = RunCli({"copy", alpha, beta, "--mode", "overwrite", "IDS_NEW_ONE", "IDS_NEW_TWO"});
    EXPECT_EQ(copy.status, 0) << copy.err;
    // New entries are numbered from the end of the contiguous list, 0 to 2, so the new one gets 3,
    // not 10 after Entry9. IDS_NEW_ONE counts as present and is overwritten, not added.
    EXPECT_EQ(copy.out, "overwritten       IDS_NEW_ONE\nadded as entry 3  IDS_NEW_TWO\n"
                        "1 added (entry 3), 1 overwritten, 0 skipped, 0 kept, 0 unchanged"
                        "; the target's other languages (0007-German) got no text; --all-languages copies them too\n");
    const Finished list = RunCli({"list", beta});
    // With entry 3 filled, the list runs from 0 to 3 and stops at the missing 4, so IDS_NEW_ONE at
    // Entry9 is still not shown.
    EXPECT_EQ(list.out, "IDS_TITLE\nids_hello\nIDS_BYE\nIDS_NEW_TWO\n");
    // Shows that the copy did not also give IDS_NEW_ONE a second entry after the new one.
    EXPECT_EQ(ReadBytes(DefaultFile(beta)).find("Entry4"), std::string::npos);
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

struct ExitCodeCase {
    // Becomes part of the gtest test name, so it must be unique in the table and made of letters
    // and digits only.
    const char* name;
    // Appended after the two folders, so a row can hold identifiers as well as options.
    std::vector<std::string> options;
    bool same;  // against a target that holds every identifier as the source has it
    int status;
    bool printsNothing;
};

// Takes WithParamInterface rather than TestWithParam because CliDiff already derives from
// testing::Test, and a second Test base would make the class ambiguous.
class CliDiffExitCode : public CliDiff, public ::testing::WithParamInterface<ExitCodeCase> {};

// 0 whatever was found without --exit-code; with it (or --quiet, which also prints nothing) 1 when
// anything is new or different and 0 when all is the same; a failure keeps its own status.
TEST_P(CliDiffExitCode, SaysWhetherAnythingDiffers)
{
    // A second copy of alpha under another folder name, so the "same" rows compare two separate
    // projects and not a folder with itself.
    const std::string same = ws.Fixture("alpha", "alpha-again");
    std::vector<std::string> args{"diff", alpha, GetParam().same ? same : beta};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const Finished run = RunCli(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    // Holds for status 1 too: finding a difference is a result, not an error, and leaves the error
    // stream empty.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.empty(), GetParam().printsNothing) << run.out;
}

// The status depends only on the identifiers compared: beta differs from alpha elsewhere, yet
// naming IDS_TITLE alone gives 0, and adding IDS_NEW_ONE turns it into 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliDiffExitCode,
    ::testing::Values(ExitCodeCase{"Differs", {}, false, 0, false},
                      ExitCodeCase{"DiffersExitCode", {"--exit-code"}, false, 1, false},
                      ExitCodeCase{"SameExitCode", {"--exit-code"}, true, 0, false},
                      ExitCodeCase{"DiffersQuiet", {"--quiet"}, false, 1, true},
                      ExitCodeCase{"DiffersShortQuiet", {"-q"}, false, 1, true},
                      ExitCodeCase{"SameQuiet", {"-q"}, true, 0, true},
                      ExitCodeCase{"DiffersJsonExitCode", {"--exit-code", "--json"}, false, 1, false},
                      ExitCodeCase{"DiffersInEveryLanguage", {"-q", "--all-languages"}, false, 1, true},
                      // The two it names are in the target with the source's texts.
                      ExitCodeCase{"NamedSame", {"-q", "IDS_TITLE"}, false, 0, true},
                      ExitCodeCase{"NamedNew", {"-q", "IDS_TITLE", "IDS_NEW_ONE"}, false, 1, true}),
    [](const auto& test) { return test.param.name; });

TEST_F(CliDiff, AQuietDiffThatFailsKeepsItsStatusAndMessage)
{
    const Finished run = RunCli({"diff", "-q", alpha, ws.Path("none")});
    // A missing target gives 3, not 1, so a script can tell a failed comparison from a found
    // difference.
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("does not exist"), std::string::npos) << run.err;
    // Both folders exist here, so the 2 comes from combining the options: -q asks for no output
    // and --json for some.
    EXPECT_EQ(RunCli({"diff", "-q", "--json", alpha, beta}).status, 2);
}

}  // namespace
}  // namespace cli_test
