// vellomar-cli import: a round trip through each format gives the edited texts byte for byte in
// value.shl; the modes; what is left out and why; several files in one transaction; bad files and
// refusals changing nothing; the records an export of the changed texts reads; and a file made by
// Translate Toolkit's po2xliff importing as ours does.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/json_output.h"
#include "cli_process.h"
#include "cli_workspace.h"
#include "profile/text_encoding.h"
#include "tests/exchange/exchange_test_support.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// The table that lists the identifiers, and the order of its Entry lines matters to the expected
// files: IDS_HELLO comes before IDS_BYE, so imported texts are expected in that order. IDS_BYE has
// no comment, which is why its Comment field is empty in the CSV rows below.
const std::string kDefault = "[Data]\r\nEntry0=IDS_TITLE\r\nEntry1=IDS_HELLO\r\nEntry2=IDS_BYE\r\n"
                             "[IDS_TITLE]\r\nComment=Window title\r\n[IDS_HELLO]\r\nComment=Greeting\r\n";
// The bytes FC and DF are ü and ß in Windows-1252. The text ends with a line break, so a test can
// write what is expected after IDS_BYE is added as kGerman plus one more line.
const std::string kGerman = "[Data]\r\nIDS_TITLE=Laden\r\nIDS_HELLO=Gr\xFC\xDF dich\r\n";

// English (the reference), German in Windows-1252 lacking IDS_BYE, French lacking all but one.
std::string Project(const Workspace& ws, const std::string& name = "shop")
{
    const std::string project = ws.Path(name);
    WriteBytes(DefaultFile(project), kDefault);
    WriteBytes(ValueFile(project, "0009-English"),
               "[Data]\r\nIDS_TITLE=Shop\r\nIDS_HELLO=Hello\r\nIDS_BYE=Goodbye\r\n");
    WriteBytes(ValueFile(project, "0007-German"), kGerman);
    // French lacks both IDS_HELLO and IDS_BYE, so one import can add two texts to it and show the
    // order they are written in.
    WriteBytes(ValueFile(project, "000C-French"), "[Data]\r\nIDS_TITLE=Boutique\r\n");
    return project;
}

// Replaces the first occurrence only, so `from` has to hold enough context, such as the msgid line
// before an empty msgstr, to pick out one place.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    // A test that edits an export would prove nothing if the edit found no place, so that counts
    // as a failure and shows the text searched. It has to be EXPECT, because ASSERT returns from
    // the function without a value and this one returns a string. The text then goes back
    // unchanged.
    EXPECT_NE(at, std::string::npos) << from << "\n" << text;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Reads what an import recorded for one language: a file named like the language folder, in a
// hidden folder beside the tables.
std::string Records(const std::string& project, const std::string& language)
{
    return ReadBytes(fs::path(project) / "String Tables" / ".vellomar-imports" / language);
}

// The format serves both as the --format value and as the extension of the exported file. The
// replacements are applied in order, each to the result of the one before, and must match the
// exported bytes exactly, indentation and line ends included.
struct Edit {
    std::string format;
    std::vector<std::pair<std::string, std::string>> replacements;  // as a translator's tool would
};

