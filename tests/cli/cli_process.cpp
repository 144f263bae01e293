/*
 * Runs the program as a child and collects what it writes. The constructor makes the pipes or the
 * terminal, forks and executes; Write feeds the child, and Pump moves whatever output is ready
 * into m_result for WaitForError and Finish, which call it in a loop. A descriptor of -1 marks a
 * stream that has ended, which is how Pump knows that nothing is left to read. Finish ends the
 * input and reaps the child, so it comes last; the destructor kills a child still running without
 * it.
 */
#include "cli_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace cli_test {

namespace {

// Limits one silent wait, not the whole run: any output starts the 20 seconds again.
constexpr int kWaitMs = 20000;

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// The master side of a new pseudo-terminal, and the slave's name.
int OpenTerminal(std::string& slaveName)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    Check(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0, "no pseudo-terminal");
    slaveName = ::ptsname(master);
    return master;
}

bool ReadSome(int& fd, std::string& into)
{
    std::array<char, 4096> chunk{};
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n > 0) {
        into.append(chunk.data(), static_cast<std::size_t>(n));
        return true;
    }
    ::close(fd);
    fd = -1;
    return false;
}

}  // namespace

CliProcess::CliProcess(const std::vector<std::string>& args, Input input, const std::string& outputPath)
    : m_input(input)
{
    int outPipe[2];
    int errPipe[2];
    int inPipe[2] = {-1, -1};
    std::string slaveName;
    Check(::pipe(outPipe) == 0 && ::pipe(errPipe) == 0, "pipe");
    if (input == Input::Pipe)
        Check(::pipe(inPipe) == 0, "pipe");
    else
        m_in = OpenTerminal(slaveName);

    std::vector<char*> argv;
    std::string program = VELLOMAR_CLI;
    argv.push_back(program.data());
    // execv wants writable char pointers, so the words are copied; the vector must not change once
    // argv points into it.
    std::vector<std::string> words(args);
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    m_pid = ::fork();
    Check(m_pid >= 0, "fork");
    if (m_pid == 0) {
        int in = inPipe[0];
        if (input == Input::Terminal) {
            ::setsid();
            in = ::open(slaveName.c_str(), O_RDWR);
        }
        ::dup2(in, STDIN_FILENO);
        const int out = outputPath.empty() ? outPipe[1] : ::open(outputPath.c_str(), O_WRONLY);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        // A leftover copy of a pipe's writing end would keep its reader from ever seeing the end,
        // so the child drops descriptors 3 to 255 before the exec.
        for (int fd = 3; fd < 256; ++fd)
            ::close(fd);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    m_out = outPipe[0];
    m_err = errPipe[0];
    if (input == Input::Pipe) {
        ::close(inPipe[0]);
        m_in = inPipe[1];
    }
}

CliProcess::~CliProcess()
{
    for (int fd : {m_in, m_out, m_err})
        if (fd >= 0)
            ::close(fd);
    // WNOHANG gives 0 only while the child still runs; one that has ended is reaped by this very
    // call.
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void CliProcess::Write(std::string_view text)
{
    // A child that has already ended must fail the test, not kill it with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    while (!text.empty()) {
        const ssize_t n = ::write(m_in, text.data(), text.size());
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool CliProcess::Pump(int timeoutMs)
{
    std::array<pollfd, 2> fds{pollfd{m_out, POLLIN, 0}, pollfd{m_err, POLLIN, 0}};
    if (m_out < 0 && m_err < 0)
        return false;
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return false;
    // Any event counts, since the end of a pipe may come as POLLHUP without POLLIN.
    if (fds[0].revents)
        ReadSome(m_out, m_result.out);
    if (fds[1].revents)
        ReadSome(m_err, m_result.err);
    return true;
}

bool CliProcess::WaitForError(std::string_view text)
{
    while (m_result.err.find(text) == std::string::npos)
        if (!Pump(kWaitMs))
            return false;
    return true;
}

Finished CliProcess::Finish()
{
    if (m_input == Input::Pipe) {
        ::close(m_in);
        m_in = -1;
    } else {
        Write("\x04");  // end of file at the start of a line
    }
    while (m_out >= 0 || m_err >= 0)
        if (!Pump(kWaitMs))
            break;
    int status = 0;
    // A stream still open here means that the wait gave up; without the kill, waitpid could block
    // forever.
    if (m_out >= 0 || m_err >= 0)
        ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    // Keeps the destructor from waiting for or killing a process that has since been given the
    // same number.
    m_pid = -1;
    m_result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_result;
}

Finished RunCli(const std::vector<std::string>& args, std::string_view input)
{
    CliProcess process(args, Input::Pipe);
    process.Write(input);
    return process.Finish();
}

Finished RunCliWithOutputTo(const std::vector<std::string>& args, const std::string& outputPath)
{
    CliProcess process(args, Input::Pipe, outputPath);
    return process.Finish();
}

}  // namespace cli_test
