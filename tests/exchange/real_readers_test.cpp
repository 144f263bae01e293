// The files the export writes, read by the tools translators use: gettext's msgfmt checks the PO
// as it would compile it, Translate Toolkit's converters and counter read the PO and the XLIFF,
// and what those converters write reads back here as the same units. A test is skipped only
// where its tool is not installed (scripts/setup.sh installs them).
#include <gtest/gtest.h>

#include <sstream>

#include "exchange/translation_file.h"
#include "tests/exchange/exchange_test_support.h"
#include "tests/support/temp_dir.h"

namespace exchange_test {
namespace {

using exchange::Format;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const std::vector<Unit> kUnits{
    {"IDS_WELCOME", "Title of the first page", "Welcome to the Setup", "Willkommen beim Setup"},
    {"IDS_MARKUP", "Shown in bold", "<b>Bold</b> & \"quoted\" 'single'", "<b>Fett</b> & \"zitiert\""},
    {"IDS_BLANKS", "", "  two leading, one trailing ", "  zwei vorn, eins hinten "},
    {"IDS_ESCAPES", "A literal backslash-n", "Line\\nbreak, 100% done \\\\", "Zeile\\numbruch, 100% fertig"},
    {"IDS_PRINTF", "", "%s of %d files", "%s von %d Dateien"},
    {"IDS_UNICODE", "Größe", "Size: 5 €", "Größe: 5 €"},
    {"IDS_TAB", "", "Tab\tinside", "Tab\tdrin"},
    {"IDS_MISSING", "Not translated yet", "Only the reference", ""},
    {"IDS with space:colon+plus%", "", "Odd name", "Seltsamer Name"},
};

// Why a test of `program` cannot run: it is not installed; nullopt when it is.
std::optional<std::string> Missing(const std::string& program)
{
    if (FindProgram(program))
        return std::nullopt;
    return program + " is not installed (scripts/setup.sh installs it)";
}

std::vector<Unit> ReadUnits(const std::string& bytes, exchange::TranslationFile* read = nullptr)
{
    exchange::TranslationFile file;
    std::string error;
    EXPECT_TRUE(exchange::ReadTranslationFile(bytes, file, &error)) << error << "\n" << bytes;
    if (read)
        *read = file;
    return UnitsOf(file);
}

// The units without their comments, which not every converter carries.
std::vector<Unit> WithoutComments(std::vector<Unit> units)
{
    for (auto& unit : units)
        unit.comment.clear();
    return units;
}

struct Counts {
    int translated = -1;
    int fuzzy = -1;
    int untranslated = -1;
    int total = -1;
};

// pocount's figures for one file.
Counts PoCount(const std::string& path)
{
    const ToolRun run = RunTool({"pocount", "--csv", path});
    EXPECT_EQ(run.status, 0) << run.out;
    std::istringstream lines(run.out);
    std::string line;
    Counts counts;
    while (std::getline(lines, line)) {
        if (!line.starts_with(path + ","))
            continue;
        std::vector<int> numbers;
        std::istringstream cells(line.substr(path.size() + 1));
        for (std::string cell; std::getline(cells, cell, ',');)
            numbers.push_back(std::stoi(cell));
        if (numbers.size() >= 9)
            counts = {numbers[0], numbers[3], numbers[5], numbers[7]};
    }
    return counts;
}

TEST(RealReaders, MsgfmtChecksTheExportedPo)
{
    if (const auto missing = Missing("msgfmt"))
        GTEST_SKIP() << *missing;
    testing_support::TempDir dir;
    WriteBytes(dir / "de.po", Written(Format::Po, kUnits));
    const ToolRun run = RunTool({"msgfmt", "--check-format", "-o", "/dev/null", dir / "de.po"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");

    // msgfmt is no rubber stamp: the same file with an entry repeated fails.
    WriteBytes(dir / "twice.po", Written(Format::Po, {kUnits[0], kUnits[0]}));
    EXPECT_NE(RunTool({"msgfmt", "--check-format", "-o", "/dev/null", dir / "twice.po"}).status, 0);
}

TEST(RealReaders, PocountCountsTheUnitsOfBothFiles)
{
    if (const auto missing = Missing("pocount"))
        GTEST_SKIP() << *missing;
    testing_support::TempDir dir;
    WriteBytes(dir / "de.po", Written(Format::Po, kUnits));
    WriteBytes(dir / "de.xlf", Written(Format::Xliff, kUnits));
    for (const std::string& file : {dir / "de.po", dir / "de.xlf"}) {
        SCOPED_TRACE(file);
        const Counts counts = PoCount(file);
        EXPECT_EQ(counts.total, static_cast<int>(kUnits.size()));
        EXPECT_EQ(counts.translated, static_cast<int>(kUnits.size()) - 1);
        EXPECT_EQ(counts.fuzzy, 0);
        EXPECT_EQ(counts.untranslated, 1);
    }
}

TEST(RealReaders, Po2xliffOfOurPoReadsAsTheSameUnits)
{
    if (const auto missing = Missing("po2xliff"))
        GTEST_SKIP() << *missing;
    testing_support::TempDir dir;
    WriteBytes(dir / "de.po", Written(Format::Po, kUnits));
    const ToolRun run = RunTool({"po2xliff", "--progress=none", dir / "de.po", dir / "de.xlf"});
    ASSERT_EQ(run.status, 0) << run.out;
    exchange::TranslationFile file;
    EXPECT_EQ(ReadUnits(ReadBytes(dir / "de.xlf"), &file), kUnits);
    // po2xliff carries the PO header as a unit of its own, and with it the folder.
    EXPECT_EQ(file.languages.languageFolder, "0007-German");
    EXPECT_EQ(file.languages.referenceFolder, "0009-English");
    EXPECT_EQ(file.format, Format::Xliff);
}

TEST(RealReaders, Xliff2poOfOurXliffReadsAsTheSameUnitsAndPassesMsgfmt)
{
    if (const auto missing = Missing("xliff2po"))
        GTEST_SKIP() << *missing;
    testing_support::TempDir dir;
    WriteBytes(dir / "de.xlf", Written(Format::Xliff, kUnits));
    const ToolRun run = RunTool({"xliff2po", "--progress=none", dir / "de.xlf", dir / "de.po"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string po = ReadBytes(dir / "de.po");
    EXPECT_EQ(WithoutComments(ReadUnits(po)), WithoutComments(kUnits)) << po;
    // Nothing came back fuzzy: the project's texts went out approved.
    EXPECT_EQ(po.find("#, fuzzy\nmsgid \"Welcome"), std::string::npos) << po;
    if (FindProgram("msgfmt")) {
        const ToolRun check = RunTool({"msgfmt", "--check-format", "-o", "/dev/null", dir / "de.po"});
        EXPECT_EQ(check.status, 0) << check.out;
    }
}

TEST(RealReaders, OurReaderAgreesWithTranslateToolkitOnAPoOfItsOwn)
{
    // A PO file as Translate Toolkit writes it from our XLIFF, translated further in a PO editor
    // (a fuzzy entry, a translator's comment), and converted back to XLIFF.
    if (const auto missing = Missing("po2xliff"))
        GTEST_SKIP() << *missing;
    testing_support::TempDir dir;
    std::string po = Written(Format::Po, kUnits);
    const std::string missing = "msgid \"Only the reference\"\nmsgstr \"\"";
    ASSERT_NE(po.find(missing), std::string::npos);
    po.replace(po.find(missing), missing.size(), "msgid \"Only the reference\"\nmsgstr \"Nur die Referenz\"");
    const std::string welcome = "#: IDS_WELCOME\n";
    po.replace(po.find(welcome), welcome.size(), "# a translator's note\n#, fuzzy\n" + welcome);
    WriteBytes(dir / "de.po", po);
    ASSERT_EQ(RunTool({"po2xliff", "--progress=none", dir / "de.po", dir / "de.xlf"}).status, 0);

    exchange::TranslationFile fromPo;
    exchange::TranslationFile fromXliff;
    const std::vector<Unit> poUnits = ReadUnits(po, &fromPo);
    EXPECT_EQ(ReadUnits(ReadBytes(dir / "de.xlf"), &fromXliff), poUnits);
    ASSERT_EQ(fromPo.units.size(), fromXliff.units.size());
    for (std::size_t i = 0; i < fromPo.units.size(); ++i)
        EXPECT_EQ(fromPo.units[i].unfinished, fromXliff.units[i].unfinished) << fromPo.units[i].identifier;
    EXPECT_TRUE(fromPo.units.front().unfinished);
}

}  // namespace
}  // namespace exchange_test
