// TableFile: read once, many edits in memory, one atomic rewrite, and putting a file back.
#include <gtest/gtest.h>

#include <filesystem>

#include "store/string_tables.h"
#include "store/table_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(TableFileTest, EditsAreSeenAndWrittenOnce)
{
    TempDir dir;
    const std::string path = dir / "Default.shl";
    const std::string original = "[Data]\r\nEntry0=IDS_A\r\n\r\n[IDS_A]\r\nComment=a\r\n";
    WriteBytes(path, original);
    TableFile file = TableFile::Open(path);
    ASSERT_TRUE(file.ok());
    EXPECT_TRUE(file.existed());
    EXPECT_EQ(ListEntries(file), (std::vector<CString>{"IDS_A"}));
    EXPECT_TRUE(EntryNumberUsed(file, 0));
    EXPECT_FALSE(EntryNumberUsed(file, 1));

    ASSERT_TRUE(WriteEntryName(file, 1, "IDS_B"));
    ASSERT_TRUE(WriteComment(file, "IDS_B", "b"));
    EXPECT_TRUE(file.Modified());
    EXPECT_EQ(ListEntries(file), (std::vector<CString>{"IDS_A", "IDS_B"}));
    EXPECT_EQ(ReadComment(file, "ids_b"), CString("b"));
    EXPECT_EQ(ReadBytes(path), original);  // nothing on disk before Commit

    ASSERT_TRUE(file.Commit()) << file.error();
    EXPECT_FALSE(file.Modified());
    const std::string committed =
        "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\n\r\n[IDS_A]\r\nComment=a\r\n[IDS_B]\r\nComment=b\r\n";
    EXPECT_EQ(ReadBytes(path), committed);

    // Further edits build on what was written.
    ASSERT_TRUE(WriteComment(file, "IDS_A", "changed"));
    ASSERT_TRUE(file.Commit()) << file.error();
    EXPECT_EQ(ReadComment(path, "IDS_A"), CString("changed"));
    EXPECT_EQ(ReadComment(path, "IDS_B"), CString("b"));

    ASSERT_TRUE(file.Restore()) << file.error();
    EXPECT_EQ(ReadBytes(path), original);
}

TEST(TableFileTest, CommitRefusesAFileChangedSinceOpen)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\r\nA=1\r\n");
    TableFile file = TableFile::Open(path);
    WriteBytes(path, "[Data]\r\nA=by another program\r\n");
    ASSERT_TRUE(WriteValue(file, "A", "2"));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.error().find("changed"), std::string::npos) << file.error();
    EXPECT_EQ(ReadBytes(path), "[Data]\r\nA=by another program\r\n");
}

TEST(TableFileTest, RestoreRemovesAFileThatOpenFoundMissing)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    TableFile file = TableFile::Open(path);
    EXPECT_TRUE(file.ok());
    EXPECT_FALSE(file.existed());
    EXPECT_TRUE(file.Commit());  // unmodified: nothing to write
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(WriteValue(file, "A", "1"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(path), "[Data]\r\nA=1\r\n");
    ASSERT_TRUE(file.Restore());
    EXPECT_FALSE(fs::exists(path));
}

TEST(TableFileTest, RestoreLeavesALaterOutsideChange)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\r\nA=1\r\n");
    TableFile file = TableFile::Open(path);
    ASSERT_TRUE(WriteValue(file, "A", "2"));
    ASSERT_TRUE(file.Commit());
    WriteBytes(path, "[Data]\r\nA=3\r\n");
    EXPECT_FALSE(file.Restore());
    EXPECT_EQ(ReadBytes(path), "[Data]\r\nA=3\r\n");
}

TEST(TableFileTest, RefusedWriteAndUnreadableFile)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\r\n");
    TableFile file = TableFile::Open(path);
    EXPECT_FALSE(WriteValue(file, "A=B", "1"));
    EXPECT_FALSE(file.ok());
    EXPECT_NE(file.error(), "");
    EXPECT_FALSE(file.Modified());

    fs::create_directories(dir.path() / "folder.shl");
    TableFile folder = TableFile::Open(dir / "folder.shl");
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(WriteValue(folder, "A", "1"));
    EXPECT_FALSE(folder.Commit());
    EXPECT_TRUE(fs::is_directory(dir.path() / "folder.shl"));
}

TEST(TableFileTest, CommitOfMissingFolderFails)
{
    TempDir dir;
    TableFile file = TableFile::Open(dir / "0009-English/value.shl");
    ASSERT_TRUE(WriteValue(file, "A", "1"));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.error().find("does not exist"), std::string::npos) << file.error();
    EXPECT_FALSE(fs::exists(dir.path() / "0009-English"));
}

}  // namespace
