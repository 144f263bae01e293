// The single steps that a replacement and a project commit are made of: a flushed temporary file
// beside its target, a rename, a second name, a removal, a folder flush. Each returns true on
// success; on failure *error (when given) says why, without the path, which the caller knows.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/file_stamp.h"

namespace platform::fs {

// "dir/name" split at its last '/': the folder keeps its '/', "" for the current folder.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The name of a new temporary or kept-aside file for the file `name`: "." + name + ".vellomar-"
// and random digits. Every file this program leaves beside a project's files is named so.
std::string TempNameFor(std::string_view name);
// True for a name TempNameFor forms (of any file).
bool IsTempName(std::string_view name);

// What a symbolic link chain starting at `path` finally names (`path` itself when no link).
// "" when the chain is too long.
std::string FollowLinks(const std::string& path);

struct WrittenTemp {
    std::string path;  // beside the target, named by TempNameFor
    FileStamp stamp;   // what the target's stamp is once this file is renamed over it
};

// New content handed over piece by piece: a source calls `write` with each piece in order and
// returns false as soon as a write returns false (or when it cannot make its content).
using ContentWriter = std::function<bool(std::string_view piece)>;
using ContentSource = std::function<bool(const ContentWriter& write)>;

// Writes what `content` makes to a new temporary file in the folder of `target`, which is a
// regular file that can be written, or missing in a folder that exists; `content` is called once.
// Pieces are gathered into writes of about a mebibyte, so a file made of many small pieces costs
// few system calls and never sits in memory whole. The new file gets the target's permissions
// and its owner and group (or its group alone, where the owner cannot be kept; neither where the
// system allows neither), or 0666 less the umask for a missing target; it is flushed to disk
// and closed. On failure (a step failed, or the source returned false or is empty: "its new
// content could not be made") no temporary file is left and nothing else has changed.
bool WriteTempBeside(const std::string& target, const ContentSource& content, WrittenTemp& temp, std::string* error);
// The same for content that is at hand whole.
bool WriteTempBeside(const std::string& target, std::string_view bytes, WrittenTemp& temp, std::string* error);
// The same beside `name` in the folder open as `folder`, the name itself looked at (a link there
// is no regular file); temp.path is then the temporary file's name in that folder.
bool WriteTempIn(int folder, const std::string& name, const ContentSource& content, WrittenTemp& temp,
                 std::string* error);

// rename(2), link(2) and unlink(2) under the test seam, interruptions retried. RemoveFile counts
// a file already gone as removed.
bool RenameFile(const std::string& from, const std::string& to, std::string* error);
bool LinkFile(const std::string& existing, const std::string& newName, std::string* error);
bool RemoveFile(const std::string& path, std::string* error);

// The errno that opening `path` for reading fails with (ENOENT when there is nothing), 0 when it
// opens; never blocks on a pipe or a device.
int ReadOpenError(const std::string& path);

// Flushes the folder's entries to disk, so that names created, renamed or removed in it survive
// a power cut. A file system that cannot flush a folder counts as flushed.
bool FlushFolder(const std::string& folder, std::string* error);

}  // namespace platform::fs
