// A failure at any step of a replacement leaves the file as it was and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/fs/atomic_write.h"
#include "platform/fs/file_ops.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::fs::ContentSource;
using platform::fs::ContentWriter;
using platform::fs::ReplaceAtomically;
using platform::fs::SetWriteFault;
using platform::fs::WriteStep;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Contents and pieces are measured in this unit, and the write limits of the Cuts suite count on
// small pieces being gathered up to about this size.
constexpr size_t kMiB = size_t{1} << 20;

// Bytes of every value, line ends among them, so that no piece boundary can hide a lost byte.
std::string Content(size_t size)
{
    std::string bytes(size, '\0');
    // The term i / 251 shifts the pattern, since i * 7 alone repeats every 256 bytes: index 1
    // gives 7, but index 257 gives 1799 + 1, which is 8 as a byte. Two blocks swapped or written
    // twice therefore show up.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = i % 61 == 0 ? '\n' : static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// A source handing over `bytes` in pieces whose sizes repeat `sizes`, stopping at a refused write.
ContentSource InPieces(const std::string& bytes, std::vector<size_t> sizes)
{
    // The bytes are held by reference and must outlive the source; the sizes are copied.
    return [&bytes, sizes](const ContentWriter& write) {
        size_t at = 0;
        // A size of 0 hands over an empty piece and moves nothing, so at least one size must be
        // above 0 for the loop to end. With {7, 4093, 0} the pieces end at 7, 4100, 4100 and 4107.
        for (size_t i = 0; at < bytes.size(); ++i) {
            // substr stops at the end of the bytes, so SIZE_MAX gives all of them in one piece.
            const std::string_view piece = std::string_view(bytes).substr(at, sizes[i % sizes.size()]);
            if (!write(piece))
                return false;
            at += piece.size();
        }
        return true;
    };
}

// Counts the entries directly in the folder, hidden ones included, so a temporary file left behind
// is noticed whatever its name.
size_t FilesIn(const fs::path& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Makes one step fail with the given errno while it is in scope. The destructor clears the hook
// even when a test returns early, so no fault reaches the next test. It does not restore an
// earlier hook, so guards must not be nested.
class FaultGuard {
public:
    FaultGuard(WriteStep step, int err)
    {
        // The hook is asked at each step; 0 lets the step go on.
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

// Both tests below run for each case, once with a file to replace and once with none.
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
        // The scope ends the fault before the results are looked at.
        FaultGuard fault(c.step, c.err);
        EXPECT_FALSE(ReplaceAtomically(path, big, nullptr, nullptr, &error));
    }
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), original);
    // The one entry is value.shl itself.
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

// The Permissions step is not in this list, because its failure does not stop the creation of a
// missing file, which CreatesNothingForAMissingFile expects of each case here. The names become
// parts of test names, so they hold letters only.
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
        // The fault stays in place for both replacements: the same failure refuses the existing
        // file and lets the new one through.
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
    // Taken before the replacement starts, so that the other program's write comes after it.
    const platform::fs::FileStamp expected = platform::fs::StampOf(path);
    // Its length differs from the original's, so the stamps differ in size even if the clock has
    // not moved on between the two writes.
    const std::string outside = "[Data]\r\nk=another program\r\n";
    // The hook serves as a way in, not as a fault: it writes the file when the temporary one is
    // about to be closed, and returns 0 so that the replacement goes on to its own check.
    SetWriteFault([&](WriteStep step) {
        if (step == WriteStep::Close)
            WriteBytes(path, outside);
        return 0;
    });
    std::string error;
    const bool replaced = ReplaceAtomically(path, "[Data]\r\nk=2\r\n", &expected, nullptr, &error);
    // Cleared before the checks, as the hook refers to locals of this test.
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
    // The parent "file" is a regular file, so nothing can be created beside the target.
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
    // The link's target is relative, so it is looked up in the folder of the link. The link itself
    // must stay a link and not be replaced by the new file.
    fs::create_symlink("target.shl", dir.path() / "link.shl");
    ASSERT_TRUE(ReplaceAtomically(dir / "link.shl", "v"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.shl"));
    EXPECT_EQ(ReadBytes(dir / "target.shl"), "v");
}

struct PiecesCase {
    const char* name;
    std::vector<size_t> sizes;  // of the pieces, repeated
    size_t maxWrites;           // system calls for the whole content
};

class ContentInPieces : public ::testing::TestWithParam<PiecesCase> {};

// However the content is cut, the file is the one the whole bytes make, and small pieces are
// gathered into few writes.
TEST_P(ContentInPieces, MakesTheSameFileAsTheWholeBytes)
{
    TempDir dir;
    const std::string target = dir / "value.shl";
    WriteBytes(target, "old");
    // Mode 0640 is given explicitly, so that the comparison of permissions below does not rest on
    // the umask alone.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // 2621457 bytes: two full MiB and a rest of 512 KiB + 17, which makes three writes when
    // gathered by the MiB.
    const std::string bytes = Content(5 * kMiB / 2 + 17);

    // Made before the hook is set, so that its writes are not counted.
    platform::fs::WrittenTemp whole;
    ASSERT_TRUE(platform::fs::WriteTempBeside(target, bytes, whole, nullptr));
    size_t writes = 0;
    // The comma operator adds 1 for a Write step and then returns 0, so no step fails.
    SetWriteFault([&](WriteStep step) { return writes += step == WriteStep::Write, 0; });
    platform::fs::WrittenTemp pieces;
    std::string error;
    const bool written = platform::fs::WriteTempBeside(target, InPieces(bytes, GetParam().sizes), pieces, &error);
    SetWriteFault({});
    ASSERT_TRUE(written) << error;

    // Compared inside EXPECT_TRUE, as EXPECT_EQ would print megabytes on a failure.
    EXPECT_TRUE(ReadBytes(pieces.path) == bytes) << "the file made of pieces differs";
    EXPECT_TRUE(ReadBytes(whole.path) == bytes);
    EXPECT_EQ(fs::status(pieces.path).permissions(), fs::status(whole.path).permissions());
    EXPECT_EQ(pieces.stamp.size, static_cast<int64_t>(bytes.size()));
    EXPECT_LE(writes, GetParam().maxWrites);
    // WriteTempBeside makes the temporary file and leaves the target alone.
    EXPECT_EQ(ReadBytes(target), "old");
}

// The limits are upper bounds. SmallAndLargeMixed cuts the content into 10, 1572864, 10 and
// 1048573 bytes, and up to 5 writes are allowed; OneByteEach hands over 2621457 pieces and must
// still stay within 3.
INSTANTIATE_TEST_SUITE_P(
    Cuts, ContentInPieces,
    ::testing::Values(PiecesCase{"OneByteEach", {1}, 3}, PiecesCase{"SmallUneven", {7, 4093, 0}, 3},
                      PiecesCase{"JustUnderTheBuffer", {kMiB - 1}, 3}, PiecesCase{"LargerThanTheBuffer", {kMiB + 1}, 3},
                      PiecesCase{"SmallAndLargeMixed", {10, 3 * kMiB / 2}, 5}, PiecesCase{"Whole", {SIZE_MAX}, 1}),
    [](const auto& test) { return std::string(test.param.name); });

struct PieceFailureCase {
    const char* name;
    int secondWriteFails;  // errno of the second write, 0 for none
    size_t givesUpAfter;   // bytes the source makes before it returns false (SIZE_MAX: never)
    const char* reason;
};

class PieceFailure : public ::testing::TestWithParam<PieceFailureCase> {};

// A write failing midway, or a source that cannot make its content, leaves the target as it was
// (or not there) and no temporary file, and says why.
TEST_P(PieceFailure, LeavesTheTargetAsItWasAndNoTemporaryFile)
{
    const PieceFailureCase& c = GetParam();
    TempDir dir;
    const std::string original = "[Data]\r\nk=1\r\n";
    WriteBytes(dir / "value.shl", original);
    // 48 pieces of 65536 bytes, enough for a second write to come about.
    const std::string bytes = Content(3 * kMiB);
    for (const std::string name : {"value.shl", "new.shl"}) {
        size_t made = 0;
        bool refused = false;
        const ContentSource source = [&](const ContentWriter& write) {
            // With givesUpAfter at 1.5 MiB the source hands over 24 pieces and returns false
            // before the 25th.
            for (; made < bytes.size(); made += 65536) {
                if (made >= c.givesUpAfter)
                    return false;
                // A refused write sets refused and ends the source with false; the flag tells this
                // apart from a source that gave up by itself.
                if (!write(std::string_view(bytes).substr(made, 65536)))
                    return refused = true, false;
            }
            return true;
        };
        int writes = 0;
        // writes goes up for Write steps alone, as && skips the count for the others. With
        // secondWriteFails at 0 the hook never fails a step.
        SetWriteFault(
            [&](WriteStep step) { return step == WriteStep::Write && ++writes == 2 ? c.secondWriteFails : 0; });
        platform::fs::WrittenTemp temp;
        std::string error;
        const bool written = platform::fs::WriteTempBeside(dir / name, source, temp, &error);
        SetWriteFault({});
        EXPECT_FALSE(written) << name;
        // The whole text must match, so a source that gives up is not reported as a failed write,
        // nor the other way round.
        EXPECT_EQ(error, c.reason) << name;
        EXPECT_EQ(refused, c.secondWriteFails != 0) << name << ": the source was not told to stop";
        EXPECT_EQ(ReadBytes(dir / "value.shl"), original) << name;
        // One file in both rounds: value.shl stays, and new.shl must not appear.
        EXPECT_EQ(FilesIn(dir.path()), 1u) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, PieceFailure,
                         ::testing::Values(PieceFailureCase{"DiskFullAtTheSecondWrite", ENOSPC, SIZE_MAX,
                                                            "writing: No space left on device"},
                                           PieceFailureCase{"SourceGivesUp", 0, 3 * kMiB / 2,
                                                            "its new content could not be made"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
