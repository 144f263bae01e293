/*
 * Works on names relative to folders held open as descriptors, so that renaming or replacing a
 * folder's path between two steps does not send the second one elsewhere. OpenFolder gives the
 * first descriptor, OpenFolderBeneath goes down from it without following links, and the rest
 * look, read, link, rename, remove, list or flush through such descriptors. System calls run
 * through Step under their kind, and a failed one is reported by FailedWith in both *error and
 * errno. Both file readers share ReadRegularIn, and ListFolderFd repeats ListOnce while a pass is
 * interrupted.
 */
#include "platform/fs/in_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/fs/system_step.h"
#include "platform/fs/stamp_from_stat.h"

namespace platform::fs {

namespace {

constexpr int kListAttempts = 100;
constexpr size_t kReadPiece = size_t{1} << 20;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

bool FailedWith(std::string* error, const char* what, int err)
{
    if (error)
        *error = std::string(what) + ": " + ErrorText(err);
    // Set last, since building the text may change errno; callers can still branch on it after the
    // false.
    errno = err;
    return false;
}

NameKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return NameKind::File;
    if (S_ISDIR(mode))
        return NameKind::Folder;
    if (S_ISLNK(mode))
        return NameKind::Link;
    return NameKind::Other;
}

// openat2(2) has no wrapper in this C library; a kernel or a filter that does not offer it says
// so once, and each name is then opened on its own.
bool& Openat2Missing()
{
    // One flag for the whole process that is not set back: after the first refusal, later calls go
    // straight to OpenNameByName.
    static bool missing = false;
    return missing;
}

int OpenBeneathAtOnce(int root, const std::string& relative)
{
    // Zeroed because openat2 rejects a mode other than 0 when no file is created.
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kFolderFlags);
    // RESOLVE_BENEATH refuses a path that leaves root through ".." or a leading '/'.
    // RESOLVE_NO_SYMLINKS refuses a link in any component, where O_NOFOLLOW looks at the last one
    // alone.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return Step(WriteStep::Open,
                [&] { return static_cast<int>(::syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how)); });
}

