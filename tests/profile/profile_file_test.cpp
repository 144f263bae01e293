// The engine on disk: one-shot reads and writes, atomic replacement and its refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "profile/profile.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Runs the engine's file functions on real files, each test in its own TempDir, and checks the
// bytes, permissions and folder entries left afterwards. LoadFile hands back a document together
// with a stamp of the version it read. ReplaceFile given that stamp refuses once the file on disk
// no longer matches, so another program's change is not overwritten. Entry counts look one level
// deep and show whether a temporary file was left behind.
size_t FileCount(const fs::path& dir)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ProfileFile, WriteCreatesAMissingFileAndReadsBack)
{
    TempDir dir;
    const std::string path = dir / "Default.shl";
    EXPECT_EQ(profile::ReadString("Data", "Entry0", path), std::nullopt);
    ASSERT_TRUE(profile::WriteString("Data", "Entry0", "X", path));
    // A file made from nothing gets CRLF line breaks.
    EXPECT_EQ(ReadBytes(path), "[Data]\r\nEntry0=X\r\n");
    EXPECT_EQ(profile::ReadString("data", "entry0", path), "X");
    EXPECT_EQ(FileCount(dir.path()), 1u);  // no temporary file left
}

TEST(ProfileFile, NewFileGetsUmaskPermissions)
{
    TempDir dir;
    // The umask belongs to the whole process, so it is put back before the ASSERT, which could
    // leave the test early. 0666 less 027 is 0640, the permissions expected below.
    const mode_t old = ::umask(027);
    std::string error;
    const bool written = profile::WriteString("S", "k", "v", dir / "f.shl", &error);
    ::umask(old);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(fs::status(dir / "f.shl").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ProfileFile, MissingFolderIsNotCreated)
{
    TempDir dir;
    std::string error;
    EXPECT_FALSE(profile::WriteString("S", "k", "v", dir / "0009-English/value.shl", &error));
    EXPECT_EQ(error, "its folder does not exist");
    EXPECT_FALSE(fs::exists(dir.path() / "0009-English"));
}

TEST(ProfileFile, ReadOnlyFileIsRefusedAndUnchanged)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\nk=1\n");
    // Only the file loses its write permission, the folder keeps it. A rename over the file would
    // still succeed, so the refusal has to come from looking at the file itself.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
    std::string error;
    EXPECT_FALSE(profile::WriteString("Data", "k", "2", path, &error));
    EXPECT_EQ(error, "the file is read-only");
    EXPECT_EQ(ReadBytes(path), "[Data]\nk=1\n");
    EXPECT_EQ(FileCount(dir.path()), 1u);
}

TEST(ProfileFile, PermissionsAreKept)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\nk=1\n");
    // This is 0604. Under the common umask 022 a new file would get 0644, so a replacement that
    // didn't take over the old permissions would show.
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(path, perms);
    ASSERT_TRUE(profile::WriteString("Data", "k", "2", path));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, perms);
    EXPECT_EQ(ReadBytes(path), "[Data]\nk=2\n");
}

// The original's permissions as they are, not as a new file's would be: the umask takes nothing.
TEST(ProfileFile, PermissionsAreKeptWhateverTheUmask)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\nk=1\n");
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                       fs::perms::others_read;
    fs::permissions(path, perms);
    // Permissions given only when a file is created pass through the umask: 0664 under 077 would
    // end as 0600. They have to be set on the replacement afterwards to come out whole.
    const mode_t old = ::umask(077);
    const bool written = profile::WriteString("Data", "k", "2", path);
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, perms);
    EXPECT_EQ(ReadBytes(path), "[Data]\nk=2\n");
}

TEST(ProfileFile, SymbolicLinkStaysAndItsTargetIsReplaced)
{
    TempDir dir;
    fs::create_directories(dir.path() / "real");
    const std::string target = dir / "real/value.shl";
    WriteBytes(target, "[Data]\nk=1\n");
    const std::string link = dir / "value.shl";
    // The link's text is relative, so it must be resolved from the folder the link is in, not from
    // the working directory.
    fs::create_symlink("real/value.shl", link);

    ASSERT_TRUE(profile::WriteString("Data", "k", "2", link));
    // A rename onto the link's own path would have put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/value.shl");
    EXPECT_EQ(ReadBytes(target), "[Data]\nk=2\n");
    EXPECT_EQ(FileCount(dir.path() / "real"), 1u);
}

