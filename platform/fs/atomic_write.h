// Replacing a file's content so that it is, at every moment and after a crash, either wholly
// the old or wholly the new content.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/fs/file_stamp.h"

namespace platform::fs {

// The steps of a replacement, in order; named so that a test can make one of them fail.
enum class WriteStep { CreateTemp, Write, Permissions, Flush, Close, Rename, Remove };

// Replaces the content of `path` with `bytes`: a temporary file in the same folder gets the
// bytes, is flushed to disk and given the original's permissions (and owner, where allowed),
// and is renamed over the original; then the folder is flushed. A symbolic link is followed
// and its target replaced, so the link stays. A missing file is created (0666 less the
// umask); a missing folder is not. A read-only file is refused. With `expected`, refuses when
// the file on disk no longer matches it. Returns "" on success, otherwise what failed and why;
// the file is then byte for byte as it was and no temporary file is left. On success
// *written (when given) is the stamp of the new version.
std::string ReplaceAtomically(const std::string& path, std::string_view bytes, const FileStamp* expected = nullptr,
                              FileStamp* written = nullptr);

// Removes `path` (a link's target) when it still matches `expected`. "" on success.
std::string RemoveIfUnchanged(const std::string& path, const FileStamp& expected);

// What a symbolic link chain starting at `path` finally names (`path` itself when no link).
// "" when the chain is too long.
std::string FollowLinks(const std::string& path);

// Test seam: when set, called before each step; a non-zero errno value makes that step fail
// with it, as a full disk (ENOSPC at Write) or a failing device would. Pass {} to clear.
void SetWriteFault(std::function<int(WriteStep)> fault);

}  // namespace platform::fs
