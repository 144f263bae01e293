// Replacing a file's content so that it is, at every moment and after a crash, either wholly
// the old or wholly the new content.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/file_ops.h"
#include "platform/fs/file_stamp.h"
#include "platform/fs/system_step.h"

namespace platform::fs {

// Replaces the content of `path` with `bytes`: a temporary file in the same folder gets the
// bytes, is flushed to disk and given the original's permissions (and owner, where allowed),
// and is renamed over the original; then the folder is flushed. A symbolic link is followed
// and its target replaced, so the link stays. A missing file is created (0666 less the
// umask); a missing folder is not. A read-only file is refused. With `expected`, refuses when
// the file on disk no longer matches it. Returns true on success, *written (when given) the
// stamp of the new version. On failure *error (when given) says why, without the path; the file
// is then byte for byte as it was and no temporary file is left.
bool ReplaceAtomically(const std::string& path, std::string_view bytes, const FileStamp* expected = nullptr,
                       FileStamp* written = nullptr, std::string* error = nullptr);

// Removes `path` (a link's target) when it still matches `expected`. True on success; on
// failure *error says why.
bool RemoveIfUnchanged(const std::string& path, const FileStamp& expected, std::string* error = nullptr);

}  // namespace platform::fs
