#include "platform/fs/file_stamp.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/fs/stamp_from_stat.h"

namespace platform::fs {

FileStamp StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return StampFromStat(st);
}

std::string ErrorText(int err)
{
    return std::strerror(err);
}

}  // namespace platform::fs
