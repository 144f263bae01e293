#include "platform/fs/dir_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/fs/file_stamp.h"
#include "platform/fs/fs_fault.h"

namespace platform::fs {

namespace {

constexpr int kListAttempts = 100;

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

bool IsDirectoryEntry(DIR* dir, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    // A link (or a file system that does not say) needs a look at what the name leads to.
    struct stat st {};
    return Step(WriteStep::Look, [&] { return ::fstatat(::dirfd(dir), entry.d_name, &st, 0); }) == 0 &&
           S_ISDIR(st.st_mode);
}

bool Failed(std::string* error, const char* what, int err)
{
    if (error)
        *error = std::string(what) + ": " + ErrorText(err);
    return false;
}

// One pass over the folder; false with errno EINTR when a read was interrupted midway, which
// readdir cannot resume, so the caller lists again from the start.
bool ListOnce(DIR* handle, std::vector<DirEntry>& entries)
{
    entries.clear();
    ::rewinddir(handle);
    for (;;) {
        if (const int err = FaultAt(WriteStep::List); err != 0) {
            errno = err;
            return false;
        }
        errno = 0;
        const dirent* entry = ::readdir(handle);
        if (!entry)
            return errno == 0;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        entries.push_back({name, IsDirectoryEntry(handle, *entry)});
    }
}

}  // namespace

bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries, std::string* error)
{
    entries.clear();
    const std::string name = dir.empty() ? "." : dir;
    const int fd = Step(WriteStep::Open, [&] { return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) {
        return Failed(error, "cannot open the folder", errno);
    }
    std::unique_ptr<DIR, DirCloser> handle(::fdopendir(fd));
    if (!handle) {
        const int err = errno;
        ::close(fd);
        return Failed(error, "cannot open the folder", err);
    }
    for (int attempt = 0; attempt < kListAttempts; ++attempt) {
        if (ListOnce(handle.get(), entries))
            return true;
        if (errno != EINTR)
            break;
    }
    const int err = errno;
    entries.clear();
    return Failed(error, "cannot read the folder", err);
}

}  // namespace platform::fs
