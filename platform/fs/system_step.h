// The system-call step every call of the file layer goes through: each step that touches the disk
// runs through Step(), which retries a call that a signal interrupted and is the layer's one test
// seam (SetWriteFault), letting a test fail, interrupt or observe any step.
#pragma once

#include <cerrno>
#include <functional>

namespace platform::fs {

// The steps of the file layer, named so that a test can make one of them fail, be interrupted
// (EINTR, which is retried) or stop the process right there, as a crash would.
enum class WriteStep {
    CreateTemp,   // creating a temporary file beside the one it will replace
    Write,        // writing bytes to it (a simulated full disk writes half of them first)
    Permissions,  // giving it the original's permissions
    Flush,        // fsync of a written file
    Close,        // closing a written file
    Rename,       // renaming a file into place (or back)
    Remove,       // removing a file
    Link,         // a second name for a file (the original kept aside during a commit)
    FlushFolder,  // fsync of a folder after names in it changed
    Look,         // stat, fstat, access: looking at a file or folder
    Open,         // opening a file or folder to read it
    Read,         // reading bytes
    List,         // reading a folder's entries
    Lock,         // taking or changing a lock on a folder
    MakeFolder,   // creating a folder (the folders of the copies kept for undo)
    DropFolder,   // removing an empty folder
};

// Test seam: when set, called before each step; a non-zero errno value makes that step fail with
// it, as a full disk (ENOSPC at Write) or a failing device would; EINTR makes the call be
// retried, as an interrupting signal does. Pass {} to clear.
void SetWriteFault(std::function<int(WriteStep)> fault);

// What the seam says about `step`: 0 to go on, else the errno the step fails with.
int FaultAt(WriteStep step);
// Whether a test has set the seam (its steps are then to be taken in one order).
bool FaultSeamSet();

// Runs `call` (a system call returning -1 with errno on failure) as `step`: the seam first, and
// the call again for as long as it is interrupted.
template <class Call>
auto Step(WriteStep step, Call call) -> decltype(call())
{
    for (;;) {
        if (const int err = FaultAt(step); err != 0) {
            errno = err;
            if (err == EINTR)
                continue;
            return -1;
        }
        const auto result = call();
        if (result == -1 && errno == EINTR)
            continue;
        return result;
    }
}

}  // namespace platform::fs
