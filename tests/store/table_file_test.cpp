// TableFile: read once, many edits in memory, one atomic rewrite.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/string_tables.h"
#include "store/table_file.h"
#include "tests/support/temp_dir.h"

using namespace store;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// A file read only for its entry list gives that list by both its rules, as a whole read does,
// holds nothing past its first [Data], and refuses every edit and commit.
TEST(TableFileTest, AnEntryListAloneIsReadButNeverWritten)
{
    TempDir dir;
    const std::string path = dir / "Default.shl";
    // The numbers are out of order and have a gap, so the two rules differ. ListEntries stops at
    // the missing Entry3, giving A, B, C; ForEachNumberedEntry goes by number across the gap and
    // adds IDS_LATE.
    const std::string original =
        "[Data]\r\nEntry0=IDS_A\r\nEntry2=IDS_C\r\nEntry1=IDS_B\r\nEntry9=IDS_LATE\r\n\r\n[IDS_A]\r\nComment=a\r\n";
    WriteBytes(path, original);
    TableFile whole;
    TableFile list;
    ASSERT_TRUE(TableFile::Open(path, whole));
    ASSERT_TRUE(TableFile::OpenEntryList(path, list));
    EXPECT_EQ(ListEntries(list), ListEntries(whole));
    std::vector<std::string> numbered;
    ForEachNumberedEntry(list, [&](std::string_view identifier) { numbered.emplace_back(identifier); });
    EXPECT_EQ(numbered, (std::vector<std::string>{"IDS_A", "IDS_B", "IDS_C", "IDS_LATE"}));
    EXPECT_EQ(list.textAsRead().find("[IDS_A]"), std::string_view::npos);
    // The stamp is that of the file, not of the part that was read, so both ways of opening give
    // the same one.
    EXPECT_EQ(list.stamp(), whole.stamp());

    std::string error;
    EXPECT_FALSE(WriteComment(list, "IDS_A", "changed", &error));
    EXPECT_EQ(error, "only its entry list was read, so it is not written");
    EXPECT_FALSE(list.WhyNotWritable("Data", "Entry3", "IDS_D").empty());
    // Refused although no edit was accepted. A table read whole differs: with nothing modified,
    // its Commit succeeds.
    EXPECT_FALSE(list.Commit(&error));
    EXPECT_EQ(ReadBytes(path), original);
}

TEST(TableFileTest, EditsAreSeenAndWrittenOnce)
{
    TempDir dir;
    const std::string path = dir / "Default.shl";
    const std::string original = "[Data]\r\nEntry0=IDS_A\r\n\r\n[IDS_A]\r\nComment=a\r\n";
    WriteBytes(path, original);
    TableFile file;
    ASSERT_TRUE(TableFile::Open(path, file));
    EXPECT_TRUE(file.existed());
    // The overloads that take a TableFile work on its text in memory, so the checks after the
    // edits below see them before they reach the disk.
    EXPECT_EQ(ListEntries(file), (std::vector<CString>{"IDS_A"}));
    EXPECT_TRUE(EntryNumberUsed(file, 0));
    EXPECT_FALSE(EntryNumberUsed(file, 1));

    ASSERT_TRUE(WriteEntryName(file, 1, "IDS_B"));
    ASSERT_TRUE(WriteComment(file, "IDS_B", "b"));
    EXPECT_TRUE(file.Modified());
    EXPECT_EQ(ListEntries(file), (std::vector<CString>{"IDS_A", "IDS_B"}));
    EXPECT_EQ(ReadComment(file, "ids_b"), CString("b"));
    EXPECT_EQ(ReadBytes(path), original);  // nothing on disk before Commit

    std::string error;
    ASSERT_TRUE(file.Commit(&error)) << error;
    EXPECT_FALSE(file.Modified());
    const std::string committed =
        "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\n\r\n[IDS_A]\r\nComment=a\r\n[IDS_B]\r\nComment=b\r\n";
    EXPECT_EQ(ReadBytes(path), committed);

    // Further edits build on what was written.
    ASSERT_TRUE(WriteComment(file, "IDS_A", "changed"));
    // The file on disk is no longer the one Open read, but the first Commit wrote it, so this one
    // must not refuse it as changed by others.
    ASSERT_TRUE(file.Commit(&error)) << error;
    // Given a path, ReadComment reads the file afresh, which proves the edits are on disk and not
    // just in the table.
    EXPECT_EQ(ReadComment(path, "IDS_A"), CString("changed"));
    EXPECT_EQ(ReadComment(path, "IDS_B"), CString("b"));
}

