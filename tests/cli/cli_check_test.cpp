// check: one fixture project per kind of finding and a clean one, in text and in JSON; what it
// refuses; and that it writes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_process.h"
#include "cli_workspace.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// Runs "check" on fixture projects set up in a Workspace and compares status and output with the
// expected text. The CheckCase table covers undamaged fixtures with various options and compares a
// snapshot of the folder before and after. The single tests that follow mostly remove, replace or
// rename files first, or look at the JSON form, an ignore file or the samples. The Refusal table
// at the end covers runs that stop with a message. The status tells the outcomes apart: 0 without
// findings, this value with at least one, and 2, 3 or 5 for a refusal.
constexpr int kFindings = 13;

// Shared by the full list below and by the cases that narrow the kinds down to this one, so they
// cannot drift apart in wording.
constexpr const char* kAccelerator = "accelerator     IDS_NEXT  0007-German  entry 0: the accelerator \"&N\" in the "
                                     "reference, no accelerator in the translation\n";
// Stops after "identifiers and " because the number of languages depends on the options: one case
// adds "2 languages\n", another "1 language\n". kAccelerator is wrapped in std::string because a
// string literal and a pointer cannot be added.
const std::string kTranslationFindings =
    "placeholders    IDS_WELCOME  0007-German  entry 4: missing \"[ProductName]\"; extra \"[PRODUCTNAME]\"\n" +
    std::string(kAccelerator) +
    "blanks          IDS_NAME  0007-German  entry 3: trailing blanks: \" \" in the reference, none in the "
    "translation, whose line ends in \" \" that the read drops (only quotes keep them)\n"
    "3 findings (1 placeholders, 1 accelerator, 1 blanks) in 5 identifiers and ";

// One run of "check" with its complete expected output. There is no field for the status, as the
// test derives it from the text.
struct CheckCase {
    const char* fixture;  // under tests/fixtures/cli/check
    // Put after the project folder, in this order.
    std::vector<std::string> options;
    // Compared as a whole, so blanks, line order and the summary count too. A text for a project
    // without findings must begin with "No findings", or the test expects the wrong status.
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failure would show the bytes of the struct instead of the fixture's
// name.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.fixture;
}

class CliCheckFixture : public testing::TestWithParam<CheckCase> {};

// Findings are the result of the command and not an error: standard error stays empty even when
// the status is not 0.
TEST_P(CliCheckFixture, ReportsEachFindingThenTheSummaryAndWritesNothing)
{
    const CheckCase& c = GetParam();
    Workspace ws;
    const std::string project = ws.Fixture(std::string("check/") + c.fixture, c.fixture);
    // Taken once the fixture is in place and before the run, so that a difference afterwards can
    // only come from the run.
    const Snapshot before = SnapshotOf(project);
    std::vector<std::string> args{"check", project};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Finished run = RunCli(args);
    // "No findings in 3 identifiers..." gives 0; a text that starts with a finding, such as
    // "after-gap       IDS_LATE...", gives 13.
    EXPECT_EQ(run.status, c.out.starts_with("No findings") ? 0 : kFindings) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(SnapshotOf(project), before);
}

