// The store's operations over small projects made in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/atomic_write.h"
#include "store/string_tables.h"
#include "store/table_file.h"
#include "tests/support/temp_dir.h"

using namespace store;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Builds an expected list. Vectors compare element by element, so a result with the right names in
// another order fails too.
std::vector<CString> Names(std::initializer_list<const char*> names)
{
    return std::vector<CString>(names.begin(), names.end());
}

// gtest makes a new fixture object for each test, so each starts from an empty temporary folder.
// That folder is itself the project, which puts "String Tables" directly beneath it.
class StoreProject : public ::testing::Test {
protected:
    CString dir() const { return CString(m_dir.path().string()); }
    // Tests put files such as "String Tables/0009-English/value.shl" without making the folders
    // first, so they rely on WriteBytes to make missing parents.
    void Put(const std::string& relative, const std::string& bytes) { WriteBytes(m_dir / relative, bytes); }
    std::string Get(const std::string& relative) const { return ReadBytes(m_dir / relative); }
    void Folder(const std::string& relative) { fs::create_directories(m_dir.path() / relative); }

    // Tests also use this directly for what the helpers don't cover: symbolic links, permissions,
    // removal and existence checks.
    TempDir m_dir;
};

// None of these projects exists on disk: the paths and keys are formed from the arguments alone.
TEST_F(StoreProject, PathsAreFormedByAppending)
{
    EXPECT_EQ(DefaultFilePath("/p/proj"), CString("/p/proj/String Tables/Default.shl"));
    EXPECT_EQ(ValueFilePath("/p/proj", "0009-English"), CString("/p/proj/String Tables/0009-English/value.shl"));
    // A separator is added even after one, so the project "/" gives a double slash. The path is
    // not normalised.
    EXPECT_EQ(DefaultFilePath("/"), CString("//String Tables/Default.shl"));
    EXPECT_EQ(EntryKey(0), CString("Entry0"));
    EXPECT_EQ(EntryKey(123), CString("Entry123"));
}

TEST_F(StoreProject, LanguagesAreFoldersNotBeginningWithDotSortedWithoutCase)
{
    Folder("String Tables/0009-English");
    Folder("String Tables/0007-German");
    Folder("String Tables/.svn");
    // Differs from "0007-German" only in case, so the test needs a file system that tells case
    // apart. On another, both names would be one folder and the list one shorter.
    Folder("String Tables/0007-german");
    Folder("String Tables/aaa");
    Folder("String Tables/Bbb");
    Put("String Tables/Default.shl", "");
    // The target is relative to the link's own folder, so this points at "String
    // Tables/0009-English". A link to a folder is listed as a language; the next one, to a file,
    // is not.
    fs::create_directory_symlink("0009-English", m_dir.path() / "String Tables/0010-Link");
    fs::create_symlink("Default.shl", m_dir.path() / "String Tables/0011-FileLink");
    // "aaa" comes before "Bbb" although 'B' (0x42) is less than 'a' (0x61), because case is folded
    // first. The two German names fold alike, so their bytes decide: 'G' (0x47) before 'g' (0x67).
    EXPECT_EQ(ListLanguages(dir()), Names({"0007-German", "0007-german", "0009-English", "0010-Link", "aaa", "Bbb"}));
}

// The order the Windows file system lists names in: folded to upper case, so the six signs
// between 'Z' and 'a' sort after the letters; names equal but for case in byte order. The first
// name listed is the default when no name is "0009-English", so the order decides it.
struct LanguageOrderCase {
    // Also the suffix of the generated test's name, so it must be unique in the suite and hold
    // nothing but letters and digits.
    const char* name;
    std::vector<std::string> folders;  // made in this order
    std::vector<CString> listed;
    // Held as a name, not an index. The names within a case differ at least in case, so it still
    // tells which of two near-equal folders was picked.
    const char* defaultLanguage;
};

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// LanguageOrderCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const LanguageOrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes WithParamInterface instead of TestWithParam, because StoreProject already derives from
// ::testing::Test and a second Test base would be ambiguous.
class LanguageOrder : public StoreProject, public ::testing::WithParamInterface<LanguageOrderCase> {};