// Every format: export German, change one text and give the missing one, import with overwrite.
TEST(CliImport, ARoundTripGivesTheEditedTextsByteForByte)
{
    // The same two edits in each format's own quoting, so one expected value.shl serves all three.
    // The text Tschüß, "Welt" has its quotes escaped by backslashes in PO, left plain in XLIFF and
    // doubled in CSV, where the whole field is quoted as well. The XLIFF edit also moves the state
    // from needs-translation to translated, as a translator's tool does.
    const std::vector<Edit> edits{
        {"po",
         {{"msgid \"Shop\"\nmsgstr \"Laden\"", "msgid \"Shop\"\nmsgstr \"Geschäft\""},
          {"msgid \"Goodbye\"\nmsgstr \"\"", "msgid \"Goodbye\"\nmsgstr \"Tschüß, \\\"Welt\\\"\""}}},
        {"xliff",
         {{">Laden<", ">Geschäft<"},
          {"<source>Goodbye</source>\n        <target state=\"needs-translation\"></target>",
           "<source>Goodbye</source>\n        <target state=\"translated\">Tschüß, \"Welt\"</target>"}}},
        {"csv",
         {{",Shop,Laden\r\n", ",Shop,Geschäft\r\n"}, {",Goodbye,\r\n", ",Goodbye,\"Tschüß, \"\"Welt\"\"\"\r\n"}}},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.format);
        // A new workspace for each format, so that every import starts from the untouched German
        // file and not from the result of the format before.
        Workspace ws;
        const std::string shop = Project(ws);
        const std::string file = ws.Path("de." + edit.format);
        // Needs --only all: by default the export takes just the texts the language lacks, and
        // then there would be no "Laden" to edit.
        ASSERT_EQ(
            RunCli({"export", shop, "--language", "0007-German", "--format", edit.format, "--only", "all", "-o", file})
                .status,
            0);
        std::string bytes = ReadBytes(file);
        for (const auto& [from, to] : edit.replacements)
            bytes = Replaced(bytes, from, to);
        WriteBytes(file, bytes);
        const Finished run = RunCli({"import", shop, file, "--mode", "overwrite"});
        EXPECT_EQ(run.status, 0) << run.err;
        // IDS_HELLO was exported and came back unedited, so its bytes must not change. The literal
        // is split after \xE4 because the next letter, f, is a hexadecimal digit and would be read
        // as part of the escape.
        EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")),
                  "[Data]\r\nIDS_TITLE=Gesch\xE4"
                  "ft\r\nIDS_HELLO=Gr\xFC\xDF dich\r\nIDS_BYE=Tsch\xFC\xDF, \"Welt\"\r\n");
        EXPECT_EQ(ReadBytes(DefaultFile(shop)), kDefault);  // never an entry, never a comment
        EXPECT_NE(run.out.find("overwritten  IDS_TITLE\n    0007-German: overwritten\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("added        IDS_BYE\n    0007-German: added\n"), std::string::npos) << run.out;
        // Three units came back: IDS_BYE was missing and is added, IDS_TITLE differs and is
        // overwritten, IDS_HELLO is the same and counts as unchanged.
        EXPECT_NE(run.out.find("1 added, 1 overwritten, 0 skipped, 0 kept, 1 unchanged\n"), std::string::npos)
            << run.out;
        // The records name what the language now holds, and keep version control out.
        EXPECT_NE(Records(shop, "0007-German").find(" IDS_BYE\n"), std::string::npos);
        EXPECT_EQ(ReadBytes(fs::path(shop) / "String Tables" / ".vellomar-imports" / ".gitignore"), "*\n");
    }
}

