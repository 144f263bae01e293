// An interrupt (Ctrl-C, SIGINT) during a copy: before its commit the copy stops at once with
// nothing written; during the commit (from the first file it writes to the journal's removal) it
// is held, and acted on once the commit is done; after it, the report stops. Each time the
// message says whether the target files hold the copy, and the exit status is 130.
#pragma once

#include <string_view>

namespace cli {

class StatusLine;

class InterruptGuard {
public:
    // Takes over SIGINT until destroyed, when the handling before comes back. `status`, the
    // progress line on standard error (or null), is taken away before the message. `wrote`, which
    // outlives the guard, is what the message says once the commit wrote the files ("the copy
    // itself was written: the target files hold it").
    explicit InterruptGuard(const StatusLine* status, std::string_view wrote);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The commit starts: an interrupt from here on waits for CommitEnds.
    void CommitStarts();
    // The commit is done; `wrote`: the target files hold the copy. An interrupt that waited ends
    // the program here, and one that comes later at once.
    void CommitEnds(bool wrote);
};

}  // namespace cli
