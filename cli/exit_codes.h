// The exit statuses of vellomar-cli, one per kind of outcome, so that scripts can tell a refusal
// from a failure, and what each means: --help and the manual page print kExitStatuses, so a status
// added to the one is to be added to the other.
#pragma once

#include <array>
#include <string_view>

namespace cli {

enum class ExitCode : int {
    Ok = 0,
    Differs = 1,  // diff --exit-code (or --quiet): an identifier is new or different
    Usage = 2,    // bad arguments, nothing selected, an answer not understood
    Project = 3,  // no such folder, no "String Tables", no such language, no files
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
    Internal = 70,          // a fault of this program (sysexits' EX_SOFTWARE)
    Interrupted = 130,      // an interrupt (SIGINT, 128 + 2); the message says what was written
};

inline int ToInt(ExitCode code)
{
    return static_cast<int>(code);
}

struct ExitStatusInfo {
    ExitCode code;
    std::string_view brief;   // a line of the overview
    std::string_view detail;  // the manual page's paragraph
};

inline constexpr std::array kExitStatuses{
    ExitStatusInfo{ExitCode::Ok, "done", "done"},
    ExitStatusInfo{ExitCode::Differs, "diff --exit-code or --quiet: something is new or different",
                   "diff with --exit-code or --quiet: an identifier is new in the target or different there"},
    ExitStatusInfo{ExitCode::Usage, "bad command line, nothing selected, an answer not understood",
                   "a bad command line, nothing selected, an answer that was not understood, journal --discard of "
                   "a journal that is ours and can be completed, export or import from a project without "
                   "\"0009-English\" and no --reference, or an import whose file names no language, a language tag "
                   "two folders have, the reference language, or the language of another file given"},
    ExitStatusInfo{ExitCode::Project, "no such folder, \"String Tables\", language or file",
                   "no such folder, no \"String Tables\" folder, no such language, neither file present, or (with "
                   "--all-languages) no language folder the two projects share"},
    ExitStatusInfo{ExitCode::UnknownIdentifier, "an identifier the source does not list",
                   "an identifier the source does not list"},
    ExitStatusInfo{ExitCode::ReadFailed, "a file could not be read, or a journal could not be completed",
                   "a file could not be read (or did not fit in memory, or copy's source or the reference language "
                   "of export or import has no \"value.shl\"), an interrupted copy into the project could not be "
                   "completed (a read-only medium, a damaged journal), copy's target holds a journal that is not "
                   "ours (see journal), an identifier file holds a NUL byte or a line over 64 KiB, or a translation "
                   "file to import is not well-formed, not UTF-8, or gives an identifier twice (the message names "
                   "the line)"},
    ExitStatusInfo{ExitCode::WriteFailed, "a file could not be written; nothing was written",
                   "a file could not be written; nothing was written"},
    ExitStatusInfo{ExitCode::TargetChanged, "the target changed while copy ran; nothing was written",
                   "the target changed on disk while copy ran; nothing was written"},
    ExitStatusInfo{ExitCode::Cancelled, "quit, or no to the languages question; nothing was written",
                   "quit, or no to the languages question; nothing was written"},
    ExitStatusInfo{ExitCode::NeedsConfirmation, "the languages differ, no terminal and no --yes; nothing written",
                   "the languages differ, with no terminal to ask and no --yes; nothing was written"},
    ExitStatusInfo{ExitCode::WriteNotUndone, "a write failed and could not be undone: check the target files",
                   "a target file could not be written and another, already replaced, could not be put back: check "
                   "the target files (the next command that opens the project puts them back)"},
    ExitStatusInfo{ExitCode::OutputFailed, "standard output could not be written",
                   "standard output could not be written; the message says whether copy wrote the files"},
    ExitStatusInfo{ExitCode::Busy, "the project is being changed by another copy: try again",
                   "the project is being changed by another copy (its lock stayed taken for the whole --wait, 5 "
                   "seconds unless given); nothing was read or written: try again"},
    ExitStatusInfo{ExitCode::Findings, "check found something wrong",
                   "check found something wrong in the string tables"},
    ExitStatusInfo{ExitCode::UndoRefused, "undo: a file of the copy has changed since; nothing written",
                   "undo: a file of the copy to undo has changed since it was made (by another copy, an editor, a "
                   "checkout); nothing was written"},
    ExitStatusInfo{ExitCode::NothingToUndo, "undo: nothing to undo",
                   "undo: nothing to undo (no copy into the project is kept: copies made by earlier versions, with "
                   "--no-undo, or before history --clear keep none)"},
    ExitStatusInfo{ExitCode::Internal, "an internal error", "an internal error (a fault of this program)"},
    ExitStatusInfo{ExitCode::Interrupted, "interrupted; the message says what was written",
                   "interrupted (Ctrl-C); the message says whether copy or import wrote the files: before the commit "
                   "nothing is written, and an interrupt during the commit is acted on once it is done"},
};

}  // namespace cli
