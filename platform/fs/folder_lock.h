// An advisory lock on a folder (flock(2) on the folder itself), so that programs that cooperate
// take turns at the files in it and no lock file is ever left behind.
#pragma once

#include <chrono>
#include <string>

#include "platform/fs/unique_fd.h"

namespace platform::fs {

enum class LockMode { Shared, Exclusive };

enum class LockResult {
    Locked,     // held until Release or destruction
    NotLocked,  // the file system refuses locks, or the folder cannot be opened: nothing held,
                // and the caller goes on as it would without locks
    Busy,       // another holder kept a conflicting lock for the whole wait
};

class FolderLock {
public:
    // Takes a `mode` lock on `folder`, waiting up to `timeout` for a conflicting holder to let go.
    // A lock already held by this object is changed to `mode` (on this system not atomically: a
    // waiting process may get in between, so whatever was read under the old mode is to be read
    // again). *error (when given) says why when the result is NotLocked.
    LockResult Acquire(const std::string& folder, LockMode mode, std::chrono::milliseconds timeout,
                       std::string* error = nullptr);
    bool held() const { return m_held; }
    LockMode mode() const { return m_mode; }
    void Release();

private:
    UniqueFd m_fd;
    bool m_held = false;
    LockMode m_mode = LockMode::Shared;
};

}  // namespace platform::fs
