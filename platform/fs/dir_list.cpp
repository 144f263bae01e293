#include "platform/fs/dir_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/fs/file_stamp.h"

namespace platform::fs {

namespace {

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
    return ::fstatat(::dirfd(dir), entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<DirEntry> ListDirectory(const std::string& dir, std::string* error)
{
    std::vector<DirEntry> entries;
    std::unique_ptr<DIR, DirCloser> handle(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!handle) {
        if (error)
            *error = "cannot open the folder \"" + dir + "\": " + ErrorText(errno);
        return entries;
    }
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (!entry) {
            if (errno != 0) {
                if (error)
                    *error = "cannot read the folder \"" + dir + "\": " + ErrorText(errno);
                entries.clear();
            }
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        entries.push_back({name, IsDirectoryEntry(handle.get(), *entry)});
    }
    return entries;
}

}  // namespace platform::fs
