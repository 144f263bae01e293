// Standard output as the commands write it, keeping why a write failed: a report lost to a full
// disk or a closed pipe must be said on standard error, never pass for success.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace cli {

// A buffer over a file descriptor that writes with write(2) and keeps the errno of the first
// write that failed; after a failure it writes nothing more.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    int error() const { return m_error; }  // 0 while every write succeeded

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Drain();

    int m_fd;
    std::string m_buffer;
    int m_error = 0;
};

// Flushes `out` and throws CliError (OutputFailed) when anything written to it was lost, saying
// why when `out` writes through a DescriptorBuffer, then `outcome`: what the command did to the
// files (empty when it changes none).
void RequireOutputWritten(std::ostream& out, std::string_view outcome);

}  // namespace cli
