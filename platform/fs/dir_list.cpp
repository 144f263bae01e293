/*
 * Lists a folder through one open descriptor, taking the names and their kinds from ListFolderFd
 * and looking further just at those marked Link or Other. The caller's entries are cleared first
 * and filled after the names have been read, so a failure leaves them empty.
 */
#include "platform/fs/dir_list.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/fs/system_step.h"
#include "platform/fs/in_folder.h"

namespace platform::fs {

bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries, std::string* error)
{
    entries.clear();
    UniqueFd folder = OpenFolder(dir);
    std::vector<NameEntry> names;
    if (!folder) {
        if (error)
            *error = "cannot open the folder: " + ErrorText(errno);
        return false;
    }
    if (!ListFolderFd(folder.get(), names, error))
        return false;
    entries.reserve(names.size());
    for (auto& name : names) {
        bool isDirectory = name.kind == NameKind::Folder;
        if (name.kind == NameKind::Link || name.kind == NameKind::Other) {
            // A link needs a look at what the name leads to.
            struct stat st {};
            // Flags of 0 make fstatat follow a link; one whose target is gone fails here and is
            // listed as no folder.
            isDirectory =
                Step(WriteStep::Look, [&] { return ::fstatat(folder.get(), name.name.c_str(), &st, 0); }) == 0 &&
                S_ISDIR(st.st_mode);
        }
        entries.push_back({std::move(name.name), isDirectory});
    }
    return true;
}

}  // namespace platform::fs