// The summary counts what was looked at, not only what was found. In "after-gap" the list ends at
// the missing entry 2, so only entries 0 and 1 count and the total is 2 identifiers. In
// "listed-twice" the repeated entries count as well, which makes 5. "0009-english" shows that a
// language may be given in another letter case. --with adds a kind to those --only leaves, so
// "blanks" and "untranslated" appear together.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CliCheckFixture,
    testing::Values(
        CheckCase{"clean", {}, "No findings in 3 identifiers and 2 languages\n"},
        CheckCase{"clean", {"--language", "0009-english"}, "No findings in 3 identifiers and 1 language\n"},
        // Entry2 is missing: entry3 and entry7 (spelled "entry7") stand past it; an empty Entry5, the
        // key "Entry07" and a second "Entry3" line are no entries; their texts are not unlisted.
        CheckCase{"after-gap",
                  {},
                  "after-gap       IDS_LATE  entry 3: after the gap at entry 2\n"
                  "after-gap       IDS_LATER  entry 7: after the gap at entry 2\n"
                  "2 findings (2 after-gap) in 2 identifiers and 2 languages\n"},
        // Letter case does not make another identifier; the third listing's texts are not missing.
        CheckCase{"listed-twice",
                  {},
                  "listed-twice    ids_title  entry 2: also entry 0, as \"IDS_TITLE\"\n"
                  "listed-twice    IDS_HELLO  entry 3: also entry 1\n"
                  "2 findings (2 listed-twice) in 5 identifiers and 2 languages\n"},
        // German: IDS_TITLE is first a line without '=' (which hides the later one), IDS_HELLO is
        // missing, IDS_BYE is empty.
        CheckCase{"no-text",
                  {},
                  "no-text         IDS_TITLE  0007-German  entry 0: no text in value.shl\n"
                  "no-text         IDS_HELLO  0007-German  entry 1: no text in value.shl\n"
                  "no-text         IDS_BYE  0007-German  entry 2: the text is empty in value.shl\n"
                  "3 findings (3 no-text) in 3 identifiers and 2 languages\n"},
        CheckCase{"no-text", {"--language", "0009-English"}, "No findings in 3 identifiers and 1 language\n"},
        // An empty text, a later duplicate and a key of another section are no texts of their own.
        CheckCase{"unlisted-text",
                  {},
                  "unlisted-text   IDS_OLD  0009-English  value.shl: Default.shl does not list it\n"
                  "1 finding (1 unlisted-text) in 3 identifiers and 2 languages\n"},
        // Their texts cannot exist, so they are not reported missing as well.
        CheckCase{"unstorable",
                  {},
                  "unstorable      \"IDS=EQUALS\"  entry 1: the key name holds '='\n"
                  "unstorable      \"[IDS_BRACKET\"  entry 2: the key name begins with '['\n"
                  "unstorable      \" IDS_SPACED \"  entry 3: the key name begins or ends with a blank\n"
                  "3 findings (3 unstorable) in 5 identifiers and 2 languages\n"},
        // Default.shl is marked UTF-8 and holds one Windows-1252 byte; the English file holds both
        // encodings; the German one is Windows-1252 throughout, which is not mixed.
        CheckCase{"mixed-encoding",
                  {},
                  "mixed-encoding  Default.shl: line 10 is not UTF-8, though the file begins with a UTF-8 "
                  "byte-order mark (1 non-ASCII byte not UTF-8)\n"
                  "mixed-encoding  0009-English  value.shl: line 3 holds UTF-8, line 4 bytes that are not "
                  "(1 UTF-8 character, 2 non-ASCII bytes not UTF-8)\n"
                  "2 findings (2 mixed-encoding) in 3 identifiers and 2 languages\n"},
        // German against English: a property in other case, an accelerator lost, a blank the read
        // drops (the reordered positional arguments of IDS_COPYING are no finding); kind by kind.
        CheckCase{"translation", {}, kTranslationFindings + "2 languages\n"},
        // The reference is read even when only German is checked; English alone is compared with none.
        CheckCase{"translation", {"--language", "0007-German"}, kTranslationFindings + "1 language\n"},
        CheckCase{"translation", {"--language", "0009-English"}, "No findings in 5 identifiers and 1 language\n"},
        CheckCase{"translation",
                  {"--only", "accelerator,no-text"},
                  std::string(kAccelerator) + "1 finding (1 accelerator) in 5 identifiers and 2 languages\n"},
        CheckCase{"translation",
                  {"--ignore", "placeholders,blanks"},
                  std::string(kAccelerator) + "1 finding (1 accelerator) in 5 identifiers and 2 languages\n"},
        CheckCase{"translation",
                  {"--with", "untranslated", "--only", "blanks"},
                  "blanks          IDS_NAME  0007-German  entry 3: trailing blanks: \" \" in the reference, "
                  "none in the translation, whose line ends in \" \" that the read drops (only quotes "
                  "keep them)\n"
                  "untranslated    IDS_BRAND  0007-German  entry 2: the same text as the reference\n"
                  "2 findings (1 blanks, 1 untranslated) in 5 identifiers and 2 languages\n"},
        // English judged against German.
        CheckCase{"translation",
                  {"--reference", "0007-german", "--only", "accelerator"},
                  "accelerator     IDS_NEXT  0009-English  entry 0: no accelerator in the reference, the "
                  "accelerator \"&N\" in the translation\n"
                  "1 finding (1 accelerator) in 5 identifiers and 2 languages\n"},
        // Choosing kinds chooses among the files' kinds too.
        CheckCase{"no-text", {"--ignore", "no-text"}, "No findings in 3 identifiers and 2 languages\n"}),
    [](const testing::TestParamInfo<CheckCase>& param) {
        // The index keeps names unique, since fixtures such as "translation" occur several times
        // and GoogleTest does not accept two tests of the same name.
        std::string name = param.param.fixture + std::to_string(param.index);
        // Test names may hold only letters, digits and underscores. The third case, "after-gap"
        // with index 2, becomes "aftergap2".
        std::erase(name, '-');
        return name;
    });

