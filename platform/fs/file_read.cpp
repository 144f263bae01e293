#include "platform/fs/file_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "platform/display_text.h"
#include "platform/fs/system_step.h"
#include "platform/fs/path_case.h"
#include "platform/fs/stamp_from_stat.h"
#include "platform/fs/unique_fd.h"

namespace platform::fs {

namespace {

constexpr int kReadAttempts = 3;

// Opens a regular file for reading without ever blocking on a pipe or device.
// Returns the descriptor, or none with errno set (EISDIR/EINVAL for a non-regular file).
UniqueFd OpenRegular(const std::string& path, struct stat& st)
{
    UniqueFd fd(
        Step(WriteStep::Open, [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); }));
    if (!fd)
        return fd;
    if (Step(WriteStep::Look, [&] { return ::fstat(fd.get(), &st); }) != 0)
        return UniqueFd();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return UniqueFd();
    }
    return fd;
}

constexpr size_t kPiece = size_t{256} << 10;
constexpr std::uintptr_t kPage = 4096;

// Makes the room the next `count` bytes of `buffer` go to present in one call, instead of a page
// fault for every page as they are written. A system that declines changes nothing.
void Populate(std::string& buffer, size_t count)
{
    if (buffer.capacity() - buffer.size() < count)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data() + buffer.size());
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (begin + count) & ~(kPage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

enum class ReadOutcome { Read, Failed, OutOfMemory };

// Room for `count` bytes in `out`: false when the memory cannot be had (or `count` is more than a
// string can hold), `out` then as it was.
bool Reserve(std::string& out, size_t count)
{
    try {
        out.reserve(count);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    return false;
}

// Reads to the end of the file, or with `enough` until it answers true (`stopped` then set).
// Pieces go through one small buffer that stays in cache and are appended to `out`, whose room
// for the whole file is reserved but not filled: memory is touched only as bytes arrive, and
// only as far as they are wanted. Memory that cannot be had gives OutOfMemory, never an
// exception; with `enough`, a file whose room cannot be reserved is read all the same, its room
// growing as bytes arrive, since the beginning that is wanted may fit.
ReadOutcome ReadAll(int fd, std::string& out, size_t sizeHint, const EnoughRead* enough, bool& stopped)
{
    stopped = false;
    out.clear();
    // No large pages are asked for: after a copy and a sync the page cache holds the free memory
    // in pieces, and the kernel compacts memory for each large page before the read goes on (a
    // copy of 1,000 entries into a million took 1.5 s with them, 1.05 s without).
    if (!Reserve(out, sizeHint + 1) && !enough)
        return ReadOutcome::OutOfMemory;
    try {
        std::string piece(kPiece, '\0');
        for (;;) {
            const ssize_t n = Step(WriteStep::Read, [&] { return ::read(fd, piece.data(), piece.size()); });
            if (n < 0)
                return ReadOutcome::Failed;
            if (n == 0)
                break;
            Populate(out, static_cast<size_t>(n));
            out.append(piece.data(), static_cast<size_t>(n));
            if (enough && (*enough)(out)) {
                stopped = true;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        out = std::string();
        return ReadOutcome::OutOfMemory;
    } catch (const std::length_error&) {
        out = std::string();
        return ReadOutcome::OutOfMemory;
    }
    return ReadOutcome::Read;
}

bool Failed(FileContent& content, std::string* error, std::string why)
{
    content = {};
    if (error)
        *error = std::move(why);
    return false;
}

}  // namespace

bool ReadWholeFile(const std::string& path, FileContent& content, std::string* error)
{
    return ReadFileUntil(path, nullptr, content, error);
}

bool ReadFileUntil(const std::string& path, const EnoughRead& enough, FileContent& content, std::string* error)
{
    content = {};
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        struct stat before {};
        UniqueFd fd = OpenRegular(path, before);
        if (!fd) {
            if (errno == ENOENT || errno == ENOTDIR)
                return true;
            return Failed(content, error, errno == EINVAL ? std::string("not a regular file") : ErrorText(errno));
        }
        bool stopped = false;
        const auto size = static_cast<std::uint64_t>(before.st_size);
        switch (ReadAll(fd.get(), content.bytes, static_cast<size_t>(size), enough ? &enough : nullptr, stopped)) {
        case ReadOutcome::Read:
            break;
        case ReadOutcome::Failed:
            return Failed(content, error, ErrorText(errno));
        case ReadOutcome::OutOfMemory:
            Failed(content, error, OutOfMemoryReason(size));
            content.stamp = StampFromStat(before);
            content.outOfMemory = true;
            return false;
        }
        struct stat after {};
        if (Step(WriteStep::Look, [&] { return ::fstat(fd.get(), &after); }) != 0)
            return Failed(content, error, ErrorText(errno));
        content.stamp = StampFromStat(after);
        const bool sizeMatches =
            stopped ? content.bytes.size() <= content.stamp.size : content.bytes.size() == content.stamp.size;
        if (StampFromStat(before) == content.stamp && sizeMatches)
            return true;
    }
    return Failed(content, error, "it keeps changing while it is read");
}

std::string OutOfMemoryReason(std::uint64_t size)
{
    return "not enough memory to read it (" + platform::ByteSizeText(size) + ")";
}

std::string SizeTextOf(const std::string& path)
{
    return platform::ByteSizeText(StampOf(ResolvePathCase(path)).size);
}

bool OpensForReading(const std::string& path, bool& opens, std::string* error)
{
    struct stat st {};
    opens = static_cast<bool>(OpenRegular(path, st));
    if (opens)
        return true;
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EINVAL:
    case EACCES:
    case EPERM:
    case ENAMETOOLONG:
    case ELOOP:
    case ENXIO:
        return true;
    default:
        if (error)
            *error = ErrorText(errno);
        return false;
    }
}

}  // namespace platform::fs
