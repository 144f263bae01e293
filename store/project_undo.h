// Undoing the last copy kept for undo, as a project transaction of its own, and the history of
// the copies kept. The undo holds the project's exclusive lock, puts a second name of each kept
// original beside the file it replaces, writes a journal going back (which names the kept copy)
// and completes it: after a crash at any instant the next open finds every file of that copy as
// the copy left it (the kept copy still there) or as before it (the kept copy gone). It refuses,
// writing nothing, when a file of that copy has changed since (store/undo_state.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/project_transaction.h"
#include "store/undo_record.h"

namespace store {

enum class UndoStatus {
    Done,          // undone (or, a dry run, it would be): the record says what
    Nothing,       // no copy kept for undo (*error says why)
    Changed,       // a file of that copy changed since (*error says how; *file names it): nothing written
    Busy,          // another run held the project for the whole wait: nothing read or written
    Unreadable,    // the project or its undo folder could not be opened or read (*error): nothing written
    WriteFailed,   // a file could not be written before the journal (*error; *file names it): nothing written
    NotCompleted,  // some files put back, then a step failed (*error): the journal stays, and the
                   // next open puts the rest back
};

struct UndoOptions {
    bool dryRun = false;  // decide and say, write nothing (under the shared lock)
    // When set, only the kept copy of this number is undone: one that a person was asked about.
    // Another one newest by then (a copy made meanwhile) is Changed, nothing written.
    std::optional<std::uint64_t> onlyCopy;
    std::chrono::milliseconds timeout = kProjectLockTimeout;
};

// Undoes the newest copy of ours kept for the project whose "String Tables" folder is
// `tablesFolder` (ending in '/'). `record` is that copy, with its entries (Done and Changed);
// *file (Changed, WriteFailed) the path of the file it is about, when there is one.
// Kept copies that are not ours are said (Notify) and passed over, never acted on.
UndoStatus UndoLastCopy(const std::string& tablesFolder, const UndoOptions& options, UndoRecord& record,
                        std::string* file, std::string* error);

struct KeptCopy {
    UndoRecord record;  // without its entries
    std::uint64_t keptBytes = 0;
    bool undoable = false;
    std::string file;  // when not undoable: the file that stands in the way ("" for a newer copy)
    std::string why;
};

struct UndoHistory {
    std::string folder;                // the undo folder's path, for messages
    std::vector<KeptCopy> copies;      // newest first
    std::vector<std::string> notOurs;  // each name there that is not ours, with why
};

// The copies kept for the project, under its shared lock.
ProjectAccess ReadUndoHistory(const std::string& tablesFolder, UndoHistory& history, std::string* error,
                              std::chrono::milliseconds timeout = kProjectLockTimeout);
// Removes every copy of ours kept for the project, under its exclusive lock. Failed (*error)
// when one cannot be removed; `removed` counts those that were.
ProjectAccess ClearUndoHistory(const std::string& tablesFolder, std::size_t& removed, std::string* error,
                               std::chrono::milliseconds timeout = kProjectLockTimeout);

}  // namespace store
