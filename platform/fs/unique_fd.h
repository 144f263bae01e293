// A file descriptor that closes itself.
#pragma once

#include <unistd.h>

#include <utility>

#include "platform/fs/system_step.h"

namespace platform::fs {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

    // Closes now and reports the result (0, or -1 with errno), which for a written file is the
    // last word on its data. An interrupted close is not retried: on this system the descriptor
    // is released all the same, and a retry could close one another thread just opened.
    int Close()
    {
        if (m_fd < 0)
            return 0;
        const int injected = FaultAt(WriteStep::Close);
        const int result = ::close(std::exchange(m_fd, -1));
        if (injected != 0 && injected != EINTR) {
            errno = injected;
            return -1;
        }
        return result == -1 && errno == EINTR ? 0 : result;
    }

private:
    void Reset()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }
    int m_fd = -1;
};

}  // namespace platform::fs
