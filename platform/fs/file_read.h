// Reading a whole file together with the stamp of the version read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/file_stamp.h"

namespace platform::fs {

struct FileContent {
    std::string bytes;
    FileStamp stamp;  // exists false: there is no such file (not an error)
    // After a failed read: it failed because the file does not fit in memory, stamp then the
    // file's (its size is what did not fit).
    bool outOfMemory = false;
};

// Reads `path` whole into `content`. Only regular files are read (a folder, a pipe or a device
// is an error, so that nothing can block). A file that changes while it is read is read again.
// A missing file is no error: true, stamp.exists false. False when something is there but cannot
// be read: `content` empty, *error (when given) says why; a file too large for the memory the
// process may have is such a failure (see FileContent::outOfMemory), never an exception.
bool ReadWholeFile(const std::string& path, FileContent& content, std::string* error = nullptr);

// Answers, for the bytes a file begins with, whether they are all the reader needs.
using EnoughRead = std::function<bool(std::string_view)>;

// As ReadWholeFile, but stops early once `enough` answers true for the bytes read so far, which
// it is asked after each piece read. `bytes` are then a prefix of the file; the stamp is the
// whole file's. Memory for the whole file is asked for only while it is to be had, so that the
// beginning of a file too large to hold can still be read.
bool ReadFileUntil(const std::string& path, const EnoughRead& enough, FileContent& content,
                   std::string* error = nullptr);

// The reason a read gives when a file of `size` bytes does not fit in memory.
std::string OutOfMemoryReason(std::uint64_t size);
// The size of the file at `path` (letter case of missing components resolved) for a person, as
// "20.0 GB": what the message of a read that did not fit in memory shows.
std::string SizeTextOf(const std::string& path);

// Whether `path` is a regular file that can be opened for reading: true with *opens set, or false
// (*error says why) when the system fails in a way that says neither, such as an I/O error. A
// missing name, a folder, a pipe or a file we may not read counts as not opening.
bool OpensForReading(const std::string& path, bool& opens, std::string* error = nullptr);

}  // namespace platform::fs
