// The exit statuses of vellomar-cli, one per kind of outcome, so that scripts can tell a refusal
// from a failure. --help lists them; keep the two in step.
#pragma once

namespace cli {

enum class ExitCode : int {
    Ok = 0,
    Internal = 1,  // a fault of this program
    Usage = 2,     // bad arguments, nothing selected, an answer not understood
    Project = 3,   // no such folder, no "String Tables", no such language, no files
    UnknownIdentifier = 4,
    ReadFailed = 5,
    WriteFailed = 6,        // nothing written
    TargetChanged = 7,      // the target changed on disk while we worked: nothing written
    Cancelled = 8,          // quit, or no to the languages question: nothing written
    NeedsConfirmation = 9,  // languages differ, no terminal to ask and no --yes: nothing written
    WriteNotUndone = 10,    // one target file failed after another was replaced, and that
                            // could not be undone: the one outcome that needs a person
    OutputFailed = 11,      // standard output lost what was written to it; the message says
                            // whether copy wrote the target files
    Busy = 12,              // another copy held the project's lock for the whole wait: nothing
                            // was read or written; try again
    Findings = 13,          // check found something wrong in the string tables
    UndoRefused = 14,       // undo: a file of that copy changed since it was made: nothing written
    NothingToUndo = 15,     // undo: no copy into the project is kept for undo
};

inline int ToInt(ExitCode code)
{
    return static_cast<int>(code);
}

}  // namespace cli
