// Reading a whole file together with the stamp of the version read.
#pragma once

#include <string>

#include "platform/fs/file_stamp.h"

namespace platform::fs {

struct FileContent {
    std::string bytes;
    FileStamp stamp;    // exists false: there is no such file (not an error)
    std::string error;  // non-empty: something is there but could not be read
};

// Reads `path` whole. Only regular files are read (a folder, a pipe or a device is an error,
// so that nothing can block). A file that changes while it is read is read again.
FileContent ReadWholeFile(const std::string& path);

// True when `path` is a regular file that can be opened for reading.
bool CanOpenForReading(const std::string& path);

}  // namespace platform::fs
