#include "platform/fs/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/fs_fault.h"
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

bool ReadAll(int fd, std::string& out, size_t sizeHint)
{
    out.clear();
    out.resize(sizeHint + 1);
    size_t used = 0;
    for (;;) {
        if (used == out.size())
            out.resize(out.size() * 2);
        const ssize_t n = Step(WriteStep::Read, [&] { return ::read(fd, out.data() + used, out.size() - used); });
        if (n < 0)
            return false;
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    out.resize(used);
    return true;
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
    content = {};
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        struct stat before {};
        UniqueFd fd = OpenRegular(path, before);
        if (!fd) {
            if (errno == ENOENT || errno == ENOTDIR)
                return true;
            return Failed(content, error, errno == EINVAL ? std::string("not a regular file") : ErrorText(errno));
        }
        if (!ReadAll(fd.get(), content.bytes, static_cast<size_t>(before.st_size)))
            return Failed(content, error, ErrorText(errno));
        struct stat after {};
        if (Step(WriteStep::Look, [&] { return ::fstat(fd.get(), &after); }) != 0)
            return Failed(content, error, ErrorText(errno));
        content.stamp = StampFromStat(after);
        if (StampFromStat(before) == content.stamp && content.bytes.size() == content.stamp.size)
            return true;
    }
    return Failed(content, error, "it keeps changing while it is read");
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
