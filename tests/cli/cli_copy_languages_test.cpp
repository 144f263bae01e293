// copy and diff --all-languages over "trio" (German, English, French) into "duo" (German and
// "0009-english"): the report per identifier and language, the prompt, the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_process.h"
#include "cli_workspace.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// Runs the command-line program on copies of two fixture projects and holds its exit status, both
// output streams and the files on disk against fixed expectations. gtest builds the fixture object
// anew for each test, so a test may rename, lock or delete project files without disturbing
// another. Args puts the command line together, RunCli returns the finished process, and tests
// that expect no write compare snapshots of the whole workspace from before and after.
class CliAllLanguages : public ::testing::Test {
protected:
    // Members are initialised in this order: both projects are made through ws, and duoTables is
    // built from duo, so none of these lines may move above the one it uses.
    Workspace ws;
    std::string trio = ws.Fixture("trio");
    std::string duo = ws.Fixture("duo");
    fs::path duoTables = fs::path(duo) / "String Tables";

    // The first path is the source, the second the target; Args("diff", {"IDS_SAME"}) gives diff,
    // the trio path, the duo path, --all-languages, IDS_SAME.
    std::vector<std::string> Args(const char* command, std::vector<std::string> more) const
    {
        std::vector<std::string> args{command, trio, duo, "--all-languages"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
};

// A plan needs no answers, so mode ask ends with status 0 although nobody replies. One differing
// language is enough to mark an identifier ask: IDS_DIFF_ONE is the same in English. IDS_NEW_PART
// is appended because English has a text, even though German has none.
TEST_F(CliAllLanguages, DryRunSaysWhatHappensInWhichLanguage)
{
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(Args("copy", {"--mode", "ask", "--dry-run", "--all"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "append as entry 4  IDS_NEW\n"
                       "    0007-German: add\n"
                       "    0009-english: add\n"
                       "append as entry 5  IDS_NEW_PART\n"
                       "    0007-German: none (no text in the source)\n"
                       "    0009-english: add\n"
                       "unchanged          IDS_SAME\n"
                       "    0007-German: same\n"
                       "    0009-english: same\n"
                       "ask                IDS_DIFF_ONE\n"
                       "    0007-German: ask\n"
                       "        source: Eins neu\n"
                       "        target: Eins alt\n"
                       "    0009-english: same\n"
                       "ask                IDS_DIFF_ALL\n"
                       "    0007-German: ask\n"
                       "        source: Alle neu\n"
                       "        target: Alle alt\n"
                       "    0009-english: ask\n"
                       "        source: All new\n"
                       "        target: All old\n"
                       "Dry run, nothing written: 2 to append (entries 4, 5), 0 to overwrite, 0 to skip, 2 to ask, "
                       "1 unchanged\n"
                       "Languages: 0007-German, 0009-english\n"
                       "Only in the source, not created in the target: 000C-French\n");
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

// One answer serves one identifier, not one language: y goes to IDS_DIFF_ONE, and the single n to
// IDS_DIFF_ALL covers German and English together. IDS_SAME and the new identifiers use up no
// answer.
TEST_F(CliAllLanguages, AskShowsEveryDifferingLanguageOncePerIdentifier)
{
    const Finished run = RunCli(Args("copy", {"--mode", "ask", "--all"}), "y\nn\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "\"IDS_DIFF_ONE\" is in the target with other texts in 1 language.\n"
                       "  0007-German\n"
                       "    source: Eins neu\n"
                       "    target: Eins alt\n"
                       "Overwrite it? [y,n,a,d,q,?]: y\n"
                       "\"IDS_DIFF_ALL\" is in the target with other texts in 2 languages.\n"
                       "  0007-German\n"
                       "    source: Alle neu\n"
                       "    target: Alle alt\n"
                       "  0009-english\n"
                       "    source: All new\n"
                       "    target: All old\n"
                       "Overwrite it? [y,n,a,d,q,?]: n\n");
    EXPECT_NE(run.out.find("overwritten       IDS_DIFF_ONE\n    0007-German: overwritten\n    0009-english: same\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("kept              IDS_DIFF_ALL\n"), std::string::npos) << run.out;
    // Comparing bytes also fixes order and line ends. IDS_DIFF_ONE is replaced in its place,
    // ids_diff_all keeps the target's spelling and text after the n, IDS_NEW goes to the end, and
    // IDS_NEW_PART gets no line because the source has no German text for it.
    EXPECT_EQ(ReadBytes(duoTables / "0007-German" / "value.shl"),
              "[Data]\r\nT_OWN=Eigen\r\nIDS_SAME=Gleich\r\nIDS_DIFF_ONE=Eins neu\r\nids_diff_all=Alle alt\r\n"
              "IDS_NEW=Neu\r\n");
    EXPECT_FALSE(fs::exists(duoTables / "000C-French"));
}

TEST_F(CliAllLanguages, JsonListsLanguagesAndOutcomesPerLanguage)
{
    // No mode is given and IDS_DIFF_ONE comes out as skip, so skip is the default. IDS_NEW_PART
    // takes entry 4, not the 5 of the full copy, since IDS_NEW is not selected.
    const Finished run = RunCli(Args("copy", {"--json", "--dry-run", "IDS_NEW_PART", "IDS_DIFF_ONE"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // Several pieces span line breaks and indentation, so the layout is tested too. The pair
    // 0009-English and 0009-english shows that folders are matched without regard to letter case.
    for (const char* member :
         {"\"allLanguages\": true", "\"source\": \"0009-English\",\n      \"target\": \"0009-english\"",
          "\"onlySource\": [\n    \"000C-French\"\n  ]", "\"onlyTarget\": []",
          "\"identifier\": \"IDS_NEW_PART\",\n      \"action\": \"add\",\n      \"entry\": 4",
          "\"language\": \"0007-German\",\n          \"action\": \"none\"",
          "\"identifier\": \"IDS_DIFF_ONE\",\n      \"action\": \"skip\"", "\"nextEntry\": 5"})
        EXPECT_NE(run.out.find(member), std::string::npos) << member << "\n" << run.out;
}

// Differences are a result and not a failure, so the status stays 0. German counts as new for
// IDS_NEW_PART, where the copy plan says none.
TEST_F(CliAllLanguages, DiffShowsEachLanguagesState)
{
    const Finished run = RunCli(Args("diff", {"IDS_NEW_PART", "IDS_SAME", "IDS_DIFF_ONE"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "new        IDS_NEW_PART\n"
                       "    0007-German: new\n"
                       "    0009-english: new\n"
                       "same       IDS_SAME\n"
                       "    0007-German: same\n"
                       "    0009-english: same\n"
                       "different  IDS_DIFF_ONE\n"
                       "    0007-German: different\n"
                       "        source: Eins neu\n"
                       "        target: Eins alt\n"
                       "    0009-english: same\n"
                       "1 new, 1 same, 1 different\n"
                       "Only in the source, not created in the target: 000C-French\n");
}

TEST_F(CliAllLanguages, DiffJsonGivesEachLanguagesState)
{
    const Finished run = RunCli(Args("diff", {"--json", "IDS_DIFF_ONE"}));
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* member : {"\"allLanguages\": true", "\"onlySource\": [\n    \"000C-French\"\n  ]",
                               "\"identifier\": \"IDS_DIFF_ONE\",\n      \"status\": \"different\"",
                               "\"language\": \"0007-German\",\n          \"status\": \"different\",\n"
                               "          \"sourceText\": \"Eins neu\",\n          \"targetText\": \"Eins alt\"",
                               "\"language\": \"0009-english\",\n          \"status\": \"same\"",
                               "\"counts\": {\n    \"new\": 0,\n    \"same\": 0,\n    \"different\": 1\n  }"})
        EXPECT_NE(run.out.find(member), std::string::npos) << member << "\n" << run.out;
}

struct Refusal {
    const char* name;
    std::vector<std::string> more;
    int status;
    std::string message;
};

// gtest finds this through the argument's namespace, so it has to stay beside Refusal; without it
// a failing case would be printed as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.name;
}

class CliAllLanguagesRefused : public CliAllLanguages, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CliAllLanguagesRefused, NothingWritten)
{
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(Args("copy", GetParam().more));
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

const std::string kNotWithLanguage = "--all-languages takes every language both projects have; give it without "
                                     "--language, --source-language or --target-language";

// Status 2 marks options that exclude each other, 8 a run that was quit. The last case gets no
// answer, which counts as quitting. IDS_NEW stands before the first question in the list and is
// still not written, so writing has to wait until the questions are done.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliAllLanguagesRefused,
    ::testing::Values(Refusal{"WithLanguage", {"--language", "0007-German", "--all"}, 2, kNotWithLanguage},
                      Refusal{"WithSourceLanguage", {"--source-language", "0007-German", "--all"}, 2, kNotWithLanguage},
                      Refusal{"WithTargetLanguage", {"--target-language", "0007-German", "--all"}, 2, kNotWithLanguage},
                      Refusal{"QuitAtTheFirstQuestion", {"--mode", "ask", "--all"}, 8, "quit: nothing was written"}),
    [](const auto& param) { return std::string(param.param.name); });

// The German file stays writable, yet the snapshot must match, so the target files have to be
// checked before the first one is written; otherwise German would change and English would not.
TEST_F(CliAllLanguages, ReadOnlyLanguageFileWritesNothingAnywhere)
{
    const fs::path english = duoTables / "0009-english" / "value.shl";
    fs::permissions(english, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Snapshot before = SnapshotOf(ws.root());
    const Finished run = RunCli(Args("copy", {"--mode", "overwrite", "--all"}));
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "vellomar-cli: cannot write \"" + english.string() + "\": the file is read-only; nothing was written\n");
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

TEST_F(CliAllLanguages, NoSharedLanguageIsAProjectError)
{
    fs::rename(duoTables / "0007-German", duoTables / "0010-Italian");
    fs::rename(duoTables / "0009-english", duoTables / "0011-Dutch");
    fs::remove_all(fs::path(trio) / "String Tables" / "0007-German");
    const Snapshot before = SnapshotOf(ws.root());
    // Both runs finish before the first check, as the list is built first; diff has to fail with
    // the same status as copy.
    for (const Finished& run : {RunCli(Args("copy", {"--all"})), RunCli(Args("diff", {}))}) {
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("have no language folder in common; nothing was written"), std::string::npos) << run.err;
    }
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

}  // namespace
}  // namespace cli_test
