// The main dialog module's state that outlives any one handler: the four string-table paths as
// the last load of each side formed them, the number the next appended target entry takes, and
// the versions of the target files its list was loaded from.
#pragma once

#include <optional>

#include "platform/cstring.h"
#include "platform/fs/file_stamp.h"

namespace ui {

// The versions of the two target files that the target list was read from.
struct TargetVersion {
    platform::fs::FileStamp defaultFile;
    platform::fs::FileStamp valueFile;
};

extern CString g_strSourceDefaultFile;
extern CString g_strSourceValueFile;
extern CString g_strTargetDefaultFile;
extern CString g_strTargetValueFile;
extern int g_nNextEntry;
extern std::optional<TargetVersion> g_targetVersion;  // none until a target list load lists

}  // namespace ui
