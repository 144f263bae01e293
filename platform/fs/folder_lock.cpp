#include "platform/fs/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "platform/fs/file_stamp.h"
#include "platform/fs/system_step.h"

namespace platform::fs {

namespace {

constexpr std::chrono::milliseconds kFirstPause{5};
constexpr std::chrono::milliseconds kLongestPause{50};

}  // namespace

LockResult FolderLock::Acquire(const std::string& folder, LockMode mode, std::chrono::milliseconds timeout,
                               std::string* error)
{
    if (!m_fd) {
        m_held = false;
        const std::string name = folder.empty() ? "." : folder;
        m_fd =
            UniqueFd(Step(WriteStep::Open, [&] { return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
        if (!m_fd) {
            if (error)
                *error = "opening the folder to lock it: " + ErrorText(errno);
            return LockResult::NotLocked;
        }
    }
    const int operation = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = kFirstPause;
    for (;;) {
        if (Step(WriteStep::Lock, [&] { return ::flock(m_fd.get(), operation); }) == 0) {
            m_held = true;
            m_mode = mode;
            return LockResult::Locked;
        }
        if (errno != EWOULDBLOCK) {
            // ENOLCK, EOPNOTSUPP, EINVAL, EBADF: a file system (some network and FUSE ones) that
            // keeps no such locks.
            if (error)
                *error = "locking the folder: " + ErrorText(errno);
            Release();
            return LockResult::NotLocked;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // A conversion that waited in vain may have dropped the lock held before it.
            Release();
            return LockResult::Busy;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, kLongestPause);
    }
}

void FolderLock::Release()
{
    m_fd.Close();  // closing the folder's descriptor lets go of its lock
    m_held = false;
}

}  // namespace platform::fs
