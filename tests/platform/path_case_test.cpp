// Names that differ in letter case from those asked for, as projects made on Windows have them.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs/dir_list.h"
#include "platform/fs/path_case.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::fs::ResolvePathCase;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

TEST(PathCase, EachMissingComponentTakesItsOtherCaseMatch)
{
    TempDir dir;
    // Each of the three components is stored in another case than the one asked for, so the match
    // has to be made anew at every level.
    WriteBytes(dir / "string tables/0009-english/Value.SHL", "x");
    EXPECT_EQ(ResolvePathCase(dir / "String Tables/0009-English/value.shl"),
              dir / "string tables/0009-english/Value.SHL");
}

TEST(PathCase, ExactNameWinsAndTiesGoByByteOrder)
{
    TempDir dir;
    // The three names differ only in case, so this needs a case-sensitive file system; elsewhere
    // the writes would land on one file.
    WriteBytes(dir / "T/default.shl", "a");
    WriteBytes(dir / "T/DEFAULT.SHL", "b");
    WriteBytes(dir / "T/Default.shl", "c");
    EXPECT_EQ(ResolvePathCase(dir / "T/Default.shl"), dir / "T/Default.shl");
    // No exact match here, so all three files tie; 'E' (0x45) sorts before 'e' (0x65), which puts
    // DEFAULT.SHL ahead of Default.shl and default.shl.
    EXPECT_EQ(ResolvePathCase(dir / "T/default.SHL"), dir / "T/DEFAULT.SHL");
}

TEST(PathCase, UnmatchedTailStaysAsGiven)
{
    TempDir dir;
    fs::create_directories(dir.path() / "string tables");
    // The first folder takes its stored case; nothing matches New, so it and value.shl keep the
    // spelling given.
    EXPECT_EQ(ResolvePathCase(dir / "String Tables/New/value.shl"), dir / "string tables/New/value.shl");
    EXPECT_EQ(ResolvePathCase(dir / "String Tables//x"), dir / "string tables//x");
    EXPECT_EQ(ResolvePathCase(""), "");
}

TEST(DirList, FoldersAndLinksToFolders)
{
    TempDir dir;
    fs::create_directories(dir.path() / "a");
    WriteBytes(dir / "f", "");
    // A relative link target is resolved from the link's own folder, so this points at the folder
    // made above.
    fs::create_directory_symlink("a", dir.path() / "l");
    fs::create_symlink("nowhere", dir.path() / "dangling");
    std::vector<platform::fs::DirEntry> entries;
    ASSERT_TRUE(platform::fs::ListDirectory(dir.path().string(), entries));
    // Sorted because directory order is unspecified; the indexes below rely on a, dangling, f, l.
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(entries[0].isDirectory);
    EXPECT_FALSE(entries[1].isDirectory);  // dangling
    EXPECT_FALSE(entries[2].isDirectory);  // f
    EXPECT_TRUE(entries[3].isDirectory);   // l
    std::string error;
    // The vector still holds four entries here, so finding it empty afterwards shows that a failed
    // listing clears it.
    EXPECT_FALSE(platform::fs::ListDirectory(dir / "missing", entries, &error));
    EXPECT_TRUE(entries.empty());
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
