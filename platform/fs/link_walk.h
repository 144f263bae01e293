// Where a path beneath a folder leads once its symbolic links are followed, and whether it stays
// beneath that folder all the way: how a project tells a link inside itself from one that leads
// out of it or nowhere.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/in_folder.h"

namespace platform::fs {

struct LinkWalk {
    bool inside = true;                 // every step stayed beneath the folder the walk began in
    bool viaLink = false;               // a link was followed on the way
    bool exists = false;                // what the path finally leads to is there
    NameKind kind = NameKind::Missing;  // what it is
    // Inside: the path the walk ends at, relative to the folder it began in, of plain names (no
    // link, "." or ".."). Outside: the absolute path it ends at, as far as it could be followed.
    std::string path;
    std::string link;      // the first link followed, as the walk's path to it ("" when none)
    std::string linkText;  // what that link says
};

// Follows `relative` from the folder open as `root`, whose absolute path is `rootPath`, one name
// at a time: a relative link is followed for as long as it stays beneath `root`; a ".." above it
// or an absolute link leaves it, and the walk then goes on through the path names to say where it
// ends. A name that is missing ends the walk there (exists false; the rest of `relative` is
// appended as it stands). False (*error says why) when a step fails otherwise, or after 40 links.
bool WalkBeneath(int root, const std::string& rootPath, std::string_view relative, LinkWalk& walk,
                 std::string* error = nullptr);

// "a/b" as one path of plain names: false for "", an absolute path, or one holding an empty
// name, "." or "..".
bool IsPlainRelative(std::string_view path);

}  // namespace platform::fs
