/*
 * Looks at files with stat(2), run as a Look step, and turns error numbers into text; StampOf
 * folds a failed look into an empty stamp, while LookAt tells a missing file from a failure.
 */
#include "platform/fs/file_stamp.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/fs/system_step.h"
#include "platform/fs/stamp_from_stat.h"

namespace platform::fs {

FileStamp StampOf(const std::string& path)
{
    struct stat st {};
    if (Step(WriteStep::Look, [&] { return ::stat(path.c_str(), &st); }) != 0)
        return {};
    return StampFromStat(st);
}

bool LookAt(const std::string& path, FileStamp& stamp, std::string* error)
{
    struct stat st {};
    stamp = {};
    if (Step(WriteStep::Look, [&] { return ::stat(path.c_str(), &st); }) == 0) {
        stamp = StampFromStat(st);
        return true;
    }
    // ENOTDIR also means nothing is there: an earlier component is no folder.
    if (errno == ENOENT || errno == ENOTDIR)
        return true;
    if (error)
        *error = "looking at the file: " + ErrorText(errno);
    return false;
}

std::string ErrorText(int err)
{
    return std::strerror(err);
}

}  // namespace platform::fs
