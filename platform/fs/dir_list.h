// Listing one folder: the names in it and whether each is a folder (a symbolic link to a
// folder counts as one). Used by the language search and by the letter-case resolution.
#pragma once

#include <string>
#include <vector>

namespace platform::fs {

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries of `dir` other than "." and "..", in the order the file system gives them.
// When the folder cannot be read, empty, with the reason in *error (when given).
std::vector<DirEntry> ListDirectory(const std::string& dir, std::string* error = nullptr);

}  // namespace platform::fs