UniqueFd OpenNameByName(int root, std::string_view relative)
{
    // A descriptor of its own for root, so that the walk can replace current at each level while
    // the caller's root stays open. An empty relative ends here, with root itself.
    UniqueFd current(Step(WriteStep::Open, [&] { return ::openat(root, ".", kFolderFlags); }));
    while (current && !relative.empty()) {
        const size_t slash = relative.find('/');
        // For "a/b" the first turn takes "a" and leaves "b"; the second finds no slash, takes "b"
        // and leaves nothing, which ends the loop.
        const std::string name(relative.substr(0, slash));
        relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        // openat would follow ".." out of root, and nothing else in this walk keeps it beneath. A
        // leading or doubled '/' gives an empty name and is refused too.
        if (name.empty() || name == "." || name == "..") {
            errno = EINVAL;
            return UniqueFd();
        }
        current = UniqueFd(Step(WriteStep::Open, [&] { return ::openat(current.get(), name.c_str(), kFolderFlags); }));
    }
    return current;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// One pass over the folder; false with errno EINTR when a read was interrupted midway, which
// readdir cannot resume, so the caller lists again from the start.
bool ListOnce(DIR* handle, std::vector<NameEntry>& entries)
{
    // Names from an interrupted pass are dropped, or the next pass would list them twice.
    entries.clear();
    ::rewinddir(handle);
    for (;;) {
        // A non-zero answer is treated as if readdir had failed with that error.
        if (const int err = FaultAt(WriteStep::List); err != 0) {
            errno = err;
            return false;
        }
        // readdir returns null both at the end and on an error, and leaves errno alone at the end;
        // only a zero set beforehand tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(handle);
        if (!entry)
            return errno == 0;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        NameKind kind = NameKind::Other;
        switch (entry->d_type) {
        case DT_REG:
            kind = NameKind::File;
            break;
        case DT_DIR:
            kind = NameKind::Folder;
            break;
        case DT_LNK:
            kind = NameKind::Link;
            break;
        // Some file systems do not report the type, so the entry itself is looked at. If that
        // fails, for instance because the name has gone meanwhile, it stays in the list as Other.
        case DT_UNKNOWN: {
            struct stat st {};
            if (Step(WriteStep::Look,
                     [&] { return ::fstatat(::dirfd(handle), entry->d_name, &st, AT_SYMLINK_NOFOLLOW); }) == 0)
                kind = KindOf(st.st_mode);
            break;
        }
        default:
            break;
        }
        entries.push_back({name, kind});
    }
}

// Reads `name` in `folder`, a regular file of at most `limit` bytes (a link refused), in pieces of
// `pieceSize` handed to `piece`; `reserve` (when given) is made room in for the whole file first.
bool ReadRegularIn(int folder, const std::string& name, std::size_t limit, std::size_t pieceSize,
                   const std::function<bool(std::string_view)>& piece, std::string* reserve, FileStamp& stamp,
                   std::string* error)
{
    // Filled only after the last piece. True with the stamp still empty therefore means that the
    // name is missing, and a failure leaves no stamp.
    stamp = {};
    // The type is known only once the file is open, so O_NONBLOCK keeps a pipe without a writer
    // from stalling the open before the check below.
    UniqueFd fd(Step(WriteStep::Open, [&] {
        return ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }));
    if (!fd) {
        if (errno == ENOENT)
            return true;
        if (errno == ELOOP)
            return FailedWith(error, "it is a symbolic link", ELOOP);
        return FailedWith(error, "opening the file", errno);
    }
    struct stat st {};
    if (Step(WriteStep::Look, [&] { return ::fstat(fd.get(), &st); }) != 0)
        return FailedWith(error, "looking at the file", errno);
    const auto tooLarge = [&] {
        if (error)
            *error = "it is larger than " + std::to_string(limit) + " bytes";
        return false;
    };
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = "it is not a regular file";
        return false;
    }
    // Refuses early by the size at opening; the running count in the loop catches a file that
    // grows past the limit while it is read.
    if (static_cast<std::uint64_t>(st.st_size) > limit)
        return tooLarge();
    if (reserve)
        reserve->reserve(static_cast<size_t>(st.st_size));
    std::string buffer(pieceSize, '\0');
    std::size_t read = 0;
    for (;;) {
        const ssize_t n = Step(WriteStep::Read, [&] { return ::read(fd.get(), buffer.data(), buffer.size()); });
        if (n < 0)
            return FailedWith(error, "reading the file", errno);
        if (n == 0)
            break;
        read += static_cast<size_t>(n);
        if (read > limit)
            return tooLarge();
        // Stops with *error untouched: a reason for the refusal is for the caller that supplied
        // piece to give.
        if (!piece(std::string_view(buffer.data(), static_cast<size_t>(n))))
            return false;
    }
    // From the look taken before reading, so a write during the read can show as a difference when
    // the stamp is compared later.
    stamp = StampFromStat(st);
    return true;
}

}  // namespace

