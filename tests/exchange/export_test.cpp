// The export of one language: which identifiers a file gets (--only missing, changed, all), their
// texts turned into UTF-8 whatever the files' encodings, repeats once, and the import records it
// reads as the untrusted files they are.
#include <gtest/gtest.h>

#include "exchange/import_plan.h"
#include "exchange/import_records.h"
#include "exchange/language_tags.h"
#include "exchange/project_export.h"
#include "exchange/translation_file.h"
#include "profile/text_encoding.h"
#include "store/string_tables.h"
#include "tests/exchange/exchange_test_support.h"
#include "tests/support/temp_dir.h"

namespace exchange_test {
namespace {

namespace fs = std::filesystem;
using namespace store;
using exchange::ExportOnly;
using exchange::Format;
using testing_support::WriteBytes;

// A project with English (UTF-16) as the reference and German (8-bit, Windows-1252).
class ExportProject {
public:
    // Sets up one case of each kind the export must tell apart: IDS_A and IDS_C have German text,
    // IDS_B and IDS_D have none, and ids_a lists IDS_A a second time.
    ExportProject()
    {
        const fs::path tables = m_dir.path() / "String Tables";
        // IDS_C has no section of its own and IDS_D has an empty Comment; both are expected to
        // export with an empty comment. The \xE9 is a single 8-bit byte that must reach the export
        // as UTF-8.
        WriteBytes(tables / "Default.shl",
                   "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\nEntry2=IDS_C\r\nEntry3=ids_a\r\nEntry4=IDS_D\r\n"
                   "[IDS_A]\r\nComment=First\r\n[IDS_B]\r\nComment=Caf\xE9\r\n[IDS_D]\r\nComment=\r\n");
        // The text is given here in UTF-8 and stored as UTF-16, so the euro sign has to survive a
        // change of encoding on its way into the exported file.
        WriteBytes(tables / "0009-English" / "value.shl",
                   profile::EncodeFile(
                       profile::Encoding::Utf16Le,
                       "[Data]\r\nIDS_A=Size\r\nIDS_B=Coffee \xE2\x82\xAC\r\nIDS_C=Third\r\nIDS_D=Fourth\r\n", ""));
        // The e is spelled \x65 because a plain e right after \xDF would be taken as one more hex
        // digit of that escape.
        WriteBytes(tables / "0007-German" / "value.shl", "[Data]\r\nIDS_A=Gr\xF6\xDF\x65\r\nIDS_C=Dritte\r\n");
    }

    std::string tablesFolder() const { return (m_dir.path() / "String Tables").string() + "/"; }
    const fs::path& dir() const { return m_dir.path(); }

