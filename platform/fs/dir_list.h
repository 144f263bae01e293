// Listing one folder: the names in it and whether each is a folder (a symbolic link to a
// folder counts as one). Used by the language search, the letter-case resolution and the
// search for temporary files left behind.
#pragma once

#include <string>
#include <vector>

namespace platform::fs {

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

// Fills `entries` with those of `dir` other than "." and "..", in the order the file system
// gives them. False when the folder cannot be read: `entries` empty, *error (when given) says why.
bool ListDirectory(const std::string& dir, std::vector<DirEntry>& entries, std::string* error = nullptr);

}  // namespace platform::fs