TEST(CliImport, TheModesAndWhatIsLeftOut)
{
    Workspace ws;
    const std::string shop = Project(ws);
    const std::string po = ws.Path("de.po");
    // X-Vellomar-Folder names the target folder, so the runs below need no --language. The header
    // takes five lines with its blank one, and the line numbers expected in the report are counted
    // from there.
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                               "\"X-Vellomar-Folder: 0007-German\\n\"\n\n";
    WriteBytes(po, header + "msgctxt \"IDS_TITLE\"\nmsgid \"Shop\"\nmsgstr \"Geschäft\"\n\n"  // differs
                            "msgctxt \"IDS_BYE\"\nmsgid \"Goodbye\"\nmsgstr \"Tschüß\"\n\n"   // missing
                            "#, fuzzy\nmsgctxt \"IDS_HELLO\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n\n"
                            "msgctxt \"IDS_GONE\"\nmsgid \"Gone\"\nmsgstr \"Weg\"\n");
    const Snapshot before = SnapshotOf(shop);

    // Skip: the missing text comes in, the one the language has stays.
    const Finished dry = RunCli({"import", shop, po, "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // Compares the whole project, so a dry run may leave no records and nothing for undo either.
    EXPECT_EQ(SnapshotOf(shop), before);
    EXPECT_NE(dry.out.find("Dry run, nothing written"), std::string::npos) << dry.out;
    // Without --mode the import skips: a text the language already has stays, even when the file
    // gives another one.
    const Finished skip = RunCli({"import", shop, po});
    EXPECT_EQ(skip.status, 0) << skip.err;
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), kGerman + "IDS_BYE=Tsch\xFC\xDF\r\n");
    EXPECT_NE(skip.out.find("skipped  IDS_TITLE\n    0007-German: kept\n"), std::string::npos) << skip.out;
    // The line reported is that of msgctxt, not of the "#, fuzzy" comment above it: header 1 to 5,
    // IDS_TITLE from 6, IDS_BYE from 10, the fuzzy mark on 14, IDS_HELLO on 15, and so IDS_GONE on
    // 19.
    EXPECT_NE(skip.out.find("left out: fuzzy or not translated  IDS_HELLO  (\"" + po + "\", line 15)\n"),
              std::string::npos)
        << skip.out;
    EXPECT_NE(skip.out.find("left out: not in the project  IDS_GONE  (\"" + po + "\", line 19)\n"), std::string::npos)
        << skip.out;
    // The counts describe the file before the mode is applied: IDS_TITLE is one of the 2 to import
    // although this run then keeps the German text. The parts add up to the 4 units: 2 + 1 + 0 + 1
    // + 0.
    EXPECT_NE(skip.out.find("\"" + po +
                            "\" (0007-German, PO): 4 units: 2 to import, 1 not in the project, 0 empty, 1 "
                            "fuzzy or not translated, 0 reference changed since export\n"),
              std::string::npos)
        << skip.out;
    EXPECT_EQ(ReadBytes(DefaultFile(shop)), kDefault);

    // Ask: the differing one is asked about, answered no, then yes.
    const Finished keep = RunCli({"import", shop, po, "--mode", "ask"}, "n\n");
    // One answer is enough for each of these runs. IDS_BYE came in with the run before and no
    // longer differs, the fuzzy IDS_HELLO is left out before any question, and only IDS_TITLE
    // remains.
    EXPECT_EQ(keep.status, 0) << keep.err;
    EXPECT_NE(keep.err.find("\"IDS_TITLE\" is in the target with another text."), std::string::npos) << keep.err;
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), kGerman + "IDS_BYE=Tsch\xFC\xDF\r\n");
    // Quitting has a status of its own, 8, unlike answering no, which ends with 0. IDS_TITLE still
    // differs afterwards, so the next run asks about it again.
    const Finished quit = RunCli({"import", shop, po, "--mode", "ask"}, "q\n");
    EXPECT_EQ(quit.status, 8);
    const Finished yes = RunCli({"import", shop, po, "--mode", "ask"}, "y\n");
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), "[Data]\r\nIDS_TITLE=Gesch\xE4"
                                                         "ft\r\nIDS_HELLO=Gr\xFC\xDF dich\r\nIDS_BYE=Tsch\xFC\xDF\r\n");
}

