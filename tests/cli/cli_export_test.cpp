// vellomar-cli export: the identifiers each --only takes, the files as gettext reads them, -o and
// --all-languages, what is left out and said, and every refusal with its exit status.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_process.h"
#include "cli_workspace.h"
#include "exchange/import_records.h"
#include "exchange/translation_file.h"
#include "tests/exchange/exchange_test_support.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using exchange_test::Unit;

// English is the reference; German (Windows-1252) lacks two texts; French has one.
std::string ShopProject(const Workspace& ws, const std::string& name = "shop")
{
    // IDS_NO_ENGLISH is listed but gets no section here and no text in any language below, so it
    // tests an identifier with neither comment nor reference.
    const std::string project = ws.Path(name);
    WriteBytes(DefaultFile(project), "[Data]\r\nEntry0=IDS_TITLE\r\nEntry1=IDS_HELLO\r\nEntry2=IDS_NO_ENGLISH\r\n"
                                     "Entry3=IDS_FORMULA\r\nEntry4=IDS_BYE\r\n"
                                     "[IDS_TITLE]\r\nComment=Window title\r\n[IDS_HELLO]\r\nComment=Greeting\r\n"
                                     "[IDS_FORMULA]\r\nComment=Looks like a formula\r\n");
    // The first "=" ends the key, so the text of IDS_FORMULA is "=SUM(A1:A2)" with its own equals
    // sign.
    WriteBytes(ValueFile(project, "0009-English"),
               "[Data]\r\nIDS_TITLE=Shop\r\nIDS_HELLO=Hello, \"world\"\r\nIDS_FORMULA==SUM(A1:A2)\r\n"
               "IDS_BYE=Goodbye\r\n");
    // The accented letters are single Windows-1252 bytes, while kHello expects them in UTF-8, so
    // an export has to convert them.
    WriteBytes(ValueFile(project, "0007-German"), "[Data]\r\nIDS_TITLE=Laden\r\nIDS_HELLO=Gr\xFC\xDF dich\r\n");
    WriteBytes(ValueFile(project, "000C-French"), "[Data]\r\nIDS_TITLE=Boutique\r\n");
    return project;
}

std::vector<Unit> UnitsIn(const std::string& bytes)
{
    // No format is passed, so the same helper reads back CSV, XLIFF and PO.
    exchange::TranslationFile file;
    std::string error;
    // EXPECT rather than ASSERT, since gtest's fatal checks need a function returning void. After
    // a failure the units of whatever was read are still returned.
    EXPECT_TRUE(exchange::ReadTranslationFile(bytes, file, &error)) << error << "\n" << bytes;
    return exchange_test::UnitsOf(file);
}

// The fields are identifier, comment, reference text and translation, in the order of the CSV
// columns; the translations are the German ones.
const Unit kTitle{"IDS_TITLE", "Window title", "Shop", "Laden"};
const Unit kHello{"IDS_HELLO", "Greeting", "Hello, \"world\"", "Grüß dich"};
const Unit kNoEnglish{"IDS_NO_ENGLISH", "", "", ""};
const Unit kFormula{"IDS_FORMULA", "Looks like a formula", "=SUM(A1:A2)", ""};
const Unit kBye{"IDS_BYE", "", "Goodbye", ""};