    // The CSV export of German, its rows after the header.
    std::vector<Unit> Export(ExportOnly only, const exchange::ImportRecords* records = nullptr,
                             exchange::ExportResult* result = nullptr) const
    {
        // The export goes through the CSV writer into a string and is then read back, so callers
        // compare units and need not know the CSV bytes.
        TableFile defaultFile;
        TableFile reference;
        TableFile german;
        // These are EXPECT and not ASSERT because a fatal GoogleTest assertion returns without a
        // value, which a function returning a vector cannot do.
        EXPECT_TRUE(TableFile::Open(DefaultFilePath(CString(m_dir.path().string())), defaultFile));
        EXPECT_TRUE(TableFile::Open(ValueFilePath(CString(m_dir.path().string()), "0009-English"), reference));
        EXPECT_TRUE(TableFile::Open(ValueFilePath(CString(m_dir.path().string()), "0007-German"), german));
        const auto writer = exchange::MakeFileWriter(Format::Csv);
        std::string bytes;
        const exchange::ExportResult done =
            exchange::ExportLanguage({defaultFile, reference, german}, ListEntries(defaultFile), only, records,
                                     GermanHeader(), *writer, [&](std::string_view piece) {
                                         // The sink gathers the pieces in order, and its true
                                         // tells the exporter to go on;
                                         // AWriteThatFailsStopsTheExport covers the other answer.
                                         bytes += piece;
                                         return true;
                                     });
        if (result)
            *result = done;
        exchange::TranslationFile file;
        std::string error;
        EXPECT_TRUE(exchange::ReadTranslationFile(bytes, file, &error)) << error;
        return UnitsOf(file);
    }

private:
    testing_support::TempDir m_dir;
};

TEST(Export, OnlyMissingAllAndChanged)
{
    ExportProject project;
    const Unit a{"IDS_A", "First", "Size", "Größe"};
    const Unit b{"IDS_B", "Café", "Coffee €", ""};
    const Unit c{"IDS_C", "", "Third", "Dritte"};
    const Unit d{"IDS_D", "", "Fourth", ""};
    exchange::ExportResult result;
    // Units come in the order Default.shl lists them. Its five entries make four units and one
    // repeat, and the repeat keeps the spelling of the first entry, IDS_A.
    EXPECT_EQ(project.Export(ExportOnly::All, nullptr, &result), (std::vector<Unit>{a, b, c, d}));
    EXPECT_EQ(result.units, 4u);
    EXPECT_EQ(result.repeated, 1u);  // "ids_a" is IDS_A listed again
    EXPECT_TRUE(result.written);
    // IDS_B and IDS_D are the two identifiers without a line in the German file, so they alone
    // count as missing.
    EXPECT_EQ(project.Export(ExportOnly::Missing), (std::vector<Unit>{b, d}));

    // IDS_A was imported for today's reference, IDS_C for an older one; IDS_B has no text, IDS_D
    // no record; a record of an identifier the project does not list changes nothing.
    exchange::ImportRecords records;
    // The record is set in another letter case than the project uses and must still cover IDS_A:
    // its hash matches today's "Size", which is why IDS_A is the one unit absent from the result
    // below.
    records.Set("ids_a", exchange::ReferenceHash("Size"));
    records.Set("IDS_C", exchange::ReferenceHash("Old third"));
    records.Set("IDS_GONE", exchange::ReferenceHash("x"));
    EXPECT_EQ(project.Export(ExportOnly::Changed, &records), (std::vector<Unit>{b, c, d}));
}

TEST(Export, AWriteThatFailsStopsTheExport)
{
    ExportProject project;
    TableFile defaultFile;
    TableFile reference;
    TableFile german;
    ASSERT_TRUE(TableFile::Open(DefaultFilePath(CString(project.dir().string())), defaultFile));
    ASSERT_TRUE(TableFile::Open(ValueFilePath(CString(project.dir().string()), "0009-English"), reference));
    ASSERT_TRUE(TableFile::Open(ValueFilePath(CString(project.dir().string()), "0007-German"), german));
    const auto writer = exchange::MakeFileWriter(Format::Po);
    // Counting the calls shows more than the result can: a refused first piece must be the last
    // one offered, with neither units nor a file ending sent after it.
    int calls = 0;
    // The sink counts the call and then returns false, as a full disk might make a real one do.
    // The writer is the PO one here, so the stop is not tried on CSV alone.
    const exchange::ExportResult result =
        exchange::ExportLanguage({defaultFile, reference, german}, ListEntries(defaultFile), ExportOnly::All, nullptr,
                                 GermanHeader(), *writer, [&](std::string_view) { return ++calls, false; });
    EXPECT_FALSE(result.written);
    EXPECT_EQ(calls, 1);
}

TEST(ImportPlan, EachUnitIsImportedOrSaysWhyNot)
{
    ExportProject project;
    // Replaces the fixture's list with one that has no Entry4. A position counts the listed
    // entries and not their numbers, so Entry5 is expected at position 4 and Entry6 at 5.
    WriteBytes(project.dir() / "String Tables" / "Default.shl",
               "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\nEntry2=IDS_C\r\nEntry3=IDS_D\r\nEntry5=IDS_PAST_GAP\r\n"
               "Entry6=IDS_CAF\xC9\r\n");
    // The last line has 8-bit bytes in both its key and its value, so the planner must match a
    // UTF-8 identifier and a UTF-8 reference text against them.
    WriteBytes(project.dir() / "String Tables" / "0009-English" / "value.shl",
               "[Data]\r\nIDS_A=Size\r\nIDS_B=Coffee\r\nIDS_C=Third\r\nIDS_D=Fourth\r\nIDS_PAST_GAP=Past\r\n"
               "IDS_CAF\xC9=Caf\xE9\r\n");
    TableFile defaultFile;
    TableFile reference;
    ASSERT_TRUE(TableFile::Open(DefaultFilePath(CString(project.dir().string())), defaultFile));
    ASSERT_TRUE(TableFile::Open(ValueFilePath(CString(project.dir().string()), "0009-English"), reference));
    exchange::TranslationFile file;
    // Appends to file.units, whose order matters: plan i is later compared with unit i and with
    // expected row i.
    const auto unit = [&](std::string identifier, std::string ref, std::string translation, bool unfinished = false) {
        exchange::ReadUnit read;
        read.identifier = std::move(identifier);
        read.reference = std::move(ref);
        read.translation = std::move(translation);
        read.unfinished = unfinished;
        file.units.push_back(read);
    };
    unit("ids_a", "Size", "Größe");            // another letter case names it
    unit("IDS_B", "Coffee", "");               // nothing to import
    unit("IDS_C", "Third", "Dritte", true);    // fuzzy
    unit("IDS_D", "Fourth, older", "Vierte");  // made for another reference text
    unit("IDS_PAST_GAP", "Past", "Vorbei");    // listed past a gap in the numbers: listed
    unit("IDS_CAFÉ", "Café", "Kaffee");        // the 8-bit name as "list" shows it
    unit("IDS_NEW", "New", "Neu");
    using exchange::UnitFate;
    // The German file is not needed for this: a unit's fate follows from the unit itself, the
    // project's list and the current reference text.
    const std::vector<exchange::UnitPlan> plans = exchange::PlanUnits(file, defaultFile, reference);
    struct Expected {
        UnitFate fate;
        std::string identifier;  // as the project lists it
        std::size_t position;
    };
    // The identifiers are the project's own spelling, not the file's: "ids_a" comes back as IDS_A,
    // and the UTF-8 É comes back as the single byte C9. Units that are not imported still carry
    // their identifier and position, except the one the project does not list.
    const std::vector<Expected> expected{
        {UnitFate::Import, "IDS_A", 0},
        {UnitFate::Empty, "IDS_B", 1},
        {UnitFate::Unfinished, "IDS_C", 2},
        {UnitFate::Stale, "IDS_D", 3},
        {UnitFate::Import, "IDS_PAST_GAP", 4},
        {UnitFate::Import, "IDS_CAF\xC9", 5},
        {UnitFate::NotInProject, "", exchange::kNotListed},
    };
    // This has to be fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(plans.size(), expected.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        EXPECT_EQ(plans[i].fate, expected[i].fate) << file.units[i].identifier;
        EXPECT_EQ(plans[i].identifier.str(), expected[i].identifier) << file.units[i].identifier;
        EXPECT_EQ(plans[i].position, expected[i].position) << file.units[i].identifier;
    }
}

TEST(ImportRecords, ReadBackWhatWasRecorded)
{
    testing_support::TempDir dir;
    const std::vector<CString> languages{"0007-German", "0009-English"};
    exchange::ImportRecords written;
    written.Set("IDS_A", exchange::ReferenceHash("Size"));
    // The identifier holds blanks and an equals sign, so a record's line cannot simply be cut at
    // either of them when it is read back.
    written.Set("IDS with blanks = and more", 0x0123456789abcdefull);
    // Setting an identifier again replaces its hash whatever the letter case: three calls leave
    // two records, and the hash of "Size, again" is the one read back.
    written.Set("ids_a", exchange::ReferenceHash("Size, again"));  // the same identifier
    EXPECT_EQ(written.size(), 2u);
    WriteBytes(dir.path() / ".vellomar-imports" / "0007-German", written.Bytes());
    // A .gitignore may lie among the records without being reported; the empty notes below depend
    // on it.
    WriteBytes(dir.path() / ".vellomar-imports" / ".gitignore", "*\n");

    std::vector<std::string> notes;
    // The folder is passed with its closing slash, as the other reads in these tests do.
    const auto read = exchange::ImportRecords::Read(dir.path().string() + "/", "0007-German", languages, notes);
    EXPECT_TRUE(notes.empty()) << notes.front();
    EXPECT_EQ(read.size(), 2u);
    EXPECT_EQ(read.HashOf("ids_A"), exchange::ReferenceHash("Size, again"));
    EXPECT_EQ(read.HashOf("IDS with blanks = and more"), 0x0123456789abcdefull);
    EXPECT_EQ(read.HashOf("IDS_B"), std::nullopt);
    // Letter case is ignored in identifiers but counts in reference texts, where a change from
    // "Size" to "size" makes a translation out of date.
    EXPECT_NE(exchange::ReferenceHash("Size"), exchange::ReferenceHash("size"));
}

TEST(ImportRecords, WhatIsNotOursIsReportedAndIgnored)
{
    testing_support::TempDir dir;
    const std::vector<CString> languages{"0007-German", "0009-English", "000C-French"};
    const fs::path imports = dir.path() / ".vellomar-imports";
    exchange::ImportRecords german;
    german.Set("IDS_A", 1);
    // One good record is followed by two lines that do not parse, the second with a word of z's
    // where a hash would stand. The good one must still be read.
    WriteBytes(imports / "0007-German", german.Bytes() + "not a record\nzzzzzzzzzzzzzzzz IDS_B\n");
    // The link's target holds a valid record, so an empty result for English proves that the link
    // was refused and not that there was nothing to find.
    WriteBytes(dir.path() / "elsewhere", german.Bytes());
    fs::create_symlink(dir.path() / "elsewhere", imports / "0009-English");  // a link named as a language
    WriteBytes(imports / "notes.txt", "mine");                               // no language has its name
    fs::create_directory(imports / "000C-French");                           // a folder, not a file

    std::vector<std::string> notes;
    const std::string tables = dir.path().string() + "/";
    const auto read = exchange::ImportRecords::Read(tables, "0007-German", languages, notes);
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(read.HashOf("IDS_A"), 1u);
    std::string all;
    for (const auto& note : notes)
        all += note + "\n";
    // Three notes are for the entries that are not ours and one covers both bad lines together.
    // The entries are reported although the call asks for German alone.
    EXPECT_EQ(notes.size(), 4u) << all;
    EXPECT_NE(all.find("notes.txt\" is no import record of ours"), std::string::npos) << all;
    EXPECT_NE(all.find("0009-English\" is no import record of ours"), std::string::npos) << all;
    EXPECT_NE(all.find("000C-French\" is no import record of ours"), std::string::npos) << all;
    EXPECT_NE(all.find("0007-German\": 2 lines are no record and ignored"), std::string::npos) << all;

    // The linked record is never read through its link.
    notes.clear();
    EXPECT_EQ(exchange::ImportRecords::Read(tables, "0009-English", languages, notes).size(), 0u);
    // The refusal of the file that was asked for is looked up as the last note, after those about
    // the folder's other entries.
    EXPECT_NE(notes.back().find("0009-English\" is ignored: it is a symbolic link"), std::string::npos) << notes.back();
    // A name no listed language has is never opened.
    notes.clear();
    EXPECT_EQ(exchange::ImportRecords::Read(tables, "notes.txt", languages, notes).size(), 0u);

    // The folder itself as a link is not ours either.
    testing_support::TempDir other;
    // The folder behind this link is the one that gave a German record above, so a size of 0 shows
    // that the link was not followed.
    fs::create_directory_symlink(imports, other.path() / ".vellomar-imports");
    notes.clear();
    EXPECT_EQ(exchange::ImportRecords::Read(other.path().string() + "/", "0007-German", languages, notes).size(), 0u);
    // Fatal, because the next line takes the front of the list. A single note also shows that the
    // entries inside were not gone through.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes.front().find("is not a folder of ours"), std::string::npos) << notes.front();
}

TEST(LanguageTags, FolderNamesToTags)
{
    // The four hex digits decide, not the name: 0007 gives "de", 0407 "de-DE", and "0004" needs no
    // name at all. Anything else becomes a private tag after "x-". There, runs of other characters
    // turn into one hyphen, so the two bytes of ç give "Fran-ais"; parts are cut at eight
    // characters, the longest a language tag allows, so "abcdefghijk" gives "abcdefgh-ijk"; and a
    // name with nothing usable left gives "x-unknown".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0009-English", "en"},
        {"0007-German", "de"},
        {"000C-French", "fr"},
        {"0010-Italian", "it"},
        {"0410-Italian", "it-IT"},
        {"0407-German", "de-DE"},
        {"0807-German (Swiss)", "de-CH"},
        {"0804-Chinese", "zh-CN"},
        {"0004", "zh-Hans"},
        {"081A-Serbian", "sr-Latn-CS"},
        {"000c-french", "fr"},
        {"7777-Made up", "x-7777-Made-up"},
        {"Klingon", "x-Klingon"},
        {"My Lang 2", "x-My-Lang-2"},
        {"abcdefghijk", "x-abcdefgh-ijk"},
        {"00091-English", "x-00091-English"},
        {"---", "x-unknown"},
        {"Français", "x-Fran-ais"},
    };
    for (const auto& [folder, tag] : cases)
        EXPECT_EQ(exchange::LanguageTagOf(folder), tag) << folder;
    // Only a plain language and region pair takes gettext's underscore. A tag with a script, as in
    // "zh-Hans" or "sr-Latn-CS", and a private tag stay as they are.
    EXPECT_EQ(exchange::GettextLanguageOf("de-DE"), "de_DE");
    EXPECT_EQ(exchange::GettextLanguageOf("de"), "de");
    EXPECT_EQ(exchange::GettextLanguageOf("zh-Hans"), "zh-Hans");
    EXPECT_EQ(exchange::GettextLanguageOf("sr-Latn-CS"), "sr-Latn-CS");
    EXPECT_EQ(exchange::GettextLanguageOf("x-Klingon"), "x-Klingon");
}