TEST(CliImport, AChangedReferenceLeavesTheTranslationOutAndExportFindsItChanged)
{
    Workspace ws;
    const std::string shop = Project(ws);
    const std::string csv = ws.Path("de.csv");
    // The 0009-English column holds the reference text each translation was made from. For
    // IDS_HELLO it says "Hello there" while the project says "Hello", so that row is left out even
    // in overwrite mode; IDS_BYE matches and is imported.
    WriteBytes(csv, "Identifier,Comment,0009-English,0007-German\r\nIDS_BYE,,Goodbye,Tschüß\r\n"
                    "IDS_HELLO,,Hello there,Hallo da\r\n");
    const Finished run = RunCli({"import", shop, csv, "--mode", "overwrite"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("left out: reference changed since export  IDS_HELLO  (\"" + csv + "\", line 3)"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), kGerman + "IDS_BYE=Tsch\xFC\xDF\r\n");

    // Nothing has changed since: every German text stands for today's English.
    const Finished same = RunCli({"export", shop, "--language", "0007-German", "--format", "csv", "--only", "changed"});
    EXPECT_EQ(same.out, "Identifier,Comment,0009-English,0007-German\r\n");
    // The English text changes after the import: export --only changed takes IDS_BYE again.
    WriteBytes(ValueFile(shop, "0009-English"), "[Data]\r\nIDS_TITLE=Shop\r\nIDS_HELLO=Hello\r\nIDS_BYE=Bye now\r\n");
    const Finished changed =
        RunCli({"export", shop, "--language", "0007-German", "--format", "csv", "--only", "changed"});
    EXPECT_EQ(changed.status, 0) << changed.err;
    // The row pairs the new English text with the German one made from the old. IDS_TITLE and
    // IDS_HELLO do not appear because their English is still the same.
    EXPECT_EQ(changed.out, "Identifier,Comment,0009-English,0007-German\r\nIDS_BYE,,Bye now,Tschüß\r\n");
    // Without --only the export looks for texts the language lacks. German now has all three, so
    // just the header comes out, although IDS_BYE is out of date.
    const Finished missing = RunCli({"export", shop, "--language", "0007-German", "--format", "csv"});
    EXPECT_EQ(missing.out, "Identifier,Comment,0009-English,0007-German\r\n");
}

TEST(CliImport, SeveralFilesAreOneTransaction)
{
    Workspace ws;
    const std::string shop = Project(ws);
    const std::string po = ws.Path("de.po");
    const std::string csv = ws.Path("fr.csv");
    // Neither this file nor the French one gives a folder name: de_DE and fr are language tags,
    // and each has to lead to the one folder of that language.
    WriteBytes(po, "msgid \"\"\nmsgstr \"\"\n\"Language: de_DE\\n\"\n\nmsgctxt \"IDS_BYE\"\nmsgid \"Goodbye\"\n"
                   "msgstr \"Tschüß\"\n");
    WriteBytes(csv, "Identifier,Comment,0009-English,fr\r\nIDS_BYE,,Goodbye,Au revoir\r\nIDS_HELLO,,Hello,Bonjour\r\n");
    // French is written in Windows-1252, which has no "日": nothing at all is written.
    WriteBytes(ws.Path("bad.csv"), "Identifier,Comment,0009-English,000C-French\r\nIDS_BYE,,Goodbye,\xE6\x97\xA5\r\n");
    const Snapshot before = SnapshotOf(shop);
    // The German file comes first and is good by itself, so the snapshot below shows that a later
    // file's failure holds back the earlier one too.
    const Finished refused = RunCli({"import", shop, po, ws.Path("bad.csv")});
    EXPECT_EQ(refused.status, 6) << refused.err;
    EXPECT_NE(refused.err.find("000C-French/value.shl"), std::string::npos) << refused.err;
    // The message gives the character as a code point: the UTF-8 bytes E6 97 A5 in the file decode
    // to U+65E5.
    EXPECT_NE(refused.err.find("U+65E5"), std::string::npos) << refused.err;
    EXPECT_EQ(SnapshotOf(shop), before);

    const Finished both = RunCli({"import", shop, po, csv});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), kGerman + "IDS_BYE=Tsch\xFC\xDF\r\n");
    // The CSV gives IDS_BYE before IDS_HELLO, but the texts are written in the order of the
    // table's entries.
    EXPECT_EQ(ReadBytes(ValueFile(shop, "000C-French")),
              "[Data]\r\nIDS_TITLE=Boutique\r\nIDS_HELLO=Bonjour\r\nIDS_BYE=Au revoir\r\n");
    // The report joins the files by identifier: IDS_HELLO is in the French file only, so German
    // shows none beside the French "added".
    EXPECT_NE(both.out.find("IDS_HELLO\n    0007-German: none (no text in the source)\n    000C-French: added\n"),
              std::string::npos)
        << both.out;
}

