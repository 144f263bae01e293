// Turning a stat result into a FileStamp; shared by the reader and the writer.
#pragma once

#include <sys/stat.h>

#include "platform/fs/file_stamp.h"

namespace platform::fs {

inline FileStamp StampFromStat(const struct stat& st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

}  // namespace platform::fs
