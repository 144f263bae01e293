#include "platform/fs/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <vector>

#include "platform/fs/stamp_from_stat.h"
#include "platform/fs/unique_fd.h"

namespace platform::fs {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kTempNameAttempts = 100;

std::function<int(WriteStep)>& FaultHook()
{
    static std::function<int(WriteStep)> hook;
    return hook;
}

// Runs the test seam for `step`; true (errno set) when the step is to fail.
bool Injected(WriteStep step)
{
    const auto& hook = FaultHook();
    if (!hook)
        return false;
    const int err = hook(step);
    if (err == 0)
        return false;
    errno = err;
    return true;
}

struct Split {
    std::string folder;  // "" for the current folder
    std::string name;
};

Split SplitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string FolderForSystem(const std::string& folder)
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

std::string Failure(const std::string& path, const char* what, int err)
{
    return "cannot write \"" + path + "\": " + what + ": " + ErrorText(err);
}

bool WriteFully(int fd, std::string_view bytes)
{
    // A simulated full disk takes half the bytes first, as a real one would, so that what is
    // left behind on failure is tested too.
    const bool failHalfway = Injected(WriteStep::Write);
    const int injectedErr = errno;
    std::string_view rest = failHalfway ? bytes.substr(0, bytes.size() / 2) : bytes;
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
    if (failHalfway) {
        errno = injectedErr;
        return false;
    }
    return true;
}

void FlushFolder(const std::string& folder)
{
    // A folder that cannot be flushed (some file systems refuse) leaves the new content in
    // place and visible; only its survival of a power cut is then up to the system.
    UniqueFd dir(::open(FolderForSystem(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
}

// A temporary file beside `target`, created exclusively.
UniqueFd CreateTemp(const Split& target, mode_t mode, std::string& tempPath)
{
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        if (Injected(WriteStep::CreateTemp))
            return UniqueFd();
        tempPath = target.folder + "." + target.name + ".vellomar-" + std::to_string(random() % 1000000000ULL);
        UniqueFd fd(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return UniqueFd();
}

}  // namespace

void SetWriteFault(std::function<int(WriteStep)> fault)
{
    FaultHook() = std::move(fault);
}

std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (n < 0 || static_cast<size_t>(n) >= buffer.size())
            return current;
        const std::string link(buffer.data(), static_cast<size_t>(n));
        current = (!link.empty() && link[0] == '/') ? link : SplitPath(current).folder + link;
    }
    return "";
}

std::string ReplaceAtomically(const std::string& path, std::string_view bytes, const FileStamp* expected,
                              FileStamp* written)
{
    const std::string target = FollowLinks(path);
    if (target.empty())
        return Failure(path, "following its symbolic links", ELOOP);
    const Split parts = SplitPath(target);

    struct stat folderStat {};
    if (::stat(FolderForSystem(parts.folder).c_str(), &folderStat) != 0)
        return "cannot write \"" + path + "\": the folder \"" + parts.folder + "\" does not exist";
    if (!S_ISDIR(folderStat.st_mode))
        return "cannot write \"" + path + "\": \"" + parts.folder + "\" is not a folder";

    struct stat original {};
    const bool exists = ::stat(target.c_str(), &original) == 0;
    if (!exists && errno != ENOENT)
        return Failure(path, "looking at the file", errno);
    if (exists) {
        if (!S_ISREG(original.st_mode))
            return "cannot write \"" + path + "\": it is not a regular file";
        if ((original.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
            return "cannot write \"" + path + "\": the file is read-only";
    }
    auto unchanged = [&]() { return !expected || StampOf(target) == *expected; };
    if (!unchanged())
        return "cannot write \"" + path + "\": the file was changed by another program since it was read";

    const mode_t mode = exists ? (original.st_mode & 07777) : (0666 & ~CurrentUmask());
    std::string tempPath;
    UniqueFd fd = CreateTemp(parts, exists ? 0600 : mode, tempPath);
    if (!fd)
        return Failure(path, "creating a temporary file in its folder", errno);

    auto fail = [&](const char* what) {
        const int err = errno;
        fd.Close();
        ::unlink(tempPath.c_str());
        return Failure(path, what, err);
    };
    if (!WriteFully(fd.get(), bytes))
        return fail("writing");
    if (exists) {
        if (Injected(WriteStep::Permissions) || ::fchmod(fd.get(), mode) != 0)
            return fail("setting its permissions");
        if (original.st_uid != ::geteuid() || original.st_gid != ::getegid()) {
            // Keeping the owner needs privileges we may lack; the permissions are what matter.
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), original.st_uid, original.st_gid);
        }
    }
    if (Injected(WriteStep::Flush) || ::fsync(fd.get()) != 0)
        return fail("flushing to disk");
    // The rename keeps device, inode, size and time, so this is the new version's stamp.
    struct stat temp {};
    if (::fstat(fd.get(), &temp) != 0)
        return fail("looking at the temporary file");
    if (Injected(WriteStep::Close) || fd.Close() != 0)
        return fail("closing");
    if (!unchanged()) {
        ::unlink(tempPath.c_str());
        return "cannot write \"" + path + "\": the file was changed by another program since it was read";
    }
    if (Injected(WriteStep::Rename) || ::rename(tempPath.c_str(), target.c_str()) != 0)
        return fail("replacing the file");
    FlushFolder(parts.folder);
    if (written)
        *written = StampFromStat(temp);
    return "";
}

std::string RemoveIfUnchanged(const std::string& path, const FileStamp& expected)
{
    const std::string target = FollowLinks(path);
    if (target.empty())
        return Failure(path, "following its symbolic links", ELOOP);
    if (!(StampOf(target) == expected))
        return "cannot remove \"" + path + "\": the file was changed by another program";
    if (Injected(WriteStep::Remove) || ::unlink(target.c_str()) != 0)
        return "cannot remove \"" + path + "\": " + ErrorText(errno);
    FlushFolder(SplitPath(target).folder);
    return "";
}

}  // namespace platform::fs
