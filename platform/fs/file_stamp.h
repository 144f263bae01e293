// What identifies one version of a file on disk, so that a change by another program is seen.
#pragma once

#include <cstdint>
#include <string>

namespace platform::fs {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the file `path` names (a symbolic link is followed); exists false when there is
// none or it cannot be looked at.
FileStamp StampOf(const std::string& path);

// The same, telling a missing file (true, exists false) from one that cannot be looked at
// (false, *error says why, e.g. an input/output error).
bool LookAt(const std::string& path, FileStamp& stamp, std::string* error = nullptr);

// The text of the last system error `err`, e.g. "No space left on device".
std::string ErrorText(int err);

}  // namespace platform::fs