TEST(ProfileFile, LinkLoopIsAnErrorNotAHang)
{
    TempDir dir;
    // A link may name something that doesn't exist yet, which is how the loop a to b to a can be
    // built.
    fs::create_symlink("b", dir.path() / "a");
    fs::create_symlink("a", dir.path() / "b");
    EXPECT_FALSE(profile::WriteString("S", "k", "v", dir / "a"));
    // ReadString answers a file it cannot read the same way as a missing key, with no value.
    EXPECT_EQ(profile::ReadString("S", "k", dir / "a"), std::nullopt);
}

TEST(ProfileFile, StampRefusesAFileChangedSinceRead)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\nk=1\n");
    profile::LoadedFile loaded;
    ASSERT_TRUE(profile::LoadFile(path, loaded));
    ASSERT_TRUE(loaded.stamp.exists);
    EXPECT_EQ(loaded.document.ToBytes(), "[Data]\nk=1\n");
    EXPECT_EQ(loaded.stamp, profile::StampOf(path));

    WriteBytes(path, "[Data]\nk=other program\n");  // same folder entry, new content
    ASSERT_TRUE(loaded.document.Set("Data", "k", "2"));
    std::string error;
    // The stamp passed in is the version expected on disk. The null after it is where the new
    // version's stamp would be received.
    EXPECT_FALSE(profile::ReplaceFile(path, loaded.document.ToBytes(), &loaded.stamp, nullptr, &error));
    EXPECT_NE(error.find("changed"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), "[Data]\nk=other program\n");
}

// A change that keeps the file's identity, its size and its second is a change all the same.
TEST(ProfileFile, StampSeesASameSizeChangeWithinOneSecond)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    // Sets the modification time to a fixed second plus the given nanoseconds, so the calls with
    // 100 and 200 leave times that differ by 100 ns only.
    const auto setModified = [&](long nanoseconds) {
        const struct timespec times[2] = {{1700000000, 0}, {1700000000, nanoseconds}};
        return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
    };
    WriteBytes(path, "[Data]\nk=1\n");
    // Must come before LoadFile, so that the stamp holds this time.
    ASSERT_TRUE(setModified(100));
    profile::LoadedFile loaded;
    ASSERT_TRUE(profile::LoadFile(path, loaded));

    WriteBytes(path, "[Data]\nk=2\n");  // in place: same folder entry, same size
    ASSERT_TRUE(setModified(200));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // A file system with coarser times stores something other than 200, and the two versions could
    // then carry equal times.
    if (st.st_mtim.tv_nsec != 200)
        GTEST_SKIP() << "this file system keeps no nanoseconds";
    std::string error;
    EXPECT_FALSE(profile::ReplaceFile(path, "[Data]\nk=3\n", &loaded.stamp, nullptr, &error));
    EXPECT_NE(error.find("changed"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), "[Data]\nk=2\n");
}

TEST(ProfileFile, StampOfAMissingFileRefusesOneThatAppeared)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    // The stamp of a missing file is an expectation too: it asks that nothing be there when the
    // write happens.
    const profile::FileStamp missing = profile::StampOf(path);
    EXPECT_FALSE(missing.exists);
    WriteBytes(path, "x");
    EXPECT_FALSE(profile::ReplaceFile(path, "y", &missing));
    EXPECT_EQ(ReadBytes(path), "x");
}

TEST(ProfileFile, WrittenStampMatchesTheNewVersion)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    profile::FileStamp written;
    ASSERT_TRUE(profile::ReplaceFile(path, "abc", nullptr, &written));
    // The stamp handed back equals one taken afterwards, so a caller can pass it to a later
    // ReplaceFile or RemoveCreatedFile without loading the file again.
    EXPECT_EQ(written, profile::StampOf(path));
    EXPECT_EQ(written.size, 3u);
}

