/*
 * Collects output in memory and hands it to write(2) in large pieces, through the one function
 * that overflow, xsputn, sync and the destructor call. The first errno is kept and stops later
 * writes. A command ends by calling RequireOutputWritten, which flushes and turns a kept error
 * into a CliError; the destructor also drains but can report nothing.
 */
#include "cli/output_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/cli_error.h"

namespace cli {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

DescriptorBuffer::DescriptorBuffer(int fd) : m_fd(fd)
{
    m_buffer.reserve(kBufferSize);
}

DescriptorBuffer::~DescriptorBuffer()
{
    Drain();
}

bool DescriptorBuffer::Drain()
{
    std::string_view rest = m_buffer;
    while (!rest.empty() && m_error == 0) {
        const ssize_t n = ::write(m_fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as EIO, since retrying it could loop forever.
        if (n <= 0) {
            m_error = n < 0 ? errno : EIO;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    // Emptied after a failure too, so the unwritten rest is dropped and not tried again.
    m_buffer.clear();
    return m_error == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (m_error != 0)
        return traits_type::eof();
    // Called with eof there is no character to store, only a request to drain.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return Drain() ? traits_type::not_eof(c) : traits_type::eof();
    m_buffer += traits_type::to_char_type(c);
    if (m_buffer.size() >= kBufferSize && !Drain())
        return traits_type::eof();
    return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count)
{
    if (m_error != 0)
        return 0;
    m_buffer.append(text, static_cast<std::size_t>(count));
    if (m_buffer.size() >= kBufferSize && !Drain())
        return 0;
    return count;
}

int DescriptorBuffer::sync()
{
    return Drain() ? 0 : -1;
}

void RequireOutputWritten(std::ostream& out, std::string_view outcome)
{
    out.flush();
    if (out.good())
        return;
    std::string message = "cannot write to standard output";
    if (const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf()); buffer && buffer->error() != 0)
        message += std::string(": ") + std::strerror(buffer->error());
    if (!outcome.empty())
        message += "; " + std::string(outcome);
    throw CliError(ExitCode::OutputFailed, message);
}

}  // namespace cli