TEST(CliExport, OnlyMissingIsTheDefaultAndAllTakesEveryIdentifier)
{
    Workspace ws;
    const std::string shop = ShopProject(ws);
    const Snapshot before = SnapshotOf(shop);
    // The folder name is given in lower case and still matches; the header below shows it as the
    // folder spells it.
    const Finished missing = RunCli({"export", shop, "--language", "0007-german", "--format", "csv"});
    EXPECT_EQ(missing.status, 0) << missing.err;
    EXPECT_EQ(missing.err, "");
    // German has texts for IDS_TITLE and IDS_HELLO, so the other three of five remain.
    // IDS_NO_ENGLISH is among them: CSV can carry a row with an empty reference.
    EXPECT_EQ(missing.out, "Identifier,Comment,0009-English,0007-German\r\nIDS_NO_ENGLISH,,,\r\n"
                           "IDS_FORMULA,Looks like a formula,=SUM(A1:A2),\r\nIDS_BYE,,Goodbye,\r\n");
    const Finished all = RunCli({"export", shop, "--language", "0007-German", "--format", "xliff", "--only", "all"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(UnitsIn(all.out), (std::vector<Unit>{kTitle, kHello, kNoEnglish, kFormula, kBye}));
    // The language codes come out for the folders 0009-English and 0007-German, and "original" is
    // the project folder's name without its path.
    EXPECT_NE(all.out.find("original=\"shop\" source-language=\"en\" target-language=\"de\""), std::string::npos);
    // Named identifiers go out in entry order, as a copy takes them.
    const Finished named = RunCli(
        {"export", shop, "--language", "0007-German", "--format", "csv", "--only", "all", "IDS_BYE", "ids_title"});
    // IDS_BYE was given first and "ids_title" in lower case; the output has entry order and the
    // listed spelling.
    EXPECT_EQ(UnitsIn(named.out), (std::vector<Unit>{kTitle, {"IDS_BYE", "", "Goodbye", ""}}));
    // Three exports have run by now, and none may have changed the project.
    EXPECT_EQ(SnapshotOf(shop), before);
}

TEST(CliExport, ThePoLeavesOutWhatHasNoReferenceAndPassesMsgfmt)
{
    Workspace ws;
    const std::string shop = ShopProject(ws);
    const Finished po = RunCli(
        {"export", shop, "--language", "0007-German", "--format", "po", "--only", "all", "-o", ws.Path("de.po")});
    EXPECT_EQ(po.status, 0) << po.err;
    // With -o the translations go to the file and standard output gets this summary. Of five
    // identifiers one is left out, which makes 4 units.
    EXPECT_EQ(po.out, "0007-German: 4 units written to \"" + ws.Path("de.po") + "\" (1 left out)\n");
    // The omission is reported on the error stream without changing the status. In a PO file an
    // empty msgid marks the header entry, so such a unit would be taken for the header.
    EXPECT_EQ(po.err, "vellomar-cli: \"IDS_NO_ENGLISH\" is left out of \"" + ws.Path("de.po") +
                          "\": its reference text is empty, and a PO entry's msgid cannot be\n");
    const std::string bytes = ReadBytes(ws.Path("de.po"));
    EXPECT_EQ(UnitsIn(bytes), (std::vector<Unit>{kTitle, kHello, kFormula, kBye}));
    EXPECT_NE(bytes.find("\"X-Vellomar-Folder: 0007-German\\n\""), std::string::npos);
    // Placed after the checks that need no external tool, so those still run where msgfmt is
    // absent.
    if (!exchange_test::FindProgram("msgfmt"))
        GTEST_SKIP() << "msgfmt is not installed (scripts/setup.sh installs it)";
    const exchange_test::ToolRun check =
        exchange_test::RunTool({"msgfmt", "--check-format", "-o", "/dev/null", ws.Path("de.po")});
    EXPECT_EQ(check.status, 0) << check.out;
}

TEST(CliExport, ChangedTakesWhatTheLastImportRecordedAnotherReferenceFor)
{
    Workspace ws;
    const std::string shop = ShopProject(ws);
    exchange::ImportRecords records;
    // The hash equals that of today's English text, so IDS_TITLE counts as unchanged.
    records.Set("IDS_TITLE", exchange::ReferenceHash("Shop"));          // as it is now
    // Today's text is Hello, "world" with quotes, so the hashes differ and IDS_HELLO is exported
    // although it has a German text.
    records.Set("IDS_HELLO", exchange::ReferenceHash("Hello, world"));  // English changed since
    WriteBytes(fs::path(shop) / "String Tables" / ".vellomar-imports" / "0007-German", records.Bytes());
    // A file named after no language folder, to check that it causes a warning and not a failure.
    WriteBytes(fs::path(shop) / "String Tables" / ".vellomar-imports" / "stray", "x");
    const Finished changed =
        RunCli({"export", shop, "--language", "0007-German", "--format", "csv", "--only", "changed"});
    EXPECT_EQ(changed.status, 0) << changed.err;
    // IDS_HELLO is there for its changed reference; the other three have no German text, so
    // "changed" includes what "missing" would take.
    EXPECT_EQ(UnitsIn(changed.out), (std::vector<Unit>{kHello, kNoEnglish, kFormula, kBye}));
    EXPECT_EQ(changed.err, "vellomar-cli: warning: \"" + shop +
                               "/String Tables/.vellomar-imports/stray\" is no import record of ours (no language "
                               "folder has its name, or it is no plain file): ignored\n");
    // The imports folder is never a language.
    const Finished languages = RunCli({"languages", shop});
    // The records lie in a folder beside the language folders, so a plain listing of subfolders
    // would show it as a fourth language.
    EXPECT_EQ(languages.out, "0007-German\n0009-English  (default)\n000C-French\n");
}

TEST(CliExport, EveryLanguageIntoAFolder)
{
    Workspace ws;
    const std::string shop = ShopProject(ws);
    const Finished run = RunCli({"export", shop, "--all-languages", "--format", "xliff", "-o", ws.Path("out")});
    EXPECT_EQ(run.status, 0) << run.err;
    // German lacks 3 of the five texts and French, with only IDS_TITLE, lacks 4. The test never
    // creates the "out" folder, so the export has to.
    EXPECT_EQ(run.out, "0007-German: 3 units written to \"" + ws.Path("out/0007-German.xlf") +
                           "\"\n000C-French: 4 units written to \"" + ws.Path("out/000C-French.xlf") + "\"\n");
    EXPECT_FALSE(fs::exists(ws.Path("out/0009-English.xlf")));  // the reference is no translation
    const std::string french = ReadBytes(ws.Path("out/000C-French.xlf"));
    EXPECT_NE(french.find("target-language=\"fr\""), std::string::npos);
    EXPECT_NE(french.find("vellomar:target-folder=\"000C-French\""), std::string::npos);
    // Again into the same folder: the files are replaced whole.
    WriteBytes(ws.Path("out/0007-German.xlf"), std::string(100000, 'x'));
    // The old file is far longer than the new one, so writing over its start without truncating
    // would leave a tail of x that the check below would meet.
    EXPECT_EQ(RunCli({"export", shop, "--all-languages", "--format", "xliff", "-o", ws.Path("out")}).status, 0);
    EXPECT_EQ(UnitsIn(ReadBytes(ws.Path("out/0007-German.xlf"))).size(), 3u);
}

TEST(CliExport, ASpreadsheetFileWithAByteOrderMark)
{
    Workspace ws;
    const std::string shop = ShopProject(ws);
    const Finished run = RunCli({"export", shop, "--language", "000C-French", "--format", "csv", "--bom"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The three mark bytes must come before the header, at the very start of the output. "I" is no
    // hex digit, so it ends the \xBF escape.
    EXPECT_TRUE(run.out.starts_with("\xEF\xBB\xBFIdentifier,Comment,0009-English,000C-French\r\n")) << run.out;
}

TEST(CliExport, RefusalsSayWhyWithTheirStatus)
{
    Workspace ws;
    const std::string shop = ShopProject(ws);
    const std::string noEnglish = ws.Path("no-english");
    WriteBytes(DefaultFile(noEnglish), "[Data]\r\nEntry0=IDS_A\r\n");
    WriteBytes(ValueFile(noEnglish, "0007-German"), "[Data]\r\nIDS_A=A\r\n");
    // A language file with no texts: French exists as a target, and the last export of this test
    // reports IDS_A as missing in it.
    WriteBytes(ValueFile(noEnglish, "000C-French"), "[Data]\r\n");
    const std::string noReferenceTexts = ws.Path("no-texts");
    WriteBytes(DefaultFile(noReferenceTexts), "[Data]\r\nEntry0=IDS_A\r\n");
    WriteBytes(ValueFile(noReferenceTexts, "0007-German"), "[Data]\r\n");
    // The reference folder exists but has no value file. Without this line the case would be
    // refused for a missing language instead of reaching status 5.
    fs::create_directories(fs::path(noReferenceTexts) / "String Tables" / "0009-English");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;  // a part of the message
    };
    // The statuses separate the causes: 2 for arguments that do not fit together or name no
    // reference, 3 for a missing language folder, 4 for an unknown identifier, 5 for a reference
    // without texts, 6 for an output that cannot be written. In the last case the parent folder of
    // de.po does not exist, and a single-file export does not create it.
    const std::vector<Case> cases{
        {{"export", shop, "--language", "0007-German"}, 2, "\"export\" needs --format xliff, po or csv"},
        {{"export", shop, "--language", "0007-German", "--format", "docx"}, 2, "unknown format \"docx\""},
        {{"export", shop, "--format", "po"}, 2, "needs the language to export"},
        {{"export", shop, "--all-languages", "--format", "po"}, 2, "give the folder for them with -o DIR"},
        {{"export", shop, "--language", "0007-German", "--format", "po", "--only", "new"}, 2, "unknown --only \"new\""},
        {{"export", shop, "--language", "0007-German", "--format", "po", "--bom"}, 2, "--bom is for --format csv"},
        {{"export", shop, "--language", "0009-English", "--format", "po"}, 2, "\"0009-English\" is the reference"},
        {{"export", noEnglish, "--language", "0007-German", "--format", "po"},
         2,
         "has no \"0009-English\" to translate from; name the reference language with --reference LANG (its "
         "languages are 0007-German, 000C-French)"},
        {{"export", shop, "--language", "0007-German", "--format", "po", "--reference", "0010-Italian"},
         3,
         "has no language folder \"0010-Italian\" to translate from"},
        {{"export", shop, "--language", "0010-Italian", "--format", "po"},
         3,
         "has no language folder \"0010-Italian\""},
        {{"export", shop, "--language", "0007-German", "--format", "po", "IDS_NONE"}, 4, "IDS_NONE"},
        {{"export", noReferenceTexts, "--language", "0007-German", "--format", "po"},
         5,
         "0009-English/value.shl\" does not exist: the reference language has no texts"},
        {{"export", shop, "--language", "0007-German", "--format", "po", "-o", ws.Path("missing/de.po")},
         6,
         "cannot write \"" + ws.Path("missing/de.po") + "\""},
    };
    for (const auto& c : cases) {
        const Finished run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.error << "\n" << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // A refusal must print nothing on standard output, so a caller redirecting it never gets
        // half a file.
        EXPECT_EQ(run.out, "") << c.error;
    }
    // With --reference, a project without English exports.
    const Finished french =
        RunCli({"export", noEnglish, "--language", "000C-French", "--reference", "0007-german", "--format", "csv"});
    EXPECT_EQ(french.status, 0) << french.err;
    // German now fills the reference column: "A" is its text for IDS_A, and the French column is
    // empty.
    EXPECT_EQ(french.out, "Identifier,Comment,0007-German,000C-French\r\nIDS_A,,A,\r\n");
}

}  // namespace
}  // namespace cli_test