// An import that writes is kept for undo like a copy, naming its files; one that changes nothing
// keeps nothing; the undo puts the texts and the records back byte for byte.
TEST(CliImport, AnImportIsUndoneLikeACopy)
{
    Workspace ws;
    const std::string shop = Project(ws);
    const std::string po = ws.Path("de.po");
    const std::string csv = ws.Path("fr.csv");
    WriteBytes(po,
               "msgid \"\"\nmsgstr \"\"\n\"X-Vellomar-Folder: 0007-German\\n\"\n\nmsgctxt \"IDS_TITLE\"\n"
               "msgid \"Shop\"\nmsgstr \"Geschäft\"\n\nmsgctxt \"IDS_BYE\"\nmsgid \"Goodbye\"\nmsgstr \"Tschüß\"\n");
    WriteBytes(csv, "Identifier,Comment,0009-English,000C-French\r\nIDS_HELLO,,Hello,Bonjour\r\n");
    const Snapshot before = SnapshotOf(shop);
    const Finished run = RunCli({"import", shop, po, csv, "--mode", "overwrite"});
    ASSERT_EQ(run.status, 0) << run.err;
    // ProjectFilesOf leaves out what is kept for undo. SnapshotOf would take that in and could not
    // be compared with the project after the undo.
    const Snapshot imported = ProjectFilesOf(shop);
    ASSERT_NE(imported, before);
    // The same files again: every text is already there, so the run succeeds and changes nothing.
    // It must not become a second item in the history, or the undo below would take back the wrong
    // one.
    EXPECT_EQ(RunCli({"import", shop, po, csv, "--mode", "overwrite"}).status, 0);
    EXPECT_EQ(ProjectFilesOf(shop), imported);

    Finished history = RunCli({"history", shop, "--json"});
    ASSERT_EQ(history.status, 0) << history.err;
    const cli::Json copies = cli::Json::parse(history.out)["copies"];
    ASSERT_EQ(copies.size(), 1u) << "an import that changed nothing was kept";
    EXPECT_EQ(copies[0]["source"]["kind"], "file");
    EXPECT_EQ(copies[0]["source"]["paths"], cli::Json::array({po, csv}));
    // Counts identifiers, not replaced texts. Only IDS_TITLE had an earlier text; IDS_HELLO was
    // new to French and IDS_BYE new to German, yet the history and the undo call all three
    // overwritten.
    EXPECT_EQ(copies[0]["overwritten"], 3);
    history = RunCli({"history", shop});
    EXPECT_NE(history.out.find("from the files \"" + po + "\" and \"" + csv + "\"  0007-German, 000C-French  "),
              std::string::npos)
        << history.out;

    const Finished undo = RunCli({"undo", shop});
    EXPECT_EQ(undo.status, 0) << undo.err;
    // Files that existed before the import are put back, while the records and their .gitignore,
    // which the import created, are removed.
    EXPECT_NE(undo.out.find(": IDS_TITLE overwritten, IDS_HELLO overwritten, IDS_BYE overwritten; "
                            "0007-German/value.shl and 000C-French/value.shl put back; .vellomar-imports/.gitignore, "
                            ".vellomar-imports/0007-German and .vellomar-imports/000C-French removed\n"),
              std::string::npos)
        << undo.out;
    EXPECT_EQ(ProjectFilesOf(shop), before);
    // The one import kept has been undone, so there is nothing left to undo, which has the status
    // 15.
    EXPECT_EQ(RunCli({"undo", shop}).status, 15);
}

TEST(CliImport, NoUndoKeepsNothing)
{
    Workspace ws;
    const std::string shop = Project(ws);
    const std::string csv = ws.Path("de.csv");
    WriteBytes(csv, "Identifier,Comment,0009-English,0007-German\r\nIDS_BYE,,Goodbye,Tschüß\r\n");
    const Finished run = RunCli({"import", shop, csv, "--no-undo"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), kGerman + "IDS_BYE=Tsch\xFC\xDF\r\n");
    // SnapshotOf takes in the undo data and ProjectFilesOf does not, so the two are equal only
    // when none was kept.
    EXPECT_EQ(SnapshotOf(shop), ProjectFilesOf(shop)) << "something was kept for undo";
    const Finished undo = RunCli({"undo", shop});
    EXPECT_EQ(undo.status, 15) << undo.err;
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), kGerman + "IDS_BYE=Tsch\xFC\xDF\r\n");
}

