// Reading a whole file together with the stamp of the version read.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/file_stamp.h"

namespace platform::fs {

struct FileContent {
    std::string bytes;
    FileStamp stamp;  // exists false: there is no such file (not an error)
};

// Reads `path` whole into `content`. Only regular files are read (a folder, a pipe or a device
// is an error, so that nothing can block). A file that changes while it is read is read again.
// A missing file is no error: true, stamp.exists false. False when something is there but cannot
// be read: `content` empty, *error (when given) says why.
bool ReadWholeFile(const std::string& path, FileContent& content, std::string* error = nullptr);

// Answers, for the bytes a file begins with, whether they are all the reader needs.
using EnoughRead = std::function<bool(std::string_view)>;

// As ReadWholeFile, but stops early once `enough` answers true for the bytes read so far, which
// it is asked after each piece read. `bytes` are then a prefix of the file; the stamp is the
// whole file's.
bool ReadFileUntil(const std::string& path, const EnoughRead& enough, FileContent& content,
                   std::string* error = nullptr);

// Whether `path` is a regular file that can be opened for reading: true with *opens set, or false
// (*error says why) when the system fails in a way that says neither, such as an I/O error. A
// missing name, a folder, a pipe or a file we may not read counts as not opening.
bool OpensForReading(const std::string& path, bool& opens, std::string* error = nullptr);

}  // namespace platform::fs