UniqueFd OpenFolder(const std::string& path, std::string* error)
{
    const std::string name = path.empty() ? "." : path;
    // No O_NOFOLLOW here: a path that ends in a link to a folder opens that folder, unlike the
    // names opened beneath it.
    UniqueFd fd(Step(WriteStep::Open, [&] { return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!fd)
        FailedWith(error, "opening the folder", errno);
    return fd;
}

UniqueFd OpenFolderBeneath(int root, std::string_view relative, std::string* error)
{
    UniqueFd fd;
    // openat2 refuses an empty path, so root itself is opened by the walk.
    if (relative.empty() || Openat2Missing()) {
        fd = OpenNameByName(root, relative);
    } else {
        const std::string path(relative);
        fd = UniqueFd(OpenBeneathAtOnce(root, path));
        // These errors can mean that the call, or something asked of it, is not supported or not
        // permitted here. Others, such as ENOENT or ELOOP, are answers about the path and go back
        // to the caller.
        if (!fd && (errno == ENOSYS || errno == EINVAL || errno == E2BIG || errno == EPERM)) {
            Openat2Missing() = true;
            fd = OpenNameByName(root, relative);
        }
    }
    if (!fd)
        FailedWith(error, "opening the folder", errno);
    return fd;
}

bool LookIn(int folder, const std::string& name, NameLook& look, std::string* error)
{
    look = {};
    struct stat st {};
    // A link is looked at itself: kind is Link, and stamp, mode and owner are the link's, not its
    // target's.
    if (Step(WriteStep::Look, [&] { return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW); }) != 0) {
        if (errno == ENOENT)
            return true;
        return FailedWith(error, "looking at the file", errno);
    }
    look.kind = KindOf(st.st_mode);
    look.stamp = StampFromStat(st);
    look.mode = st.st_mode;
    look.uid = st.st_uid;
    look.gid = st.st_gid;
    return true;
}

bool ReadLinkIn(int folder, const std::string& name, std::string& text, std::string* error)
{
    // readlinkat cuts a long text short without saying so, so a result that fills the buffer
    // counts as cut. A text of 255 bytes is taken at once; one of 256 fills the first buffer and
    // is read again with 512.
    for (size_t size = 256;; size *= 2) {
        text.assign(size, '\0');
        const ssize_t n = Step(WriteStep::Look, [&] { return ::readlinkat(folder, name.c_str(), text.data(), size); });
        if (n < 0)
            return FailedWith(error, "reading the link", errno);
        if (static_cast<size_t>(n) < size) {
            text.resize(static_cast<size_t>(n));
            return true;
        }
    }
}

bool RenameIn(int fromFolder, const std::string& from, int toFolder, const std::string& to, std::string* error)
{
    // Replaces an existing `to` in one step; folders on different file systems fail with EXDEV.
    if (Step(WriteStep::Rename, [&] { return ::renameat(fromFolder, from.c_str(), toFolder, to.c_str()); }) != 0)
        return FailedWith(error, "replacing the file", errno);
    return true;
}

bool LinkIn(int folder, const std::string& existing, const std::string& newName, std::string* error)
{
    // No AT_SYMLINK_FOLLOW: a link there gets a second name itself, its target never does.
    if (Step(WriteStep::Link, [&] { return ::linkat(folder, existing.c_str(), folder, newName.c_str(), 0); }) != 0)
        return FailedWith(error, "keeping the original aside", errno);
    return true;
}

bool LinkInto(int fromFolder, const std::string& existing, int toFolder, const std::string& newName, std::string* error)
{
    // Does not replace: a newName already there fails with EEXIST. The flags of 0 leave a link
    // unfollowed, as in LinkIn.
    if (Step(WriteStep::Link, [&] { return ::linkat(fromFolder, existing.c_str(), toFolder, newName.c_str(), 0); }) !=
        0)
        return FailedWith(error, "making a second name for the file", errno);
    return true;
}

bool MakeFolderIn(int folder, const std::string& name, unsigned mode, std::string* error)
{
    // The umask takes bits away from mode here; SetFolderAccess can add them afterwards. A name
    // already there fails, with EEXIST in errno.
    if (Step(WriteStep::MakeFolder, [&] { return ::mkdirat(folder, name.c_str(), static_cast<mode_t>(mode)); }) != 0)
        return FailedWith(error, "creating the folder", errno);
    return true;
}

bool RemoveFolderIn(int folder, const std::string& name, std::string* error)
{
    // Only an empty folder can be removed this way; one already gone counts as removed.
    if (Step(WriteStep::DropFolder, [&] { return ::unlinkat(folder, name.c_str(), AT_REMOVEDIR); }) != 0 &&
        errno != ENOENT)
        return FailedWith(error, "removing the folder", errno);
    return true;
}

bool SetFolderAccess(int fd, unsigned gid, unsigned addMode, std::string* error)
{
    struct stat st {};
    if (Step(WriteStep::Look, [&] { return ::fstat(fd, &st); }) != 0)
        return FailedWith(error, "looking at the folder", errno);
    const bool regroup = st.st_gid != gid;
    if (regroup && Step(WriteStep::Permissions,
                        [&] { return ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(gid)); }) != 0)
        return FailedWith(error, "giving the folder its group", errno);
    // After the group, which may clear the set-group-ID bit.
    const mode_t mode = (st.st_mode & 07777) | static_cast<mode_t>(addMode);
    // fchmod runs after a change of group even when mode is the same, to put back bits fchown may
    // have cleared. Bits are only added: 0750 with addMode 020 becomes 0770.
    if ((regroup || mode != (st.st_mode & 07777)) &&
        Step(WriteStep::Permissions, [&] { return ::fchmod(fd, mode); }) != 0)
        return FailedWith(error, "setting the folder's permissions", errno);
    return true;
}