// With its file intact this fixture yields three no-text findings for German. Once the file cannot
// be read, a single finding takes their place, and German still counts among the 2 languages.
TEST(CliCheck, UnreadableValueFileIsAFindingAndTheOtherLanguageIsStillChecked)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/no-text", "p");
    const fs::path german = ValueFile(project, "0007-German");
    // The file has to go first, as a directory cannot be created under a name that a file holds.
    fs::remove(german);
    fs::create_directories(german);  // unreadable as a file, even to root
    const Finished run = RunCli({"check", project});
    EXPECT_EQ(run.status, kFindings) << run.err;
    EXPECT_EQ(run.out, "unreadable      0007-German  value.shl: Is a directory\n"
                       "1 finding (1 unreadable) in 3 identifiers and 2 languages\n");
}

// A reference that cannot be read is said to be, even when only another language is checked.
TEST(CliCheck, UnreadableReferenceIsAFindingWhenItIsNotChecked)
{
    // Checking German alone normally gives three findings in this fixture. Without a readable
    // reference none of them can be made, and the note in parentheses says so. The summary has "1
    // language" because it counts the languages checked, although the finding names the other one.
    Workspace ws;
    const std::string project = ws.Fixture("check/translation", "p");
    const fs::path english = ValueFile(project, "0009-English");
    fs::remove(english);
    fs::create_directories(english);
    const Finished run = RunCli({"check", project, "--language", "0007-German"});
    EXPECT_EQ(run.status, kFindings) << run.err;
    EXPECT_EQ(run.out, "unreadable      0009-English  value.shl: Is a directory (the reference language: no text "
                       "was compared)\n1 finding (1 unreadable) in 5 identifiers and 1 language\n");
}

// With the list unknown, no text can be called unlisted: one finding, not one per text.
TEST(CliCheck, UnreadableDefaultFileIsOneFinding)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/clean", "p");
    // Replaces the file with a directory of the same name, which exists but cannot be read as a
    // file. The next test removes it altogether, and the outcome differs.
    fs::remove(DefaultFile(project));
    fs::create_directories(DefaultFile(project));
    const Finished run = RunCli({"check", project, "--json"});
    EXPECT_EQ(run.status, kFindings) << run.err;
    // The finding belongs to the project as a whole, so both identifier and language are null. The
    // text searched for spans three lines and thereby fixes the order of these members too.
    EXPECT_NE(run.out.find("\"kind\": \"unreadable\",\n      \"identifier\": null,\n      \"language\": null,\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"unreadable\": 1"), std::string::npos) << run.out;
    // The kind is still counted, with 0, although the texts of this project have no list to be
    // checked against.
    EXPECT_NE(run.out.find("\"unlisted-text\": 0"), std::string::npos) << run.out;
}

