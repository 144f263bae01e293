#include "platform/fs/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/stamp_from_stat.h"
#include "platform/fs/unique_fd.h"

namespace platform::fs {

namespace {

constexpr int kReadAttempts = 3;

// Opens a regular file for reading without ever blocking on a pipe or device.
// Returns the descriptor, or -1 with errno set (EISDIR/EINVAL for a non-regular file).
UniqueFd OpenRegular(const std::string& path, struct stat& st)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd)
        return fd;
    if (::fstat(fd.get(), &st) != 0)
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
        const ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    out.resize(used);
    return true;
}

}  // namespace

FileContent ReadWholeFile(const std::string& path)
{
    FileContent content;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        struct stat before {};
        UniqueFd fd = OpenRegular(path, before);
        if (!fd) {
            if (errno == ENOENT || errno == ENOTDIR)
                return content;
            content.error = "cannot read \"" + path +
                            "\": " + (errno == EINVAL ? std::string("not a regular file") : ErrorText(errno));
            return content;
        }
        if (!ReadAll(fd.get(), content.bytes, static_cast<size_t>(before.st_size))) {
            content.error = "cannot read \"" + path + "\": " + ErrorText(errno);
            content.bytes.clear();
            return content;
        }
        struct stat after {};
        if (::fstat(fd.get(), &after) != 0) {
            content.error = "cannot read \"" + path + "\": " + ErrorText(errno);
            content.bytes.clear();
            return content;
        }
        content.stamp = StampFromStat(after);
        if (StampFromStat(before) == content.stamp && content.bytes.size() == content.stamp.size)
            return content;
    }
    content.error = "cannot read \"" + path + "\": it keeps changing while it is read";
    content.bytes.clear();
    content.stamp = {};
    return content;
}

bool CanOpenForReading(const std::string& path)
{
    struct stat st {};
    return static_cast<bool>(OpenRegular(path, st));
}

}  // namespace platform::fs