TEST(TableFileTest, CommitRefusesAFileChangedSinceOpen)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\r\nA=1\r\n");
    TableFile file;
    ASSERT_TRUE(TableFile::Open(path, file));
    // Stands for another program writing between Open and Commit. The edit below still succeeds,
    // as it touches memory alone; the conflict comes out at Commit.
    WriteBytes(path, "[Data]\r\nA=by another program\r\n");
    ASSERT_TRUE(WriteValue(file, "A", "2"));
    std::string error;
    EXPECT_FALSE(file.Commit(&error));
    EXPECT_NE(error.find("changed"), std::string::npos) << error;
    // The other program's text is kept: a refused Commit does not overwrite it.
    EXPECT_EQ(ReadBytes(path), "[Data]\r\nA=by another program\r\n");
}

TEST(TableFileTest, AMissingFileIsCreatedOnlyWhenEdited)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    TableFile file;
    // A missing file opens as an empty table and is no error; existed() tells it apart from a file
    // that is there but empty.
    ASSERT_TRUE(TableFile::Open(path, file));
    EXPECT_FALSE(file.existed());
    EXPECT_TRUE(file.Commit());  // unmodified: nothing to write
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(WriteValue(file, "A", "1"));
    ASSERT_TRUE(file.Commit());
    // A new file gets its [Data] section along with the first value, and lines that end in CR LF.
    EXPECT_EQ(ReadBytes(path), "[Data]\r\nA=1\r\n");
}

TEST(TableFileTest, RefusedWriteAndUnreadableFile)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\r\n");
    TableFile file;
    ASSERT_TRUE(TableFile::Open(path, file));
    std::string error;
    // A line is split at its first '=', so the identifier "A=B" would read back as "A" with the
    // value "B=1".
    EXPECT_FALSE(WriteValue(file, "A=B", "1", &error));
    EXPECT_NE(error, "");
    // A refused edit leaves the table unmodified, so a later Commit has nothing to write.
    EXPECT_FALSE(file.Modified());

    fs::create_directories(dir.path() / "folder.shl");
    TableFile folder;
    error.clear();
    EXPECT_FALSE(TableFile::Open(dir / "folder.shl", folder, &error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    // After a failed Open the table stays unusable: edits and Commit both fail, where a missing
    // file would have allowed them. Otherwise content that could not be read might be replaced.
    EXPECT_FALSE(folder.readable());
    EXPECT_FALSE(WriteValue(folder, "A", "1"));
    EXPECT_FALSE(folder.Commit());
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.shl"));
}

TEST(TableFileTest, CommitOfMissingFolderFails)
{
    TempDir dir;
    TableFile file;
    // The missing folder goes unnoticed while opening and editing, since the file just counts as
    // missing. Commit is the first to need the folder, and it reports the lack without creating
    // it.
    ASSERT_TRUE(TableFile::Open(dir / "0009-English/value.shl", file));
    ASSERT_TRUE(WriteValue(file, "A", "1"));
    std::string error;
    EXPECT_FALSE(file.Commit(&error));
    EXPECT_EQ(error, "its folder does not exist");
    EXPECT_FALSE(fs::exists(dir.path() / "0009-English"));
}

}  // namespace
