// Reads of files that do not fit in the memory a process may have: each fails as such (false,
// outOfMemory, the reason with the file's size), never by an exception, and the beginning of a
// file too large to hold still reads when that is all a read wants. Each runs in a child process
// under an address-space limit; the sanitizer build, which reserves more than any such limit,
// skips them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/file_read.h"
#include "store/string_tables.h"
#include "store/table_file.h"
#include "tests/support/memory_limit.h"
#include "tests/support/temp_dir.h"

using namespace store;

namespace {

using testing_support::MakeSparseFile;
using testing_support::RunUnderAddressLimit;
using testing_support::TempDir;

constexpr std::uint64_t kHeadroom = std::uint64_t{256} << 20;  // what the child may take beyond its start
constexpr std::uint64_t kTooLarge = std::uint64_t{3} << 30;    // more than that

// What the child found, as its exit status.
enum Outcome : int {
    kAsExpected = 0,
    kReadAnyway = 1,      // the read succeeded
    kNotOutOfMemory = 2,  // it failed, but not as a read that did not fit
    kOtherReason = 3,     // it failed as one, with another reason
    kOutOfMemory = 4,     // it failed as one, though what it needs fits
    kListedOtherwise = 5,
};

// TableFile::Open of `path` in a child under the limit: refused as out of memory, with the reason
// a read of `size` bytes gives.
int OpenFails(const std::string& path, std::uint64_t size)
{
    return RunUnderAddressLimit(kHeadroom, [&] {
        TableFile file;
        std::string error;
        if (TableFile::Open(CString(path), file, &error))
            return kReadAnyway;
        if (!file.outOfMemory())
            return kNotOutOfMemory;
        return error == platform::fs::OutOfMemoryReason(size) ? kAsExpected : kOtherReason;
    });
}

// ForEachEntry of `path` in a child under the limit: without `expected`, refused as out of memory
// with the reason a read of `size` bytes gives; with it, listing `expected`.
int ListInChild(const std::string& path, std::uint64_t size, const std::vector<std::string>* expected)
{
    return RunUnderAddressLimit(kHeadroom, [&] {
        std::vector<std::string> listed;
        std::string error;
        bool outOfMemory = false;
        const bool read = ForEachListedEntry(
            CString(path), [&](std::string_view identifier) { listed.emplace_back(identifier); }, &error, nullptr,
            &outOfMemory);
        if (expected)
            return !read ? (outOfMemory ? kOutOfMemory : kNotOutOfMemory)
                         : (listed == *expected ? kAsExpected : kListedOtherwise);
        if (read)
            return kReadAnyway;
        if (!outOfMemory)
            return kNotOutOfMemory;
        return error == platform::fs::OutOfMemoryReason(size) ? kAsExpected : kOtherReason;
    });
}

TEST(ReadMemoryTest, AWholeFileThatDoesNotFitIsRefusedAsSuch)
{
    if (!testing_support::AddressLimitWorks())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    TempDir dir;
    // Room for the bytes is more than the limit; then bytes that fit, but not beside the UTF-8
    // their UTF-16 text becomes.
    const std::string eightBit = dir / "value.shl";
    MakeSparseFile(eightBit, "[Data]\r\nIDS_A=a\r\n", kTooLarge);
    const std::uint64_t wideSize = kHeadroom * 7 / 10;
    const std::string wide = dir / "wide.shl";
    MakeSparseFile(wide, std::string("\xFF\xFE[\0D\0a\0t\0a\0]\0", 14), wideSize);
    EXPECT_EQ(OpenFails(eightBit, kTooLarge), kAsExpected);
    EXPECT_EQ(OpenFails(wide, wideSize), kAsExpected);
}

TEST(ReadMemoryTest, AListReadsWhatFitsOfAFileThatDoesNot)
{
    if (!testing_support::AddressLimitWorks())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    TempDir dir;
    // Its [Data] ends in the first bytes: the list needs no more, whatever the file's size.
    const std::string endsEarly = dir / "early.shl";
    MakeSparseFile(endsEarly, "[Data]\r\nEntry0=IDS_A\r\nEntry1=IDS_B\r\n[IDS_A]\r\n", kTooLarge);
    // Its [Data] goes on to the end: the list needs it all.
    const std::string endsLate = dir / "late.shl";
    MakeSparseFile(endsLate, "[Data]\r\nEntry0=IDS_A\r\n", kTooLarge);

    const std::vector<std::string> listed{"IDS_A", "IDS_B"};
    EXPECT_EQ(ListInChild(endsEarly, kTooLarge, &listed), kAsExpected);
    EXPECT_EQ(ListInChild(endsLate, kTooLarge, nullptr), kAsExpected);
}

}  // namespace
