/*
 * Forks a child per call, so a sudden exit or a changed user stays out of the test process. Crash
 * runs go through RunAndCrashWhen, which sets the write fault in the child alone; the parent
 * returns after WaitFor has reaped the child.
 */
#include "tests/support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/system_step.h"

namespace testing_support {

namespace {

int WaitFor(pid_t child)
{
    int status = 0;
    // A failed fork, a failed wait or a child killed by a signal gives -1, outside the 0 to 255 of
    // real exit statuses.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

void RunAndCrashWhen(const std::function<bool(platform::fs::WriteStep)>& crashHere, const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        platform::fs::SetWriteFault([&](platform::fs::WriteStep step) {
            if (crashHere(step))
                ::_exit(0);
            return 0;
        });
        work();
        ::_exit(0);
    }
    WaitFor(child);
}

void RunAndCrashAt(std::size_t crashAt, const std::function<void()>& work)
{
    std::size_t calls = 0;
    RunAndCrashWhen([&](platform::fs::WriteStep) { return ++calls == crashAt; }, work);
}

std::function<bool(platform::fs::WriteStep)> AfterTheFirstRename()
{
    return [renamed = false](platform::fs::WriteStep step) mutable {
        // Read before the update, so the rename itself passes: the steps other, Rename, other
        // answer false, false, true.
        const bool crash = renamed;
        renamed = renamed || step == platform::fs::WriteStep::Rename;
        return crash;
    };
}

int RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups and gid go first, because after setuid the process lacks the privilege to change
        // them.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
            ::geteuid() != uid)
            ::_exit(kCannotDropPrivileges);
        ::_exit(work() & 0xFF);
    }
    return WaitFor(child);
}

}  // namespace testing_support