// A missing Default.shl lists nothing, so every text is unlisted.
TEST(CliCheck, MissingDefaultFileLeavesEveryTextUnlisted)
{
    // Unlike a file that cannot be read, an absent one is taken as an empty list: the summary says
    // 0 identifiers, and each of the three English texts gets a finding.
    Workspace ws;
    const std::string project = ws.Fixture("check/clean", "p");
    fs::remove(DefaultFile(project));
    // Restricting the run to English keeps the expected output to that language's three texts.
    const Finished run = RunCli({"check", project, "--language", "0009-English"});
    EXPECT_EQ(run.status, kFindings) << run.err;
    EXPECT_EQ(run.out, "unlisted-text   IDS_TITLE  0009-English  value.shl: Default.shl does not list it\n"
                       "unlisted-text   IDS_HELLO  0009-English  value.shl: Default.shl does not list it\n"
                       "unlisted-text   IDS_BYE  0009-English  value.shl: Default.shl does not list it\n"
                       "3 findings (3 unlisted-text) in 0 identifiers and 1 language\n");
}

// The language folder stays, so German still counts as one of 2 languages. An absent value file
// gives one no-text finding for each of the three listed identifiers, whereas a value file that
// cannot be read gives a single finding for the language.
TEST(CliCheck, LanguageWithoutValueFileHasNoTexts)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/clean", "p");
    fs::remove(ValueFile(project, "0007-German"));
    const Finished run = RunCli({"check", project});
    EXPECT_EQ(run.status, kFindings) << run.err;
    EXPECT_EQ(run.out, "no-text         IDS_TITLE  0007-German  entry 0: this language has no value.shl\n"
                       "no-text         IDS_HELLO  0007-German  entry 1: this language has no value.shl\n"
                       "no-text         IDS_BYE  0007-German  entry 2: this language has no value.shl\n"
                       "3 findings (3 no-text) in 3 identifiers and 2 languages\n");
}

TEST(CliCheck, JsonHoldsEveryFindingWithItsEntryAndFile)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/no-text", "p");
    // Goes into the expected JSON as it is, without escaping, and so does the project path. The
    // workspace path therefore must not contain a quotation mark or a backslash.
    const std::string german = ValueFile(project, "0007-German").string();
    const Finished run = RunCli({"check", project, "--json", "--language", "0007-German"});
    EXPECT_EQ(run.status, kFindings) << run.err;
    // Builds one object of the findings list. The entry number appears twice, inside the detail
    // text and as a number of its own, and both come from the same argument. No comma follows the
    // object; the caller puts them between objects.
    auto finding = [&](const std::string& identifier, int entry, const std::string& detail) {
        return "    {\n      \"kind\": \"no-text\",\n      \"identifier\": \"" + identifier +
               "\",\n      \"language\": \"0007-German\",\n      \"detail\": \"entry " + std::to_string(entry) + ": " +
               detail + "\",\n      \"entry\": " + std::to_string(entry) + ",\n      \"file\": \"" + german +
               "\"\n    }";
    };
    // Comparing the whole output fixes the order of members and kinds. The 13 kinds of a plain run
    // are listed even at 0, and "untranslated" is absent because only --with asks for it. The
    // reference is named although only German is checked.
    EXPECT_EQ(run.out, "{\n  \"findings\": [\n" + finding("IDS_TITLE", 0, "no text in value.shl") + ",\n" +
                           finding("IDS_HELLO", 1, "no text in value.shl") + ",\n" +
                           finding("IDS_BYE", 2, "the text is empty in value.shl") + "\n  ],\n  \"folder\": \"" +
                           project +
                           "\",\n  \"languages\": [\n    \"0007-German\"\n  ],\n  \"reference\": \"0009-English\",\n"
                           "  \"identifiers\": 3,\n"
                           "  \"counts\": {\n    \"after-gap\": 0,\n    \"listed-twice\": 0,\n    \"no-text\": 3,\n"
                           "    \"unlisted-text\": 0,\n    \"unstorable\": 0,\n    \"mixed-encoding\": 0,\n"
                           "    \"unreadable\": 0,\n    \"placeholders\": 0,\n    \"accelerator\": 0,\n"
                           "    \"blanks\": 0,\n    \"escapes\": 0,\n    \"punctuation\": 0,\n    \"too-long\": 0\n"
                           "  }\n}\n");
}

