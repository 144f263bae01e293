#include "cli/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string_view>

#include "cli/exit_codes.h"
#include "cli/status_line.h"

namespace cli {

namespace {

enum Stage : int {
    kBeforeCommit,  // nothing written yet
    kCommitting,    // held until the commit is done
    kWrote,         // the target files hold the copy
    kWroteNothing,  // the commit changed nothing
};

// What the handler reads: lock-free, so that it may.
std::atomic<int> g_stage{kBeforeCommit};
std::atomic<bool> g_pending{false};
std::atomic<const StatusLine*> g_status{nullptr};
std::atomic<const char*> g_wroteText{nullptr};
std::atomic<std::size_t> g_wroteSize{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<const StatusLine*>::is_always_lock_free &&
              std::atomic<const char*>::is_always_lock_free && std::atomic<std::size_t>::is_always_lock_free);

struct sigaction g_before {};

void Say(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Only what a signal handler may do: write(2) and _exit(2).
[[noreturn]] void EndInterrupted(bool wrote)
{
    if (const StatusLine* status = g_status.load(); status && status->shown())
        Say("\r\x1b[K");
    Say("vellomar-cli: interrupted: ");
    Say(wrote ? std::string_view(g_wroteText.load(), g_wroteSize.load()) : "nothing was written");
    Say("\n");
    ::_exit(ToInt(ExitCode::Interrupted));
}

extern "C" void OnInterrupt(int)
{
    const int stage = g_stage.load();
    if (stage == kCommitting) {
        g_pending = true;
        return;
    }
    EndInterrupted(stage == kWrote);
}

}  // namespace

InterruptGuard::InterruptGuard(const StatusLine* status, std::string_view wrote)
{
    g_stage = kBeforeCommit;
    g_pending = false;
    g_status = status;
    g_wroteText = wrote.data();
    g_wroteSize = wrote.size();
    ::sigaction(SIGINT, nullptr, &g_before);
    // A program started to ignore interrupts (in the background, by nohup) goes on ignoring them.
    if (g_before.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

InterruptGuard::~InterruptGuard()
{
    ::sigaction(SIGINT, &g_before, nullptr);
    g_status = nullptr;
}

void InterruptGuard::CommitStarts()
{
    g_stage = kCommitting;
}

void InterruptGuard::CommitEnds(bool wrote)
{
    g_stage = wrote ? kWrote : kWroteNothing;
    if (g_pending.exchange(false))
        EndInterrupted(wrote);
}

}  // namespace cli