TEST(ProfileFile, RemoveCreatedFileOnlyWhenUnchanged)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    profile::FileStamp written;
    ASSERT_TRUE(profile::ReplaceFile(path, "abc", nullptr, &written));
    // Grows the file from 3 to 12 bytes, so the stamp from the write no longer fits.
    WriteBytes(path, "someone else");
    EXPECT_FALSE(profile::RemoveCreatedFile(path, written));
    EXPECT_TRUE(fs::exists(path));
    // With a stamp of the present content the same call removes the file.
    EXPECT_TRUE(profile::RemoveCreatedFile(path, profile::StampOf(path)));
    EXPECT_FALSE(fs::exists(path));
}

TEST(ProfileFile, UnreadableThingsAreErrorsNotHangs)
{
    TempDir dir;
    fs::create_directories(dir.path() / "folder.shl");
    profile::LoadedFile loaded;
    std::string error;
    EXPECT_FALSE(profile::LoadFile(dir / "folder.shl", loaded, &error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_FALSE(profile::WriteString("S", "k", "v", dir / "folder.shl"));
    // Nothing has the pipe open for writing, so an ordinary blocking open for reading would wait
    // here forever.
    ASSERT_EQ(::mkfifo((dir / "pipe.shl").c_str(), 0600), 0);
    EXPECT_FALSE(profile::LoadFile(dir / "pipe.shl", loaded, &error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_FALSE(profile::WriteString("S", "k", "v", dir / "pipe.shl"));
    EXPECT_EQ(profile::ReadString("S", "k", dir / "pipe.shl"), std::nullopt);
}

TEST(ProfileFile, MissingFileIsNoError)
{
    TempDir dir;
    profile::LoadedFile loaded;
    // Not even the folder exists, yet loading succeeds with an empty document. Callers tell this
    // from an empty file by stamp.exists.
    EXPECT_TRUE(profile::LoadFile(dir / "none/value.shl", loaded));
    EXPECT_FALSE(loaded.stamp.exists);
    EXPECT_EQ(loaded.document.ToBytes(), "");
}

TEST(ProfileFile, MarkedFilesKeepTheirEncodingOnDisk)
{
    TempDir dir;
    const std::string utf16 = dir / "utf16.shl";
    // The length is given because the text holds NULs: 2 bytes of mark and 5 units make 12.
    WriteBytes(utf16, std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12));
    ASSERT_TRUE(profile::WriteString("S", "k", "\xC3\xA9", utf16));
    // Set adds 5 units, so 12 bytes become 22. The UTF-8 pair C3 A9 is stored as the one unit E9
    // 00.
    EXPECT_EQ(ReadBytes(utf16), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22));
    EXPECT_EQ(profile::ReadString("S", "K", utf16), "\xC3\xA9");

    const std::string utf8 = dir / "utf8.shl";
    WriteBytes(utf8, "\xEF\xBB\xBF[S]\n");
    ASSERT_TRUE(profile::WriteString("S", "k", "v", utf8));
    // The added line ends in LF like the line already there, not in the CRLF of a new file.
    EXPECT_EQ(ReadBytes(utf8), "\xEF\xBB\xBF[S]\nk=v\n");
}

TEST(ProfileFile, RefusedNameWritesNothing)
{
    TempDir dir;
    const std::string path = dir / "Default.shl";
    WriteBytes(path, "[S]\r\n");
    // Lines split at their first '=', so this would read back as key a with value b=v.
    EXPECT_FALSE(profile::WriteString("S", "a=b", "v", path));
    EXPECT_EQ(ReadBytes(path), "[S]\r\n");
}

TEST(ProfileFile, WritesGoIntoTheFileOfOtherCase)
{
    TempDir dir;
    WriteBytes(dir / "string tables/default.shl", "[Data]\r\nEntry0=A\r\n");
    // Differs in case from the path on disk in both the folder and the file name.
    const std::string asked = dir / "String Tables/Default.shl";
    EXPECT_EQ(profile::ReadString("Data", "Entry0", asked), "A");
    ASSERT_TRUE(profile::WriteString("Data", "Entry1", "B", asked));
    EXPECT_EQ(ReadBytes(dir / "string tables/default.shl"), "[Data]\r\nEntry0=A\r\nEntry1=B\r\n");
    EXPECT_FALSE(fs::exists(dir.path() / "String Tables"));
    // A count of one shows that no second file in the asked spelling was put beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "string tables"), fs::directory_iterator()), 1);
    EXPECT_TRUE(profile::StampOf(asked).exists);
}

}  // namespace