TEST(CliCheck, JsonOfACleanProjectHasNoFindings)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/clean", "p");
    const Finished run = RunCli({"check", project, "--json", "--language", "0009-English"});
    EXPECT_EQ(run.status, 0) << run.err;
    // An empty list is written as [] on one line, not as brackets on separate lines. The text
    // stops before the folder's path, which differs with the workspace.
    EXPECT_TRUE(run.out.starts_with("{\n  \"findings\": [],\n  \"folder\": ")) << run.out;
    EXPECT_NE(run.out.find("\"identifiers\": 3,"), std::string::npos) << run.out;
}

// The counts name the kinds looked for and no others; the reference is named beside the languages.
TEST(CliCheck, JsonCountsTheKindsChosenAndNamesTheReference)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/translation", "p");
    // --only cuts the kinds down to "accelerator" and --with then adds "untranslated". The
    // placeholders and blanks findings of this fixture therefore drop out, and the counts hold
    // just two keys.
    const Finished run = RunCli({"check", project, "--json", "--only", "accelerator", "--with", "untranslated"});
    EXPECT_EQ(run.status, kFindings) << run.err;
    const std::string german = ValueFile(project, "0007-German").string();
    // The same object as in the JSON test above, with the kind and identifier left to the caller.
    // The detail is inserted as given, so quotation marks in it must already be escaped for JSON.
    const auto finding = [&](const std::string& kind, const std::string& identifier, int entry,
                             const std::string& detail) {
        return "    {\n      \"kind\": \"" + kind + "\",\n      \"identifier\": \"" + identifier +
               "\",\n      \"language\": \"0007-German\",\n      \"detail\": \"entry " + std::to_string(entry) + ": " +
               detail + "\",\n      \"entry\": " + std::to_string(entry) + ",\n      \"file\": \"" + german +
               "\"\n    }";
    };
    // The accelerator text needs three backslashes before each quotation mark: C++ turns them into
    // a backslash and the mark, which is how JSON writes a quotation mark inside a string.
    EXPECT_EQ(run.out, "{\n  \"findings\": [\n" +
                           finding("accelerator", "IDS_NEXT", 0,
                                   "the accelerator \\\"&N\\\" in the reference, no accelerator in the translation") +
                           ",\n" + finding("untranslated", "IDS_BRAND", 2, "the same text as the reference") +
                           "\n  ],\n  \"folder\": \"" + project +
                           "\",\n  \"languages\": [\n    \"0007-German\",\n    \"0009-English\"\n  ],\n"
                           "  \"reference\": \"0009-English\",\n  \"identifiers\": 5,\n"
                           "  \"counts\": {\n    \"accelerator\": 1,\n    \"untranslated\": 1\n  }\n}\n");
}

// Findings meant as they are: named by identifier (in any letter case) and kind, or "*" for all.
TEST(CliCheck, IgnoreFromLeavesOutTheFindingsItNames)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/translation", "p");
    const std::string ignore = ws.Path("intended.txt");
    // Mixes what the file format allows: a comment line, a tab or a blank as separator, CRLF line
    // ends, an empty line and blanks around an entry. The last line names a kind that IDS_NAME has
    // no finding of. Of the fixture's three findings, the first entry removes the accelerator and
    // the second the placeholders, so the blanks finding of IDS_NAME must remain.
    WriteBytes(ignore, "# deliberate differences\r\nIDS_NEXT\taccelerator\r\n\r\n  ids_welcome *  \r\n"
                       "IDS_NAME placeholders\r\n");
    const Finished run = RunCli({"check", project, "--ignore-from", ignore});
    // One finding left over is enough for this status.
    EXPECT_EQ(run.status, kFindings) << run.err;
    EXPECT_EQ(run.out, "blanks          IDS_NAME  0007-German  entry 3: trailing blanks: \" \" in the reference, none "
                       "in the translation, whose line ends in \" \" that the read drops (only quotes keep them)\n"
                       "1 finding (1 blanks) in 5 identifiers and 2 languages\n");
    // Now each of the three findings is named by its own kind or by "*", this time with plain LF
    // line ends, and the status turns to 0.
    WriteBytes(ignore, "IDS_NEXT *\nIDS_WELCOME placeholders\nIDS_NAME blanks\n");
    const Finished clean = RunCli({"check", project, "--ignore-from", ignore});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.out, "No findings in 5 identifiers and 2 languages\n");
}