TEST(LanguageTags, ATagFindsItsOneFolder)
{
    using Outcome = exchange::TagMatch::Outcome;
    struct Case {
        std::vector<CString> languages;
        std::string tag;
        Outcome outcome;
        std::size_t folder;  // for Found
    };
    const std::vector<CString> three{"0007-German", "0009-English", "000C-French"};
    // Two folders share a language and differ in region, which is what makes a bare "de"
    // ambiguous.
    const std::vector<CString> twoGermans{"0407-German", "0807-German", "0409-English"};
    // Letter case, an underscore for the hyphen, and endings such as ".UTF-8" or "@euro" make no
    // difference. An exact region wins, so "de_CH" finds folder 1; otherwise the language alone
    // decides if one folder has it, so "fr-CA" finds French, while "de-AT" fits both German
    // folders equally. Private tags must match whole: "x-klingon" does not also pick Klingon-2,
    // and "x-german" does not reach 0007-German, whose tag is "de".
    const std::vector<Case> cases{
        {three, "de", Outcome::Found, 0},
        {three, "de-DE", Outcome::Found, 0},
        {three, "de_DE", Outcome::Found, 0},
        {three, "DE_de.UTF-8", Outcome::Found, 0},
        {three, "fr-CA", Outcome::Found, 2},
        {three, "en_US@euro", Outcome::Found, 1},
        {three, "it", Outcome::None, 0},
        {three, "", Outcome::None, 0},
        {twoGermans, "de-DE", Outcome::Found, 0},
        {twoGermans, "de_CH", Outcome::Found, 1},
        {twoGermans, "de", Outcome::Ambiguous, 0},
        {twoGermans, "de-AT", Outcome::Ambiguous, 0},
        {twoGermans, "en", Outcome::Found, 2},
        {{"Klingon", "Klingon-2"}, "x-klingon", Outcome::Found, 0},
        {{"Klingon"}, "x-vulcan", Outcome::None, 0},
        {{"0007-German", "Klingon"}, "x-german", Outcome::None, 0},
    };
    for (const auto& c : cases) {
        const exchange::TagMatch match = exchange::MatchLanguageTag(c.languages, c.tag);
        EXPECT_EQ(match.outcome, c.outcome) << c.tag;
        // The folder index is compared for a found tag alone; the zeros in the other rows are
        // fillers.
        if (c.outcome == Outcome::Found) {
            EXPECT_EQ(match.folder, c.folder) << c.tag;
        }
        if (c.outcome == Outcome::Ambiguous) {
            // The candidates are indexes into the languages passed in, here the two German folders
            // at 0 and 1 and not the English one at 2.
            EXPECT_EQ(match.candidates, (std::vector<std::size_t>{0, 1})) << c.tag;
        }
    }
}

}  // namespace
}  // namespace exchange_test
