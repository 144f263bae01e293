// Steps on names inside a folder held open as a descriptor: the name itself is looked at, renamed,
// linked or removed, never what a symbolic link there leads to. A project's journal, the sweep of
// its leftovers and every step of its commit and recovery go through these, so that nothing a
// project's files say can make them act elsewhere. Each returns true on success; on failure
// *error (when given) says why, without the name, which the caller knows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/file_stamp.h"
#include "platform/fs/unique_fd.h"

namespace platform::fs {

// A folder opened by its path, as the user named it (links on the way followed). Empty when it
// cannot be opened, errno and *error saying why.
UniqueFd OpenFolder(const std::string& path, std::string* error = nullptr);

// The folder `relative` ("a/b": plain names, no "", "." or "..") beneath the folder open as
// `root`, reached without following any symbolic link: openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS where the kernel has it, else one openat with O_NOFOLLOW per name. ""
// opens `root` again. Empty when it cannot be opened (ELOOP where a name on the way is a link),
// errno and *error saying why.
UniqueFd OpenFolderBeneath(int root, std::string_view relative, std::string* error = nullptr);

enum class NameKind { Missing, File, Folder, Link, Other };

// What `name` in `folder` is, the name itself (a link is not followed), with its stamp (exists
// false when missing). False only when looking fails otherwise (*error says why).
struct NameLook {
    NameKind kind = NameKind::Missing;
    FileStamp stamp;
    unsigned mode = 0;
    unsigned uid = 0;
    unsigned gid = 0;
};
bool LookIn(int folder, const std::string& name, NameLook& look, std::string* error = nullptr);

// The text of the symbolic link `name` in `folder`.
bool ReadLinkIn(int folder, const std::string& name, std::string& text, std::string* error = nullptr);

// renameat(2), linkat(2) (the name itself, never a link's target) and unlinkat(2) of a file.
// RemoveIn counts a name already gone as removed.
bool RenameIn(int fromFolder, const std::string& from, int toFolder, const std::string& to,
              std::string* error = nullptr);
bool LinkIn(int folder, const std::string& existing, const std::string& newName, std::string* error = nullptr);
bool RemoveIn(int folder, const std::string& name, std::string* error = nullptr);
// linkat(2) from one folder into another (the name itself, never a link's target).
bool LinkInto(int fromFolder, const std::string& existing, int toFolder, const std::string& newName,
              std::string* error = nullptr);

// mkdirat(2) of `name` with `mode` (less the umask); EEXIST is a failure like any other.
bool MakeFolderIn(int folder, const std::string& name, unsigned mode, std::string* error = nullptr);
// Removes the empty folder `name` (a link there is not followed); one already gone counts as removed.
bool RemoveFolderIn(int folder, const std::string& name, std::string* error = nullptr);
// Gives the folder open as `fd` the group `gid` (when it has another) and adds the permission
// bits `addMode` to its own.
bool SetFolderAccess(int fd, unsigned gid, unsigned addMode, std::string* error = nullptr);

// fsync(2) of the folder, so that names changed in it survive a power cut. A file system that
// cannot flush a folder counts as flushed.
bool FlushFolderFd(int folder, std::string* error = nullptr);

// Reads `name` in `folder` whole when it is a regular file of at most `limit` bytes; a link is
// refused (ELOOP), and so is anything that is not a regular file. `stamp` is that of the file
// read; exists false (and true returned) when there is no such name.
bool ReadSmallFileIn(int folder, const std::string& name, std::size_t limit, std::string& bytes, FileStamp& stamp,
                     std::string* error = nullptr);

// Hands the bytes of `name` in `folder`, a regular file (a link is refused, ELOOP), to `piece`
// in pieces of about a mebibyte, in order; stops early when `piece` returns false (and returns
// false). `stamp` is that of the file read; exists false (and true returned) when there is no
// such name.
bool ReadPiecesIn(int folder, const std::string& name, const std::function<bool(std::string_view)>& piece,
                  FileStamp& stamp, std::string* error = nullptr);

// The names in `folder` other than "." and "..", each with what it is (links not followed).
struct NameEntry {
    std::string name;
    NameKind kind = NameKind::Other;
};
bool ListFolderFd(int folder, std::vector<NameEntry>& entries, std::string* error = nullptr);

}  // namespace platform::fs
