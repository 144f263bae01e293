#include "cli/status_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace cli {

namespace {

// What takes a line away on a terminal: back to its start, erase to its end.
constexpr std::string_view kClearLine = "\r\x1b[K";

// The terminal's width, one column kept free so that the cursor never wraps; 80 when it cannot
// say.
std::size_t UsableColumns(int fd)
{
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col - 1u;
    return 79;
}

// `text` cut to `columns` UTF-8 characters.
std::string_view CutTo(std::string_view text, std::size_t columns)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++seen > columns)
            return text.substr(0, i);
    return text;
}

}  // namespace

StatusLine::StatusLine(int fd) : m_fd(fd)
{}

StatusLine::~StatusLine()
{
    Clear();
}

bool StatusLine::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void StatusLine::Show(std::string_view text)
{
    std::string line(kClearLine.substr(0, 1));  // to the start of the line
    line += CutTo(text, UsableColumns(m_fd));
    line += kClearLine.substr(1);  // and nothing of a longer line drawn before
    m_shown = true;
    WriteAll(line);
}

void StatusLine::Clear()
{
    if (m_shown.exchange(false))
        WriteAll(kClearLine);
}

StatusLine::int_type StatusLine::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize StatusLine::xsputn(const char* text, std::streamsize count)
{
    Clear();
    return WriteAll({text, static_cast<std::size_t>(count)}) ? count : 0;
}

}  // namespace cli
