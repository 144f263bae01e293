// copy in the modes skip and overwrite, its dry run, the ways of selecting identifiers, and the
// languages question, over copies of the fixture projects.
#include <gtest/gtest.h>

#include "cli/cli_error.h"
#include "cli/selection.h"
#include "cli_process.h"
#include "cli_workspace.h"
#include "store/string_tables.h"

using namespace store;

namespace cli_test {
namespace {

// Tests the selection functions directly, then the copy command as a process working from project
// alpha into project beta. Copy builds the command line, and the tests compare the exit status and
// the output with fixed text. What was written is read back through the store library by Listed,
// Text and Comment, so a report that claims more than the files hold is caught. Runs that must
// leave the projects alone are framed by two snapshots of the workspace.
std::vector<CString> Listed(const std::string& project)
{
    return ListEntries(CString(DefaultFile(project).string()));
}

// Texts lie in one value file per language, so the language folder has to be named; the same
// identifier can have another text in each.
CString Text(const std::string& project, const std::string& language, const char* identifier)
{
    return ReadValue(CString(ValueFile(project, language).string()), identifier);
}

// Comments are read from the default file, which also holds the list, so there is one per
// identifier and no language to name.
CString Comment(const std::string& project, const char* identifier)
{
    return ReadComment(CString(DefaultFile(project).string()), identifier);
}

// Names pick identifiers by their bytes or, for bytes that are not UTF-8, by their display form,
// in any ASCII letter case; the list's order and repeats stand, and a name naming nothing fails.
TEST(Selection, NamesPickByBytesOrDisplayFormInListOrder)
{
    // The third entry is a name in single-byte characters, which is not valid UTF-8; the second
    // given name is its UTF-8 form. Of the five entries IDS_C drops out, and IDS_A stays twice
    // because the list has it twice, not because ids_a is given twice.
    const std::vector<CString> listed{"IDS_A", "ids_b", "\xE9t\xE9", "IDS_C", "IDS_A"};
    const std::vector<std::string> names{"IDS_B", "\xC3\xA9t\xC3\xA9", "ids_a", "ids_a"};
    const cli::GivenNames given(names);
    EXPECT_TRUE(given.Names("\xE9t\xE9"));
    EXPECT_TRUE(given.Names("Ids_B"));
    EXPECT_FALSE(given.Names("IDS_C"));
    EXPECT_EQ(cli::SelectInListOrder(listed, names, "Default.shl"),
              (std::vector<CString>{"IDS_A", "ids_b", "\xE9t\xE9", "IDS_A"}));
    // One unknown name fails the whole call, even after IDS_A was found. ADD_FAILURE is needed
    // because a call that returns normally would otherwise let the test pass.
    try {
        cli::SelectInListOrder(listed, {"IDS_A", "IDS_X"}, "Default.shl");
        ADD_FAILURE() << "an unknown name was taken";
    } catch (const cli::CliError& error) {
        EXPECT_EQ(error.code(), cli::ExitCode::UnknownIdentifier);
        EXPECT_NE(std::string(error.what()).find("IDS_X"), std::string::npos) << error.what();
    }
}

class CliCopy : public ::testing::Test {
protected:
    // Must stay first: alpha and beta are initialised through it.
    Workspace ws;
    std::string alpha = ws.Fixture("alpha");
    std::string beta = ws.Fixture("beta");