TEST(CliImport, AUnicodeFileGetsTheTextsInItsOwnEncoding)
{
    Workspace ws;
    const std::string shop = Project(ws);
    // Replaces the Windows-1252 file from Project with a UTF-16 one. The import has to find the
    // encoding in the file itself and write it back the same way, which also makes room for the
    // Japanese text that Windows-1252 would refuse.
    WriteBytes(ValueFile(shop, "0007-German"),
               profile::EncodeFile(profile::Encoding::Utf16Le, "[Data]\r\nIDS_TITLE=Laden\r\n", ""));
    const std::string xliff = ws.Path("de.xlf");
    WriteBytes(xliff, "<xliff version='1.2' xmlns='urn:oasis:names:tc:xliff:document:1.2'><file original='shop' "
                      "source-language='en' target-language='de-DE' datatype='plaintext'><body>"
                      "<trans-unit id='IDS_BYE'><source>Goodbye</source><target>日本 &amp; Tschüß</target></trans-unit>"
                      "</body></file></xliff>");
    const Finished run = RunCli({"import", shop, xliff});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        ReadBytes(ValueFile(shop, "0007-German")),
        profile::EncodeFile(profile::Encoding::Utf16Le, "[Data]\r\nIDS_TITLE=Laden\r\nIDS_BYE=日本 & Tschüß\r\n", ""));
}

