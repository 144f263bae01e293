/*
 * Runs work in a forked child that caps its own address space first, then hands the exit status
 * back as one int. The child is either a callback in the forked copy of the test or a program
 * started with execv. The helpers themselves exit with 125 when the cap cannot be set and 126 when
 * the program does not start, so a child's own result should be neither.
 */
#include "tests/support/memory_limit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

namespace {

// The process's present address space, in bytes, from /proc/self/statm.
std::uint64_t AddressSpaceNow()
{
    // The first number in statm counts pages: 1000 pages of 4096 bytes make 4096000.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

bool LimitAddressSpace(std::uint64_t bytes)
{
    struct rlimit limit {};
    limit.rlim_cur = bytes;
    // The hard limit goes down too, so an unprivileged child cannot raise its soft limit again.
    limit.rlim_max = bytes;
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        ;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool AddressLimitWorks()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

int RunUnderAddressLimit(std::uint64_t headroom, const std::function<int()>& child)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        // _exit: the child must not run the parent's destructors (its temporary folders).
        if (!LimitAddressSpace(AddressSpaceNow() + headroom))
            ::_exit(125);
        ::_exit(child());
    }
    return WaitFor(pid);
}

int RunProgramUnderAddressLimit(std::uint64_t limit, const std::string& program, const std::vector<std::string>& args,
                                std::string* err)
{
    char errName[] = "/tmp/vellomar-test-stderr-XXXXXX";
    // Opened before the fork so that the child inherits the descriptor; the parent reads by name
    // once the child has ended.
    const int errFile = ::mkstemp(errName);
    if (errFile < 0)
        throw std::runtime_error("mkstemp");
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // execv wants mutable char pointers; these point into `words`, which must not change from here
    // on.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDIN_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(errFile, STDERR_FILENO);
        if (!LimitAddressSpace(limit))
            ::_exit(125);
        ::execv(argv[0], argv.data());
        ::_exit(126);
    }
    const int status = WaitFor(pid);
    ::close(errFile);
    if (err) {
        std::ifstream in(errName, std::ios::binary);
        err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(errName);
    return status;
}

void MakeSparseFile(const std::string& path, const std::string& head, std::uint64_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The && chain stops at the first failure; ftruncate then extends the file past `head` without
    // writing, which leaves the hole.
    const bool ok = fd >= 0 && ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                    ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot make the sparse file " + path);
}

}  // namespace testing_support