// Runs a real listing and hands its result to the default choice, so a case fails if either the
// order or the pick is wrong.
TEST_P(LanguageOrder, FollowsTheUpperCaseFoldAndPicksTheDefault)
{
    const LanguageOrderCase& c = GetParam();
    for (const std::string& folder : c.folders)
        Folder("String Tables/" + folder);
    const std::vector<CString> listed = ListLanguages(dir());
    EXPECT_EQ(listed, c.listed);
    const int index = DefaultLanguageIndex(listed);
    // Must stop the test here: -1, the answer for an empty list, would become a huge subscript
    // once cast to size_t below.
    ASSERT_GE(index, 0);
    EXPECT_EQ(listed[static_cast<size_t>(index)], CString(c.defaultLanguage));
}

// The first case shows why the direction of the fold matters. Upper-cased, "AB" has 'B' (0x42)
// against the '_' (0x5F) of "A_x" and comes first; lower-cased, 'b' (0x62) would put it second and
// change the default language.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageOrder,
    ::testing::Values(LanguageOrderCase{"UnderscoreAfterLetters", {"A_x", "AB"}, Names({"AB", "A_x"}), "AB"},
                      LanguageOrderCase{"LowerCaseAlike", {"a_x", "ab", "b"}, Names({"ab", "a_x", "b"}), "ab"},
                      LanguageOrderCase{"EachSignBetweenZAndA",
                                        {"A`", "A_", "A^", "A]", "A\\", "A[", "AZ", "Aa"},
                                        Names({"Aa", "AZ", "A[", "A\\", "A]", "A^", "A_", "A`"}),
                                        "Aa"},
                      LanguageOrderCase{"ShorterNameFirst", {"abc", "AB"}, Names({"AB", "abc"}), "AB"},
                      LanguageOrderCase{"CaseTiesInByteOrder", {"ab", "Ab", "AB"}, Names({"AB", "Ab", "ab"}), "AB"},
                      LanguageOrderCase{"BytesAboveAsciiUnfolded",
                                        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "F"},
                                        Names({"F", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"}),
                                        "F"},
                      LanguageOrderCase{"EnglishAmongOthers",
                                        {"A_x", "0009-english", "AB"},
                                        Names({"0009-english", "AB", "A_x"}),
                                        "0009-english"},
                      LanguageOrderCase{"LongerNameIsNotEnglish",
                                        {"0009-English-old", "0007-German"},
                                        Names({"0007-German", "0009-English-old"}),
                                        "0007-German"},
                      // Two matches, one of them first: the search from the second name finds the other.
                      LanguageOrderCase{"TwoEnglishOneFirst",
                                        {"0009-english", "0009-ENGLISH", "x"},
                                        Names({"0009-ENGLISH", "0009-english", "x"}),
                                        "0009-english"},
                      LanguageOrderCase{"TwoEnglishNeitherFirst",
                                        {"0009-english", "0009-ENGLISH", "0000-Neutral"},
                                        Names({"0000-Neutral", "0009-ENGLISH", "0009-english"}),
                                        "0009-ENGLISH"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StoreProject, LanguagesOfAMissingOrEmptyFolder)
{
    // The project folder exists here but has no "String Tables" yet. That gives an empty list, as
    // does the project folder missing altogether, further down.
    EXPECT_TRUE(ListLanguages(dir()).empty());
    Folder("string tables/0009-English");  // other case
    EXPECT_EQ(ListLanguages(dir()), Names({"0009-English"}));
    EXPECT_TRUE(ListLanguages(dir() + "/nowhere").empty());
}

// Needs no files, since the choice works on the names it is given. They need not be sorted, which
// lets these lists place a match at any index.
TEST(DefaultLanguage, ChoiceAmongListedNames)
{
    // An empty list has no default, so callers must check for -1 before using the result as an
    // index.
    EXPECT_EQ(DefaultLanguageIndex({}), -1);
    EXPECT_EQ(DefaultLanguageIndex(Names({"0007-German", "0009-english", "x"})), 1);
    // With no English folder the first name is the default, whatever it is.
    EXPECT_EQ(DefaultLanguageIndex(Names({"0007-German", "x"})), 0);
    // Two matches: the search starts at the second name and wraps round to the first.
    EXPECT_EQ(DefaultLanguageIndex(Names({"0009-ENGLISH", "a", "0009-English"})), 2);
    // The search from index 1 stops at the first match without regard to case, so the exact
    // spelling at index 2 is not preferred.
    EXPECT_EQ(DefaultLanguageIndex(Names({"a", "0009-ENGLISH", "0009-English"})), 1);
    // Starting at the second name of a one-name list leaves nothing to look at until the search
    // wraps round to index 0.
    EXPECT_EQ(DefaultLanguageIndex(Names({"0009-English"})), 0);
}

TEST_F(StoreProject, FilesPresentWhenEitherOpens)
{
    const CString def = DefaultFilePath(dir());
    const CString val = ValueFilePath(dir(), "0009-English");
    EXPECT_FALSE(FilesPresent(def, val));
    // Now the value file exists and Default.shl does not: one of the two is enough. The entry list
    // of the missing file is then empty.
    Put("String Tables/0009-English/value.shl", "[Data]\r\n");
    EXPECT_TRUE(FilesPresent(def, val));
    EXPECT_TRUE(ListEntries(def).empty());
    // The folder goes first, so that the next file can be reached through nothing but the
    // differently cased path.
    fs::remove_all(m_dir.path() / "String Tables");
    Put("string tables/DEFAULT.SHL", "");
    EXPECT_TRUE(FilesPresent(def, val));
    Folder("other/String Tables/Default.shl");  // a folder by that name is no file
    // The value file was removed above and not made again, so the answer rests on the folder named
    // Default.shl alone.
    EXPECT_FALSE(FilesPresent(DefaultFilePath(dir() + "/other"), val));
}

TEST_F(StoreProject, EntriesUpToTheFirstEmptyNumber)
{
    // Entry5 is absent on purpose: listing counts up from Entry0 and stops at the first number
    // without a name, so IDS_G under Entry6 is not reached.
    Put("String Tables/Default.shl",
        "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\nEntry2=IDS_C\r\nEntry3=IDS_D\r\nEntry4=IDS_E\r\nEntry6=IDS_G\r\n"
        "\r\n[IDS_A]\r\nComment=first\r\n");
    EXPECT_EQ(ListEntries(DefaultFilePath(dir())), Names({"IDS_A", "IDS_B", "IDS_C", "IDS_D", "IDS_E"}));
    EXPECT_TRUE(ListEntries(dir() + "/missing.shl").empty());
    // Entry0 stands under another section here, and keys outside [Data] are not entries.
    Put("nodata.shl", "[Other]\r\nEntry0=x\r\n");
    EXPECT_TRUE(ListEntries(dir() + "/nodata.shl").empty());
}

// An identifier of 404 characters and a text of 10000 must come back unshortened, which guards
// against a fixed-size buffer anywhere between writing and reading.
TEST_F(StoreProject, LongTextsAreCarriedWhole)
{
    const std::string longId = "IDS_" + std::string(400, 'L');
    const std::string longText(10000, 't');
    const CString def = DefaultFilePath(dir());
    const CString val = ValueFilePath(dir(), "0009-English");
    // WriteValue does not create the language folder, so it has to exist beforehand. This call
    // makes "String Tables" as well, where the next write creates Default.shl.
    Folder("String Tables/0009-English");
    ASSERT_TRUE(WriteEntryName(def, 0, longId));
    ASSERT_TRUE(WriteComment(def, longId, longText));
    ASSERT_TRUE(WriteValue(val, longId, longText));
    EXPECT_EQ(ListEntries(def), Names({longId.c_str()}));
    EXPECT_EQ(ReadComment(def, longId), CString(longText));
    EXPECT_EQ(ReadValue(val, longId), CString(longText));
}

TEST_F(StoreProject, WritesProduceTheFilesAsExpected)
{
    Put("String Tables/Default.shl", "[Data]\r\nEntry0=IDS_A\r\n\r\n[IDS_A]\r\nComment=a\r\n");
    Put("String Tables/0009-English/value.shl", "[Data]\r\nIDS_A=Hello\r\n");
    const CString def = DefaultFilePath(dir());
    const CString val = ValueFilePath(dir(), "0009-English");

    // The new key goes after the last key of [Data] and before the blank line that ends the
    // section, as the expected bytes below show.
    ASSERT_TRUE(WriteEntryName(def, 1, "IDS_B"));
    // An empty comment is still written: it creates the section with a bare "Comment=" line.
    ASSERT_TRUE(WriteComment(def, "IDS_B", ""));
    // "ids_a" finds the section [IDS_A], whose spelling stays as it was. The text is stored in
    // quotes so that its outer spaces survive; reading removes the quotes again.
    ASSERT_TRUE(WriteComment(def, "ids_a", " spaced "));
    ASSERT_TRUE(WriteValue(val, "IDS_B", ""));
    ASSERT_TRUE(WriteValue(val, "IDS_A", "Hi"));

    EXPECT_EQ(
        Get("String Tables/Default.shl"),
        "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\n\r\n[IDS_A]\r\nComment=\" spaced \"\r\n[IDS_B]\r\nComment=\r\n");
    EXPECT_EQ(Get("String Tables/0009-English/value.shl"), "[Data]\r\nIDS_A=Hi\r\nIDS_B=\r\n");
    EXPECT_EQ(ReadComment(def, "IDS_A"), CString(" spaced "));
    EXPECT_EQ(ReadValue(val, "IDS_B"), CString(""));
    // An identifier that is not there reads the same as one with an empty text, so ReadValue alone
    // cannot tell the two apart.
    EXPECT_EQ(ReadValue(val, "IDS_MISSING"), CString(""));
}

TEST_F(StoreProject, FailedWritesReportWhyAndChangeNothing)
{
    Put("String Tables/Default.shl", "[Data]\r\nEntry0=IDS_A\r\n");
    const CString def = DefaultFilePath(dir());
    std::string error;

    // A write may create a file but not its folder: a missing language is reported, not made.
    EXPECT_FALSE(WriteValue(ValueFilePath(dir(), "0009-English"), "IDS_A", "x", &error));
    EXPECT_EQ(error, "its folder does not exist");
    EXPECT_FALSE(fs::exists(m_dir.path() / "String Tables/0009-English"));

    EXPECT_FALSE(WriteComment(def, " IDS_B", "c", &error));
    EXPECT_NE(error.find("blank"), std::string::npos) << error;
    // A key or text takes one line of the file, so a line break in either is refused. These calls
    // pass no error string, which is optional.
    EXPECT_FALSE(WriteComment(def, "IDS\nB", "c"));
    EXPECT_FALSE(WriteComment(def, "IDS_A", "two\r\nlines"));
    EXPECT_EQ(Get("String Tables/Default.shl"), "[Data]\r\nEntry0=IDS_A\r\n");

    fs::permissions(m_dir.path() / "String Tables/Default.shl", fs::perms::owner_read);
    EXPECT_FALSE(WriteEntryName(def, 1, "IDS_B", &error));
    EXPECT_EQ(error, "the file is read-only");

    // Write permission has to come back first, or the next write would again fail as read-only and
    // not reach the injected fault.
    fs::permissions(m_dir.path() / "String Tables/Default.shl", fs::perms::owner_read | fs::perms::owner_write);
    // The hook is asked at each step of a write and answers with an errno to fail with, or 0 to go
    // on. Here the Write step alone fails, as on a full disk.
    platform::fs::SetWriteFault(
        [](platform::fs::WriteStep s) { return s == platform::fs::WriteStep::Write ? ENOSPC : 0; });
    const bool written = WriteEntryName(def, 1, "IDS_B", &error);
    // The hook outlives the call it was set for, so it is removed before anything is checked. Left
    // in place, it would also fail the last write of this test.
    platform::fs::SetWriteFault({});
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "writing: No space left on device");
    EXPECT_EQ(Get("String Tables/Default.shl"), "[Data]\r\nEntry0=IDS_A\r\n");

    // The same write now succeeds, so the earlier failures left nothing behind that blocks a later
    // one.
    EXPECT_TRUE(WriteEntryName(def, 1, "IDS_B"));
}

// Each errno is reported as what it is: an input/output error while looking at the file or its
// folder is not "does not exist", and one while opening is no answer to the presence test.
TEST_F(StoreProject, AnInputOutputErrorIsReportedAsOne)
{
    Put("String Tables/Default.shl", "[Data]\r\nEntry0=IDS_A\r\n");
    const CString def = DefaultFilePath(dir());
    const CString val = ValueFilePath(dir(), "0009-English");
    struct Case {
        platform::fs::WriteStep step;
        const char* expected;
    };
    // WriteEntryName by path first reads the file, so both faults strike in that read and give the
    // bare system message, without the name of a step.
    for (const Case& c : {Case{platform::fs::WriteStep::Look, "Input/output error"},
                          Case{platform::fs::WriteStep::Open, "Input/output error"}}) {
        // The lambda holds a reference to the loop's case, so the hook must be removed before the
        // iteration ends.
        platform::fs::SetWriteFault([&](platform::fs::WriteStep s) { return s == c.step ? EIO : 0; });
        std::string error;
        const bool written = WriteEntryName(def, 1, "IDS_B", &error);
        std::string presence;
        const bool present = FilesPresent(def, val, &presence);
        platform::fs::SetWriteFault({});
        EXPECT_FALSE(written);
        EXPECT_EQ(error, c.expected);
        // Default.shl does exist, yet a file that cannot be looked at or opened does not count as
        // present.
        EXPECT_FALSE(present);
        // The reason is checked for a failed open alone; for a failed look the test requires no
        // more than the answer false.
        if (c.step == platform::fs::WriteStep::Open) {
            EXPECT_EQ(presence, "Input/output error");
        }
    }
    // The write's own look at the folder, after a read that went well.
    TableFile table;
    // Opened and edited before the hook is set, so that the fault can strike nowhere but in
    // Commit. Its message names the step, unlike those of the failed reads above.
    ASSERT_TRUE(TableFile::Open(def, table));
    ASSERT_TRUE(WriteEntryName(table, 1, "IDS_B"));
    platform::fs::SetWriteFault([](platform::fs::WriteStep s) { return s == platform::fs::WriteStep::Look ? EIO : 0; });
    std::string error;
    const bool committed = table.Commit(&error);
    platform::fs::SetWriteFault({});
    EXPECT_FALSE(committed);
    EXPECT_EQ(error, "looking at the file: Input/output error");
    // Starts with a text so that the check below proves it is cleared: files that are merely
    // missing are no error and leave no reason.
    std::string presence = "unchanged";
    EXPECT_FALSE(FilesPresent(ValueFilePath(dir(), "none"), ValueFilePath(dir(), "other"), &presence));
    EXPECT_EQ(presence, "");
    EXPECT_EQ(Get("String Tables/Default.shl"), "[Data]\r\nEntry0=IDS_A\r\n");
}

TEST_F(StoreProject, OtherCaseFilesAreReadAndWrittenInPlace)
{
    Put("string tables/default.shl", "[data]\nentry0=IDS_A\n");
    Put("string tables/0009-english/Value.SHL", "[DATA]\nids_a=Hello\n");
    const CString def = DefaultFilePath(dir());
    const CString val = ValueFilePath(dir(), "0009-English");
    EXPECT_TRUE(FilesPresent(def, val));
    EXPECT_EQ(ListEntries(def), Names({"IDS_A"}));
    EXPECT_EQ(ReadValue(val, "IDS_A"), CString("Hello"));
    ASSERT_TRUE(WriteValue(val, "IDS_A", "Bye"));
    // The value is replaced within its line: the file's name, the section and key spelling and the
    // bare line feeds all stay.
    EXPECT_EQ(Get("string tables/0009-english/Value.SHL"), "[DATA]\nids_a=Bye\n");
    // A folder in the requested spelling would mean the write had made a second tree beside the
    // one it read.
    EXPECT_FALSE(fs::exists(m_dir.path() / "String Tables"));
}

}  // namespace