bool RemoveIn(int folder, const std::string& name, std::string* error)
{
    if (Step(WriteStep::Remove, [&] { return ::unlinkat(folder, name.c_str(), 0); }) != 0 && errno != ENOENT)
        return FailedWith(error, "removing the file", errno);
    return true;
}

bool FlushFolderFd(int folder, std::string* error)
{
    // A descriptor of its own, opened just before, as FlushFolder opens one by path: whoever
    // watches the steps sees which folder each flush is for.
    const UniqueFd own(
        Step(WriteStep::Open, [&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!own)
        return FailedWith(error, "opening its folder to flush it", errno);
    // EINVAL and ENOTSUP stand for a file system that cannot flush a folder, which counts as
    // flushed; an I/O error still fails.
    if (Step(WriteStep::FlushFolder, [&] { return ::fsync(own.get()); }) != 0 && errno != EINVAL && errno != ENOTSUP)
        return FailedWith(error, "flushing its folder to disk", errno);
    return true;
}

bool ReadSmallFileIn(int folder, const std::string& name, std::size_t limit, std::string& bytes, FileStamp& stamp,
                     std::string* error)
{
    bytes.clear();
    const auto append = [&bytes](std::string_view piece) { return bytes.append(piece), true; };
    // One byte more than a small limit lets a single read show that the file has outgrown it:
    // limit 10 reads up to 11 bytes. From 65535 on the piece stays at 65536, so limit + 1 cannot
    // overflow.
    return ReadRegularIn(folder, name, limit, limit < 65535 ? limit + 1 : 65536, append, &bytes, stamp, error);
}

bool ReadPiecesIn(int folder, const std::string& name, const std::function<bool(std::string_view)>& piece,
                  FileStamp& stamp, std::string* error)
{
    // SIZE_MAX means no limit in practice. Nothing is reserved, so a file of any size costs one
    // buffer of 1,048,576 bytes.
    return ReadRegularIn(folder, name, SIZE_MAX, kReadPiece, piece, nullptr, stamp, error);
}

bool ListFolderFd(int folder, std::vector<NameEntry>& entries, std::string* error)
{
    entries.clear();
    // Opened anew rather than duplicated, because a duplicate would share its read position with
    // folder; closedir later closes this one.
    const int fd = Step(WriteStep::Open, [&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return FailedWith(error, "cannot open the folder", errno);
    std::unique_ptr<DIR, DirCloser> handle(::fdopendir(fd));
    if (!handle) {
        // A failed fdopendir leaves the descriptor with us to close, and close may change errno,
        // so the error is saved first.
        const int err = errno;
        ::close(fd);
        return FailedWith(error, "cannot open the folder", err);
    }
    for (int attempt = 0; attempt < kListAttempts; ++attempt) {
        if (ListOnce(handle.get(), entries))
            return true;
        // Only an interruption is worth another pass; if all 100 are interrupted, the listing
        // fails with EINTR.
        if (errno != EINTR)
            break;
    }
    const int err = errno;
    // A failed listing gives no names rather than part of them, which could pass for the whole
    // folder.
    entries.clear();
    return FailedWith(error, "cannot read the folder", err);
}

}  // namespace platform::fs