TEST(CliImport, BadFilesAndRefusalsChangeNothing)
{
    Workspace ws;
    const std::string shop = Project(ws);
    // Two folders share the language German here, so the tag "de" cannot decide between them,
    // while in `shop` it can.
    const std::string twoGermans = ws.Path("two-germans");
    WriteBytes(DefaultFile(twoGermans), kDefault);
    WriteBytes(ValueFile(twoGermans, "0009-English"), "[Data]\r\nIDS_BYE=Goodbye\r\n");
    WriteBytes(ValueFile(twoGermans, "0407-German"), "[Data]\r\n");
    WriteBytes(ValueFile(twoGermans, "0807-German"), "[Data]\r\n");
    // Writes a file and returns its path, so that a case can hold its file's bytes in its argument
    // list. The files are all written while `cases` is built, before the first snapshot is taken.
    const auto file = [&](const std::string& name, const std::string& bytes) {
        WriteBytes(ws.Path(name), bytes);
        return ws.Path(name);
    };
    const std::string good =
        file("good.csv", "Identifier,Comment,0009-English,0007-German\r\nIDS_BYE,,Goodbye,Tschüß\r\n");
    const std::string tagged = file("tagged.csv", "Identifier,Comment,en,de\r\nIDS_BYE,,Goodbye,Tschüß\r\n");
    // args[1] has to be the project folder, because the loop takes its snapshots there. The error
    // is a part of the message, not the whole of it.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"import", shop, file("cut.xlf", "<xliff>\n<file>\n</xliff>")},
         5,
         "cut.xlf\": line 3, column 3: not well-formed XML"},
        {{"import", shop, file("twice.csv", "Identifier,Comment,a,0007-German\r\nIDS_BYE,,x,y\r\nids_bye,,x,z\r\n")},
         5,
         "twice.csv\": line 3: the identifier \"ids_bye\" is given twice (first at line 2)"},
        {{"import", shop, file("short.csv", "Identifier,Comment,a,0007-German\r\nIDS_BYE,,x\r\n")},
         5,
         "short.csv\": line 2: the row has 3 fields where the header has 4"},
        {{"import", shop,
          file("break.po", "msgid \"\"\nmsgstr \"X-Vellomar-Folder: 0007-German\\n\"\n\nmsgctxt "
                           "\"IDS_BYE\"\nmsgid \"Goodbye\"\nmsgstr \"two\\nlines\"\n")},
         5,
         "break.po\": line 4: the translation of \"IDS_BYE\" holds a line break"},
        {{"import", shop, ws.Path("missing.po")}, 5, "missing.po\": it does not exist"},
        {{"import", shop}, 2, "needs the translation files"},
        {{"import", shop, good, "--mode", "maybe"}, 2, "unknown mode"},
        {{"import", shop, good, good}, 2, "are both for \"0007-German\""},
        {{"import", shop, file("en.csv", "Identifier,Comment,0009-English,0009-English\r\n")},
         2,
         "the reference language the translations are made from"},
        {{"import", shop, file("nolang.csv", "Identifier,Comment,,\r\n")}, 2, "names no language"},
        {{"import", shop, file("it.csv", "Identifier,Comment,en,it\r\n")}, 3, "is for \"it\", which"},
        {{"import", shop, good, "--language", "0010-Italian"}, 3, "has no language folder \"0010-Italian\""},
        {{"import", twoGermans, tagged}, 2, "names more than one folder"},
    };
    for (const auto& c : cases) {
        const Snapshot before = SnapshotOf(c.args[1]);
        const Finished run = RunCli(c.args);
        EXPECT_EQ(run.status, c.status) << c.error << "\n" << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.error;
        EXPECT_EQ(SnapshotOf(c.args[1]), before) << c.error;
    }
    // A tag finds its folder where one folder has the language; --language names one of two.
    EXPECT_EQ(RunCli({"import", shop, tagged}).status, 0);
    // Shows that tagged.csv is good by itself, so its refusal above came from the two German
    // folders.
    EXPECT_EQ(ReadBytes(ValueFile(shop, "0007-German")), kGerman + "IDS_BYE=Tsch\xFC\xDF\r\n");
    const Finished chosen = RunCli({"import", twoGermans, tagged, "--language", "0807-German"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(ReadBytes(ValueFile(twoGermans, "0807-German")), "[Data]\r\nIDS_BYE=Tsch\xFC\xDF\r\n");
}

TEST(CliImport, AFileMadeByPo2xliffImportsAsOursDoes)
{
    if (!exchange_test::FindProgram("po2xliff"))
        GTEST_SKIP() << "po2xliff is not installed (scripts/setup.sh installs it)";
    Workspace ws;
    // Two equal projects, one for each file, so that the second import does not find the texts of
    // the first already there.
    const std::string fromPo = Project(ws, "from-po");
    const std::string fromXliff = Project(ws, "from-xliff");
    const std::string po = ws.Path("de.po");
    ASSERT_EQ(
        RunCli({"export", fromPo, "--language", "0007-German", "--format", "po", "--only", "all", "-o", po}).status, 0);
    std::string bytes =
        Replaced(ReadBytes(po), "msgid \"Goodbye\"\nmsgstr \"\"", "msgid \"Goodbye\"\nmsgstr \"Tschüß\"");
    bytes = Replaced(bytes, "msgstr \"Laden\"", "msgstr \"Geschäft\"");
    WriteBytes(po, bytes);
    const exchange_test::ToolRun converted =
        exchange_test::RunTool({"po2xliff", "--progress=none", po, ws.Path("de.xlf")});
    ASSERT_EQ(converted.status, 0) << converted.out;

    const Finished ours = RunCli({"import", fromPo, po, "--mode", "overwrite"});
    const Finished theirs = RunCli({"import", fromXliff, ws.Path("de.xlf"), "--mode", "overwrite"});
    EXPECT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(theirs.status, 0) << theirs.err;
    EXPECT_EQ(ReadBytes(ValueFile(fromXliff, "0007-German")), ReadBytes(ValueFile(fromPo, "0007-German")));
    // Comparing the two projects is not enough, since they would also agree if neither import had
    // written anything. This fixes the result itself.
    EXPECT_EQ(ReadBytes(ValueFile(fromPo, "0007-German")),
              "[Data]\r\nIDS_TITLE=Gesch\xE4"
              "ft\r\nIDS_HELLO=Gr\xFC\xDF dich\r\nIDS_BYE=Tsch\xFC\xDF\r\n");
    // The projects have different paths and the files different formats, so the records must
    // depend on neither.
    EXPECT_EQ(Records(fromXliff, "0007-German"), Records(fromPo, "0007-German"));
}

}  // namespace
}  // namespace cli_test
