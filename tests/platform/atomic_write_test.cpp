// A failure at any step of a replacement leaves the file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/fs/atomic_write.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::fs::ReplaceAtomically;
using platform::fs::SetWriteFault;
using platform::fs::WriteStep;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

class FaultGuard {
public:
    FaultGuard(WriteStep step, int err)
    {
        SetWriteFault([step, err](WriteStep s) { return s == step ? err : 0; });
    }
    ~FaultGuard() { SetWriteFault({}); }
};

struct FaultCase {
    const char* name;
    WriteStep step;
    int err;
    const char* words;  // in the error text
};

class StepFailure : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StepFailure, LeavesTheOriginalAndNoTemporaryFile)
{
    const FaultCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / "value.shl";
    const std::string original = "[Data]\r\nk=1\r\n";
    WriteBytes(path, original);
    const std::string big(100000, 'x');
    std::string error;
    {
        FaultGuard fault(c.step, c.err);
        EXPECT_FALSE(ReplaceAtomically(path, big, nullptr, nullptr, &error));
    }
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_P(StepFailure, CreatesNothingForAMissingFile)
{
    const FaultCase& c = GetParam();
    TempDir dir;
    {
        FaultGuard fault(c.step, c.err);
        EXPECT_FALSE(ReplaceAtomically(dir / "new.shl", "[S]\r\n"));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepFailure,
    ::testing::Values(FaultCase{"DiskFullWhileWriting", WriteStep::Write, ENOSPC, "No space left on device"},
                      FaultCase{"CannotCreateTemp", WriteStep::CreateTemp, EACCES, "temporary file"},
                      FaultCase{"FlushFails", WriteStep::Flush, EIO, "flushing"},
                      FaultCase{"CloseFails", WriteStep::Close, EDQUOT, "closing"},
                      FaultCase{"RenameFails", WriteStep::Rename, EXDEV, "replacing"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AtomicWrite, PermissionFailureOnlyMattersForAnExistingFile)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "old");
    {
        FaultGuard fault(WriteStep::Permissions, EPERM);
        EXPECT_FALSE(ReplaceAtomically(path, "new"));
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_TRUE(ReplaceAtomically(dir / "other.shl", "new"));
    }
    EXPECT_EQ(ReadBytes(dir / "other.shl"), "new");
}

// Another program that writes the file while its new content is being written wins: the
// replacement is refused just before the rename, and the other program's bytes stay.
TEST(AtomicWrite, AFileChangedWhileWrittenIsNotReplaced)
{
    TempDir dir;
    const std::string path = dir / "value.shl";
    WriteBytes(path, "[Data]\r\nk=1\r\n");
    const platform::fs::FileStamp expected = platform::fs::StampOf(path);
    const std::string outside = "[Data]\r\nk=another program\r\n";
    SetWriteFault([&](WriteStep step) {
        if (step == WriteStep::Close)
            WriteBytes(path, outside);
        return 0;
    });
    std::string error;
    const bool replaced = ReplaceAtomically(path, "[Data]\r\nk=2\r\n", &expected, nullptr, &error);
    SetWriteFault({});
    EXPECT_FALSE(replaced);
    EXPECT_NE(error.find("changed"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), outside);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(AtomicWrite, AFolderInPlaceOfTheParentFails)
{
    TempDir dir;
    WriteBytes(dir / "file", "x");
    EXPECT_FALSE(ReplaceAtomically(dir / "file/value.shl", "y"));
    EXPECT_EQ(ReadBytes(dir / "file"), "x");
}

TEST(AtomicWrite, EmptyContentIsWritten)
{
    TempDir dir;
    WriteBytes(dir / "f", "x");
    EXPECT_TRUE(ReplaceAtomically(dir / "f", ""));
    EXPECT_EQ(ReadBytes(dir / "f"), "");
}

TEST(AtomicWrite, DanglingLinkGetsItsTargetCreated)
{
    TempDir dir;
    fs::create_symlink("target.shl", dir.path() / "link.shl");
    ASSERT_TRUE(ReplaceAtomically(dir / "link.shl", "v"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.shl"));
    EXPECT_EQ(ReadBytes(dir / "target.shl"), "v");
}

}  // namespace
