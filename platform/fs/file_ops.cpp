#include "platform/fs/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <vector>

#include "platform/fs/system_step.h"
#include "platform/fs/stamp_from_stat.h"
#include "platform/fs/unique_fd.h"

namespace platform::fs {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTempNameAttempts = 100;
// Large enough that the system calls of a big file cost nothing beside its bytes, small enough
// to be no memory worth counting beside a file being made piece by piece.
constexpr size_t kWriteBuffer = size_t{1} << 20;
constexpr std::string_view kTempMark = ".vellomar-";

bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

bool FailedWith(std::string* error, const char* what, int err)
{
    return Failed(error, std::string(what) + ": " + ErrorText(err));
}

std::string ForSystem(const std::string& folder)
{
    return folder.empty() ? "." : folder;
}

mode_t CurrentUmask()
{
    // The process is single-threaded where it writes files; reading the mask means setting it.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

bool WriteFully(int fd, std::string_view bytes)
{
    // A simulated full disk takes half the bytes first, as a real one would, so that what is
    // left behind on failure is tested too.
    int injected = FaultAt(WriteStep::Write);
    while (injected == EINTR)
        injected = FaultAt(WriteStep::Write);
    std::string_view rest = injected != 0 ? bytes.substr(0, bytes.size() / 2) : bytes;
    while (!rest.empty()) {
        const size_t chunk = rest.size() < static_cast<size_t>(SSIZE_MAX) ? rest.size() : SSIZE_MAX;
        const ssize_t n = ::write(fd, rest.data(), chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        rest.remove_prefix(static_cast<size_t>(n));
    }
    if (injected != 0) {
        errno = injected;
        return false;
    }
    return true;
}

// Gathers the pieces of a file's content into writes of up to kWriteBuffer bytes; a piece that
// fills the buffer on its own goes to the file as it is. The first failure sticks: every later
// piece is refused, and `error` keeps the errno of the write that failed.
class PieceWriter {
public:
    explicit PieceWriter(int fd) : m_fd(fd) {}

    bool Put(std::string_view piece)
    {
        if (m_error != 0)
            return false;
        if (piece.size() >= kWriteBuffer)
            return Flush() && Write(piece);
        if (m_buffer.size() + piece.size() > kWriteBuffer && !Flush())
            return false;
        m_buffer.append(piece);
        return true;
    }

    // Writes what is gathered; true when everything put so far is in the file.
    bool Flush()
    {
        if (m_error != 0)
            return false;
        if (m_buffer.empty())
            return true;
        const bool written = Write(m_buffer);
        m_buffer.clear();
        return written;
    }

    int error() const { return m_error; }

private:
    bool Write(std::string_view bytes)
    {
        if (!WriteFully(m_fd, bytes))
            m_error = errno != 0 ? errno : EIO;
        return m_error == 0;
    }

    int m_fd;
    std::string m_buffer;
    int m_error = 0;
};

// False (*error says why) when `name` in `folder` cannot be replaced; `original` and `exists`
// describe it. `lookFlags` says whether a link at the name is looked through (0) or at
// (AT_SYMLINK_NOFOLLOW).
bool CheckReplaceable(int folder, const std::string& name, int lookFlags, struct stat& original, bool& exists,
                      std::string* error)
{
    exists = Step(WriteStep::Look, [&] { return ::fstatat(folder, name.c_str(), &original, lookFlags); }) == 0;
    if (!exists && errno != ENOENT)
        return FailedWith(error, "looking at the file", errno);
    if (!exists)
        return true;
    if (!S_ISREG(original.st_mode))
        return Failed(error, "it is not a regular file");
    if ((original.st_mode & 0222) == 0)
        return Failed(error, "the file is read-only");
    if (Step(WriteStep::Look, [&] { return ::faccessat(folder, name.c_str(), W_OK, lookFlags); }) != 0) {
        if (errno == EACCES || errno == EPERM)
            return Failed(error, "the file is read-only");
        if (errno == EROFS)
            return Failed(error, "the file system is read-only");
        return FailedWith(error, "checking that it can be written", errno);
    }
    return true;
}

// A temporary file beside `name` in `folder`, created exclusively; `tempName` is its name.
UniqueFd CreateTemp(int folder, const std::string& name, mode_t mode, std::string& tempName)
{
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        tempName = TempNameFor(name);
        UniqueFd fd(Step(WriteStep::CreateTemp, [&] {
            return ::openat(folder, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        }));
        if (fd || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return UniqueFd();
}

// Gives the new file the original's owner and group where the system allows, and else its group
// alone: a member of a file's group may keep the group though not the owner, and the file's owner
// then reads it through the group as before.
void KeepOwner(int fd, const struct stat& original)
{
    if (original.st_uid == ::geteuid() && original.st_gid == ::getegid())
        return;
    if (Step(WriteStep::Permissions, [&] { return ::fchown(fd, original.st_uid, original.st_gid); }) == 0)
        return;
    if (original.st_gid != ::getegid())
        static_cast<void>(
            Step(WriteStep::Permissions, [&] { return ::fchown(fd, static_cast<uid_t>(-1), original.st_gid); }));
}

bool WriteTempWith(int folder, const std::string& name, int lookFlags, const ContentSource& content, WrittenTemp& temp,
                   std::string* error)
{
    struct stat original {};
    bool exists = false;
    if (!CheckReplaceable(folder, name, lookFlags, original, exists, error))
        return false;

    const mode_t mode = exists ? (original.st_mode & 07777) : (0666 & ~CurrentUmask());
    UniqueFd fd = CreateTemp(folder, name, exists ? 0600 : mode, temp.path);
    if (!fd)
        return FailedWith(error, "creating a temporary file in its folder", errno);

    auto discard = [&] {
        fd.Close();
        Step(WriteStep::Remove, [&] { return ::unlinkat(folder, temp.path.c_str(), 0); });
    };
    auto fail = [&](const char* what, int err) {
        discard();
        return FailedWith(error, what, err);
    };
    PieceWriter writer(fd.get());
    bool made = false;
    try {
        made = content && content([&writer](std::string_view piece) { return writer.Put(piece); });
    } catch (...) {
        // A source that cannot go on (out of memory) leaves no half-written file behind either.
        discard();
        throw;
    }
    if (writer.error() != 0)
        return fail("writing", writer.error());
    if (!made) {
        discard();
        return Failed(error, "its new content could not be made");
    }
    if (!writer.Flush())
        return fail("writing", writer.error());
    if (exists) {
        // The owner first: a change of owner may clear the mode's set-ID bits, which the mode
        // then puts back.
        KeepOwner(fd.get(), original);
        if (Step(WriteStep::Permissions, [&] { return ::fchmod(fd.get(), mode); }) != 0)
            return fail("setting its permissions", errno);
    }
    if (Step(WriteStep::Flush, [&] { return ::fsync(fd.get()); }) != 0)
        return fail("flushing to disk", errno);
    // A rename keeps device, inode, size and time, so this is the stamp the target will have.
    struct stat written {};
    if (Step(WriteStep::Look, [&] { return ::fstat(fd.get(), &written); }) != 0)
        return fail("looking at the temporary file", errno);
    if (fd.Close() != 0) {
        const int err = errno;
        Step(WriteStep::Remove, [&] { return ::unlinkat(folder, temp.path.c_str(), 0); });
        return FailedWith(error, "closing", err);
    }
    temp.stamp = StampFromStat(written);
    return true;
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempNameFor(std::string_view name)
{
    static std::mt19937_64 random{std::random_device{}()};
    return "." + std::string(name) + std::string(kTempMark) + std::to_string(random() % 1000000000ULL);
}

bool IsTempName(std::string_view name)
{
    if (!name.starts_with('.'))
        return false;
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0 || mark + kTempMark.size() == name.size())
        return false;
    for (const char c : name.substr(mark + kTempMark.size()))
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (Step(WriteStep::Look, [&] { return ::lstat(current.c_str(), &st); }) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n =
            Step(WriteStep::Look, [&] { return ::readlink(current.c_str(), buffer.data(), buffer.size()); });
        if (n < 0 || static_cast<size_t>(n) >= buffer.size())
            return current;
        const std::string link(buffer.data(), static_cast<size_t>(n));
        current = (!link.empty() && link[0] == '/') ? link : FolderOf(current) + link;
    }
    return "";
}

bool WriteTempBeside(const std::string& target, const ContentSource& content, WrittenTemp& temp, std::string* error)
{
    const std::string folderPath = FolderOf(target);
    // O_PATH: a folder that may be written but not listed can still be written in.
    UniqueFd folder(
        Step(WriteStep::Open, [&] { return ::open(ForSystem(folderPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }));
    if (!folder) {
        if (errno == ENOENT)
            return Failed(error, "its folder does not exist");
        if (errno == ENOTDIR)
            return Failed(error, "a part of its folder's path is not a folder");
        return FailedWith(error, "looking at its folder", errno);
    }
    if (!WriteTempWith(folder.get(), NameOf(target), 0, content, temp, error))
        return false;
    temp.path = folderPath + temp.path;
    return true;
}

bool WriteTempIn(int folder, const std::string& name, const ContentSource& content, WrittenTemp& temp,
                 std::string* error)
{
    return WriteTempWith(folder, name, AT_SYMLINK_NOFOLLOW, content, temp, error);
}

bool WriteTempBeside(const std::string& target, std::string_view bytes, WrittenTemp& temp, std::string* error)
{
    return WriteTempBeside(
        target, [bytes](const ContentWriter& write) { return write(bytes); }, temp, error);
}

bool RenameFile(const std::string& from, const std::string& to, std::string* error)
{
    if (Step(WriteStep::Rename, [&] { return ::rename(from.c_str(), to.c_str()); }) != 0)
        return FailedWith(error, "replacing the file", errno);
    return true;
}

bool LinkFile(const std::string& existing, const std::string& newName, std::string* error)
{
    if (Step(WriteStep::Link, [&] { return ::link(existing.c_str(), newName.c_str()); }) != 0)
        return FailedWith(error, "keeping the original aside", errno);
    return true;
}

bool RemoveFile(const std::string& path, std::string* error)
{
    if (Step(WriteStep::Remove, [&] { return ::unlink(path.c_str()); }) != 0 && errno != ENOENT)
        return FailedWith(error, "removing the file", errno);
    return true;
}

int ReadOpenError(const std::string& path)
{
    UniqueFd fd(
        Step(WriteStep::Open, [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
    return fd ? 0 : errno;
}

bool FlushFolder(const std::string& folder, std::string* error)
{
    UniqueFd dir(
        Step(WriteStep::Open, [&] { return ::open(ForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!dir)
        return FailedWith(error, "opening its folder to flush it", errno);
    if (Step(WriteStep::FlushFolder, [&] { return ::fsync(dir.get()); }) != 0 && errno != EINVAL && errno != ENOTSUP)
        return FailedWith(error, "flushing its folder to disk", errno);
    return true;
}

}  // namespace platform::fs