    // Names no language, so a test that adds none runs on the defaults, 0009-English on both
    // sides.
    std::vector<std::string> Copy(std::vector<std::string> more) const
    {
        std::vector<std::string> args{"copy", alpha, beta};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// No mode is given, so this also fixes skip as the default. Skip does not compare texts: IDS_TITLE
// is reported as skipped although mode ask finds it unchanged. beta's three entries are numbered 0
// to 2, so the new ones get 3 and 4. IDS_HELLO matches the target's ids_hello, and the report uses
// the source's spelling.
TEST_F(CliCopy, AllInSkipModeAppendsWhatTheTargetLacks)
{
    // Taken of the whole German folder, so a stray new file beside the value file would be noticed
    // as well.
    const Snapshot german = SnapshotOf(ValueFile(beta, "0007-German").parent_path());
    const Finished run = RunCli(Copy({"--all"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "skipped           IDS_TITLE\n"
                       "skipped           IDS_HELLO\n"
                       "skipped           IDS_BYE\n"
                       "added as entry 3  IDS_NEW_ONE\n"
                       "added as entry 4  IDS_NEW_TWO\n"
                       "2 added (entries 3, 4), 0 overwritten, 3 skipped, 0 kept, 0 unchanged\n");
    EXPECT_EQ(Listed(beta), (std::vector<CString>{"IDS_TITLE", "ids_hello", "IDS_BYE", "IDS_NEW_ONE", "IDS_NEW_TWO"}));
    EXPECT_EQ(Text(beta, "0009-English", "IDS_NEW_ONE"), "Brand new");
    EXPECT_EQ(Comment(beta, "IDS_NEW_ONE"), "First new text");
    EXPECT_EQ(Text(beta, "0009-English", "IDS_HELLO"), "Hi there");
    EXPECT_EQ(Comment(beta, "IDS_HELLO"), "Old greeting");
    // Only the chosen language's file is written.
    EXPECT_EQ(SnapshotOf(ValueFile(beta, "0007-German").parent_path()), german);
}

// The names are given in nearly reverse order to show that the source's list decides the order.
// IDS_NEW_TWO still becomes entry 3: numbers continue the target's list and leave no gap for the
// unselected IDS_NEW_ONE.
TEST_F(CliCopy, OverwriteTakesNamedIdentifiersInSourceOrder)
{
    const Finished run = RunCli(Copy({"--mode", "overwrite", "IDS_NEW_TWO", "IDS_BYE", "ids_hello"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "overwritten       IDS_HELLO\n"
                       "overwritten       IDS_BYE\n"
                       "added as entry 3  IDS_NEW_TWO\n"
                       "1 added (entry 3), 2 overwritten, 0 skipped, 0 kept, 0 unchanged\n");
    // The target keeps its own letter case in the list; comment and text are the source's.
    EXPECT_EQ(Listed(beta), (std::vector<CString>{"IDS_TITLE", "ids_hello", "IDS_BYE", "IDS_NEW_TWO"}));
    EXPECT_EQ(Text(beta, "0009-English", "ids_hello"), "Hello, world");
    EXPECT_EQ(Comment(beta, "ids_hello"), "Greeting on the first page");
    EXPECT_EQ(Text(beta, "0009-English", "IDS_NEW_TWO"), "Also new");
}

TEST_F(CliCopy, JsonReportsEveryEntryAndTheCounts)
{
    const Finished run = RunCli(Copy({"--json", "--mode", "overwrite", "IDS_BYE", "IDS_NEW_ONE"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole text is compared, so member order and indentation count. An added entry carries
    // its number, an overwritten one both texts, with targetText as it was before the copy. The
    // folder paths are put in unescaped, so the workspace path must hold no character that JSON
    // escapes.
    EXPECT_EQ(run.out,
              "{\n"
              "  \"dryRun\": false,\n"
              "  \"mode\": \"overwrite\",\n"
              "  \"source\": {\n    \"folder\": \"" +
                  alpha +
                  "\",\n    \"language\": \"0009-English\"\n  },\n"
                  "  \"target\": {\n    \"folder\": \"" +
                  beta +
                  "\",\n    \"language\": \"0009-English\"\n  },\n"
                  "  \"languagesDiffer\": false,\n"
                  "  \"entries\": [\n"
                  "    {\n      \"identifier\": \"IDS_BYE\",\n      \"action\": \"overwrite\",\n"
                  "      \"sourceText\": \"Goodbye\",\n      \"targetText\": \"Bye\"\n    },\n"
                  "    {\n      \"identifier\": \"IDS_NEW_ONE\",\n      \"action\": \"add\",\n"
                  "      \"entry\": 3\n    }\n"
                  "  ],\n"
                  "  \"counts\": {\n    \"add\": 1,\n    \"overwrite\": 1,\n    \"skip\": 0,\n    \"keep\": 0,\n"
                  "    \"ask\": 0,\n    \"unchanged\": 0\n  },\n"
                  "  \"nextEntry\": 4\n"
                  "}\n");
}

// The mode is both the option's value and the name of the test case, so it must be unique and made
// of letters, digits or underscores, as gtest requires.
struct DryRun {
    std::string mode;
    std::string plan;
};

class CliCopyDryRun : public CliCopy, public ::testing::WithParamInterface<DryRun> {};

TEST_P(CliCopyDryRun, PrintsThePlanAndWritesNothing)
{
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(Copy({"--all", "--dry-run", "--mode", GetParam().mode}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().plan);
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// The same five identifiers are planned in each mode. Skip and overwrite go by presence alone, so
// IDS_TITLE is treated like the other two; ask compares the texts, finds IDS_TITLE equal and
// leaves 2 to ask, 1 unchanged and 2 to append.
INSTANTIATE_TEST_SUITE_P(
    Modes, CliCopyDryRun,
    ::testing::Values(DryRun{"skip", "skip               IDS_TITLE\n"
                                     "skip               IDS_HELLO\n"
                                     "skip               IDS_BYE\n"
                                     "append as entry 3  IDS_NEW_ONE\n"
                                     "append as entry 4  IDS_NEW_TWO\n"
                                     "Dry run, nothing written: 2 to append (entries 3, 4), 0 to overwrite, 3 to skip, "
                                     "0 to ask, 0 unchanged\n"},
                      DryRun{"overwrite",
                             "overwrite          IDS_TITLE\n"
                             "overwrite          IDS_HELLO\n"
                             "overwrite          IDS_BYE\n"
                             "append as entry 3  IDS_NEW_ONE\n"
                             "append as entry 4  IDS_NEW_TWO\n"
                             "Dry run, nothing written: 2 to append (entries 3, 4), 3 to overwrite, 0 to skip, "
                             "0 to ask, 0 unchanged\n"},
                      DryRun{"ask", "unchanged          IDS_TITLE\n"
                                    "ask                IDS_HELLO\n"
                                    "    source: Hello, world\n"
                                    "    target: Hi there\n"
                                    "ask                IDS_BYE\n"
                                    "    source: Goodbye\n"
                                    "    target: Bye\n"
                                    "append as entry 3  IDS_NEW_ONE\n"
                                    "append as entry 4  IDS_NEW_TWO\n"
                                    "Dry run, nothing written: 2 to append (entries 3, 4), 0 to overwrite, 0 to skip, "
                                    "2 to ask, 1 unchanged\n"}),
    [](const auto& test) { return test.param.mode; });

// English into German would end with status 9 in a real copy without --yes. A dry run writes
// nothing and so goes ahead, reporting the difference in languagesDiffer instead. The entry number
// is still 3, because the list does not depend on the language.
TEST_F(CliCopy, DryRunJsonNeedsNoConfirmationAcrossLanguages)
{
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(Copy({"--dry-run", "--json", "--target-language", "0007-German", "IDS_NEW_ONE"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"dryRun\": true,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"languagesDiffer\": true,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"action\": \"add\",\n      \"entry\": 3\n"), std::string::npos) << run.out;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

TEST_F(CliCopy, IdsFromFileSkipsBlankLinesAndDropsMarkCrAndBlanks)
{
    // The first line carries a UTF-8 byte order mark, which has to go or IDS_NEW_TWO would be
    // unknown. The empty line and the one of blanks give no name, and the last gives ids_new_one
    // without its tab, blanks and CR.
    WriteBytes(ws.Path("ids.txt"), "\xEF\xBB\xBFIDS_NEW_TWO\r\n\r\n   \r\n\tids_new_one  \r\n");
    const Finished run = RunCli(Copy({"--ids-from", ws.Path("ids.txt")}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "added as entry 3  IDS_NEW_ONE\n"
                       "added as entry 4  IDS_NEW_TWO\n"
                       "2 added (entries 3, 4), 0 overwritten, 0 skipped, 0 kept, 0 unchanged\n");

    // Each further run gets its own copy of beta, since the run before has already added entries
    // and would shift the numbers.
    const Finished fromStdin = RunCli({"copy", alpha, ws.Fixture("beta", "beta2"), "--ids-from", "-"}, "IDS_BYE\n");
    EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out.substr(0, 8), "skipped ") << fromStdin.out;

    // The last name needs no line break after it, in a file or on standard input.
    WriteBytes(ws.Path("unended.txt"), "IDS_BYE\nIDS_NEW_TWO");
    const Finished unended = RunCli({"copy", alpha, ws.Fixture("beta", "beta3"), "--ids-from", ws.Path("unended.txt")});
    EXPECT_EQ(unended.status, 0) << unended.err;
    EXPECT_EQ(unended.out, "skipped           IDS_BYE\n"
                           "added as entry 3  IDS_NEW_TWO\n"
                           "1 added (entry 3), 0 overwritten, 1 skipped, 0 kept, 0 unchanged\n");
    // The last name ends in a lone CR with no line feed, and the CR still has to be dropped.
    const Finished unendedFromStdin =
        RunCli({"copy", alpha, ws.Fixture("beta", "beta4"), "--ids-from", "-"}, "IDS_NEW_ONE\r\nIDS_NEW_TWO\r");
    EXPECT_EQ(unendedFromStdin.status, 0) << unendedFromStdin.err;
    EXPECT_EQ(unendedFromStdin.out, "added as entry 3  IDS_NEW_ONE\n"
                                    "added as entry 4  IDS_NEW_TWO\n"
                                    "2 added (entries 3, 4), 0 overwritten, 0 skipped, 0 kept, 0 unchanged\n");
}

// The labels stand in one column, however many digits the widest entry number has: one that is
// a power of ten is measured right too.
TEST_F(CliCopy, LabelsLineUpAtAnEntryNumberThatIsAPowerOfTen)
{
    // The list gets entries 0 to 9, so the next number is 10, the first with two digits. The label
    // "added as entry 10" is 17 characters long, and with two blanks the names start after 19;
    // "skipped" is padded to the same width. A width measured as one digit would put the two names
    // out of line.
    std::string defaults = "[Data]\r\nEntry0=IDS_TITLE\r\nEntry1=ids_hello\r\nEntry2=IDS_BYE\r\n";
    for (int i = 3; i < 10; ++i)
        defaults += "Entry" + std::to_string(i) + "=IDS_OLD_" + std::to_string(i) + "\r\n";
    WriteBytes(DefaultFile(beta), defaults);
    const Finished run = RunCli(Copy({"IDS_BYE", "IDS_NEW_TWO"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "skipped            IDS_BYE\n"
                       "added as entry 10  IDS_NEW_TWO\n"
                       "1 added (entry 10), 0 overwritten, 1 skipped, 0 kept, 0 unchanged\n");
}

// A valid name beside an unknown one is not copied either, as the selection fails as a whole. The
// three causes have their own statuses: 4 for an unknown identifier, 2 for an empty selection, 5
// for a names file that cannot be opened. empty.txt is written before the snapshot, so it does not
// count as a change.
TEST_F(CliCopy, NothingWrittenForUnknownIdentifiersOrAnEmptySelection)
{
    WriteBytes(ws.Path("empty.txt"), "\r\n");
    const Snapshot before = SnapshotOf(ws.root());
    const Finished unknown = RunCli(Copy({"IDS_NEW_ONE", "IDS_NOT_THERE"}));
    EXPECT_EQ(unknown.status, 4);
    EXPECT_NE(unknown.err.find("\"IDS_NOT_THERE\" is not listed"), std::string::npos) << unknown.err;
    const Finished empty = RunCli(Copy({"--ids-from", ws.Path("empty.txt")}));
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "vellomar-cli: You have to select at least one item before copying: no "
                         "identifier was selected\n");
    const Finished missingFile = RunCli(Copy({"--ids-from", ws.Path("none.txt")}));
    EXPECT_EQ(missingFile.status, 5);
    EXPECT_NE(missingFile.err.find("none.txt\": No such file"), std::string::npos) << missingFile.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// Without a terminal the program must not wait for a reply, so it ends with status 9. The refused
// run leaves beta untouched, which lets the second run use the same projects; --yes then puts the
// English text into the German file.
TEST_F(CliCopy, OtherLanguageRefusedWithoutTerminalUnlessYes)
{
    const Snapshot before = SnapshotOf(ws.root());
    const Finished refused = RunCli(Copy({"--target-language", "0007-German", "IDS_NEW_ONE"}));
    EXPECT_EQ(refused.status, 9);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("the source language \"0009-English\" and the target language "
                               "\"0007-German\" differ and there is no terminal to ask on; give --yes"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);

    const Finished yes = RunCli(Copy({"--target-language", "0007-German", "--yes", "IDS_NEW_ONE"}));
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_EQ(Text(beta, "0007-German", "IDS_NEW_ONE"), "Brand new");
}

// Language folder names are compared with regard to case, as ">>" compares them.
TEST_F(CliCopy, LanguageInOtherCaseIsAnotherLanguage)
{
    // Just the target's folder is renamed, and no language is named on the command line: the
    // program still picks 0009-english as the target, but then counts it as different. With
    // --all-languages the same two spellings are paired.
    const std::filesystem::path tables = std::filesystem::path(beta) / "String Tables";
    std::filesystem::rename(tables / "0009-English", tables / "0009-english");
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(Copy({"IDS_NEW_ONE"}));
    EXPECT_EQ(run.status, 9) << run.err;
    EXPECT_NE(run.err.find("the source language \"0009-English\" and the target language \"0009-english\" differ"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// The runs that end without a copy come first, because they are compared with the one snapshot,
// and the last run writes. Waiting for the question before each answer proves that it was asked;
// ASSERT stops the test if it never comes.
TEST_F(CliCopy, OtherLanguageAskedOnATerminal)
{
    const Snapshot before = SnapshotOf(ws.root());
    {
        CliProcess no(Copy({"--source-language", "0007-German", "IDS_NEW_ONE"}), Input::Terminal);
        ASSERT_TRUE(no.WaitForError("The Source and Target languages are different!  Proceed? "));
        no.Write("no\n");
        const Finished run = no.Finish();
        EXPECT_EQ(run.status, 8) << run.err;
        EXPECT_EQ(SnapshotOf(ws.root()), before);
    }
    {
        // The end of input at the question is no.
        CliProcess ended(Copy({"--source-language", "0007-German", "IDS_NEW_ONE"}), Input::Terminal);
        ASSERT_TRUE(ended.WaitForError("The Source and Target languages are different!  Proceed? "));
        const Finished run = ended.Finish();
        EXPECT_EQ(run.status, 8) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("(end of input)\nvellomar-cli: not confirmed: nothing was written\n"), std::string::npos)
            << run.err;
        EXPECT_EQ(SnapshotOf(ws.root()), before);
    }
    CliProcess yes(Copy({"--source-language", "0007-German", "IDS_NEW_ONE"}), Input::Terminal);
    ASSERT_TRUE(yes.WaitForError("Proceed? "));
    yes.Write("maybe\n");  // asked again on a terminal
    // An answer that is neither yes nor no is not taken as a refusal; the reply is awaited before
    // y is sent, so y answers the repeated question.
    ASSERT_TRUE(yes.WaitForError("Please answer yes or no."));
    yes.Write("y\n");
    const Finished run = yes.Finish();
    EXPECT_EQ(run.status, 0) << run.err;
    // The source was German, so its text now stands in the English file of the target.
    EXPECT_EQ(Text(beta, "0009-English", "IDS_NEW_ONE"), "Ganz neu");
}

}  // namespace
}  // namespace cli_test
