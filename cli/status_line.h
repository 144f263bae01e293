// The error stream of a terminal, with one line on it that shows how a long command stands:
// redrawn in place, and taken away before anything else is written there (a question, a warning,
// an error) and when the command is done, so that it never mixes with what stays.
#pragma once

#include <atomic>
#include <streambuf>
#include <string>
#include <string_view>

namespace cli {

class StatusLine : public std::streambuf {
public:
    // Writes to `fd`, a terminal, unbuffered.
    explicit StatusLine(int fd);
    ~StatusLine() override;
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // Draws `text` in place of the line shown (cut to the terminal's width, so that it stays one
    // line and can be redrawn).
    void Show(std::string_view text);
    // Takes the line away; nothing when none is shown.
    void Clear();
    // Whether a line is shown; safe to ask from a signal handler.
    bool shown() const { return m_shown.load(); }
    int fd() const { return m_fd; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    bool WriteAll(std::string_view bytes);

    int m_fd;
    std::atomic<bool> m_shown{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace cli