// Without "0009-English" the comparisons need the reference named; one language, or no kind that
// compares, needs none.
TEST(CliCheck, ProjectWithoutEnglishNeedsTheReferenceNamed)
{
    Workspace ws;
    const std::string project = ws.Fixture("check/translation", "p");
    // Renames the language folder, which is the parent of the value file. The texts stay the same,
    // so the accelerator finding below is the known one with another reference behind it.
    std::filesystem::rename(ValueFile(project, "0009-English").parent_path(),
                            ValueFile(project, "000C-French").parent_path());
    // The command refuses to choose a reference by itself: it ends with 2 before printing any
    // finding, and the message lists the languages to choose from.
    const Finished refused = RunCli({"check", project});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("has no \"0009-English\" to compare the other languages with; name the one to "
                               "compare with --reference LANG (its languages are 0007-German, 000C-French)"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(RunCli({"check", project, "--reference", "000C-French", "--only", "accelerator"}).out,
              "accelerator     IDS_NEXT  0007-German  entry 0: the accelerator \"&N\" in the reference, no "
              "accelerator in the translation\n1 finding (1 accelerator) in 5 identifiers and 2 languages\n");
    // Both kinds look at a text by itself, so the run needs no reference and succeeds with the
    // same two languages that were refused above.
    EXPECT_EQ(RunCli({"check", project, "--only", "no-text,too-long"}).status, 0);
    // Leaves German as the only language, so there is nothing to compare it with. This step has to
    // come last, as the runs above need both folders.
    fs::remove_all(ValueFile(project, "000C-French").parent_path());
    EXPECT_EQ(RunCli({"check", project}).status, 0);
}

// The sample projects are what people try first: they must stay clean.
TEST(CliCheck, SampleProjectsAreClean)
{
    // These runs use the sample folders where they lie and not in a Workspace, so they rely on
    // "check" writing nothing.
    for (const char* sample : {"source-project", "target-project"}) {
        const Finished run = RunCli({"check", std::string(VELLOMAR_SAMPLES) + "/" + sample});
        EXPECT_EQ(run.status, 0) << sample << ": " << run.out << run.err;
        EXPECT_TRUE(run.out.starts_with("No findings in ")) << sample << ": " << run.out;
    }
}

// The samples' only translation findings are their brand names, the same in every language (the
// README lists them).
TEST(CliCheck, SamplesFindOnlyTheirNamesUntranslated)
{
    const std::string samples = VELLOMAR_SAMPLES;
    // Builds one expected line. The two blanks between the columns and the final line break belong
    // to the compared text.
    const auto untranslated = [](const char* identifier, int entry, const char* language) {
        return "untranslated    " + std::string(identifier) + "  " + language + "  entry " + std::to_string(entry) +
               ": the same text as the reference\n";
    };
    // The findings come language by language and, within a language, by entry: entries 0 and 1 for
    // German, then the same two for French. English is the reference and has none, yet it counts
    // among the 3 languages.
    const Finished source = RunCli({"check", samples + "/source-project", "--with", "untranslated"});
    EXPECT_EQ(source.out, untranslated("IDS_PRODUCT_NAME", 0, "0007-German") +
                              untranslated("IDS_COMPANY_NAME", 1, "0007-German") +
                              untranslated("IDS_PRODUCT_NAME", 0, "000C-French") +
                              untranslated("IDS_COMPANY_NAME", 1, "000C-French") +
                              "4 findings (4 untranslated) in 12 identifiers and 3 languages\n");
    // Here only the product name is the same everywhere, which gives one finding for each of the
    // two languages compared.
    const Finished target = RunCli({"check", samples + "/target-project", "--with", "untranslated"});
    EXPECT_EQ(target.out, untranslated("IDS_PRODUCT_NAME", 0, "0007-German") +
                              untranslated("IDS_PRODUCT_NAME", 0, "000C-French") +
                              "2 findings (2 untranslated) in 5 identifiers and 3 languages\n");
}

// One run that must end without a result. Besides "P", the test replaces three more letters with
// paths of its own.
struct Refusal {
    std::vector<std::string> args;  // after "check"; "P" stands for the project
    // In the table, 2 goes with a wrong command line or a wrong line in the ignore file, 3 with a
    // folder or language that cannot be used, and 5 with an ignore file that cannot be read.
    int status;
    // Looked for anywhere in standard error, so a part that identifies the reason is enough.
    std::string message;
};

class CliCheckRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(CliCheckRefusal, SaysWhyOnStandardError)
{
    // The folder and files below are made for each case, whether or not its arguments refer to
    // them, which keeps the table free of setup.
    Workspace ws;
    const std::string project = ws.Fixture("check/clean", "P");
    // A project with a language folder but no Default.shl and no value file. The table expects it
    // to be refused even when that language is named.
    fs::create_directories(ws.Path("empty/String Tables/0009-English"));
    WriteBytes(ws.Path("bad-line.txt"), "IDS_TITLE blanks\nIDS_HELLO\n");
    WriteBytes(ws.Path("bad-kind.txt"), "IDS_TITLE missing\n");
    std::vector<std::string> args{"check"};
    // The table is built before a workspace exists, so it cannot hold these paths. Only a whole
    // argument is replaced: "P" becomes the project folder, while "IDS_TITLE" passes unchanged. A
    // case therefore cannot pass the plain words P, E, B or K to the program.
    for (const std::string& arg : GetParam().args)
        args.push_back(arg == "P"   ? project
                       : arg == "E" ? ws.Path("empty")
                       : arg == "B" ? ws.Path("bad-line.txt")
                       : arg == "K" ? ws.Path("bad-kind.txt")
                                    : arg);
    const Finished run = RunCli(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    // A refusal leaves standard output empty, so a script that reads it never gets half a result.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// "blanks," is refused because the comma leaves an empty name after it. "Blanks" is refused
// because kinds, unlike languages, must match in letter case. The list of kinds in the message
// includes "untranslated", which a plain run does not look for. In the last case --reference is
// the final word, so the missing value is reported although the options before it are valid.
INSTANTIATE_TEST_SUITE_P(
    Errors, CliCheckRefusal,
    testing::Values(Refusal{{}, 2, "\"check\" needs a project folder"},
                    Refusal{{"P", "IDS_TITLE"}, 2, "\"check\" takes one folder"},
                    Refusal{{"P", "--source-language", "x"}, 2, "does not apply to \"check\""},
                    Refusal{{"/no/such/folder"}, 3, "does not exist"},
                    Refusal{{"P", "--language", "0010-Klingon"}, 3, "has no language folder \"0010-Klingon\""},
                    Refusal{{"E"}, 3, "neither"}, Refusal{{"E", "--language", "0009-English"}, 3, "neither"},
                    Refusal{{"P", "--only", "bogus"},
                            2,
                            "--only: unknown kind \"bogus\"; the kinds are after-gap, listed-twice, no-text, "
                            "unlisted-text, unstorable, mixed-encoding, unreadable, placeholders, accelerator, blanks, "
                            "escapes, punctuation, too-long, untranslated"},
                    Refusal{{"P", "--ignore", "blanks,"}, 2, "--ignore: unknown kind \"\""},
                    Refusal{{"P", "--with", "Blanks"}, 2, "--with: unknown kind \"Blanks\""},
                    Refusal{{"P", "--reference", "0010-Klingon"},
                            3,
                            "has no language folder \"0010-Klingon\" to compare the others with; its languages are "
                            "0007-German, 0009-English"},
                    Refusal{
                        {"P", "--ignore-from", "/no/such/file"}, 5, "cannot read the ignore file \"/no/such/file\""},
                    Refusal{{"P", "--ignore-from", "B"}, 2, "line 2 of the ignore file"},
                    Refusal{{"P", "--ignore-from", "K"}, 2, "line 1 of the ignore file"},
                    Refusal{{"P", "--only", "blanks", "--language", "0009-English", "--json", "--reference"},
                            2,
                            "option \"--reference\" needs a value"}));

}  // namespace
}  // namespace cli_test
