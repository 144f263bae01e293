// A commit into a project that keeps what it replaces for undo, as a copy does, for the tests of
// the undo and the history before and beside the copy that makes them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/project_transaction.h"
#include "store/undo_record.h"

namespace testing_support {

struct KeptEntry {
    std::string identifier;
    store::UndoChange change = store::UndoChange::Appended;
    std::int64_t entryNumber = -1;
    std::vector<std::string> files;  // relative to "String Tables"
};

// Commits `files` (relative to the "String Tables" folder `tables`, each with its new bytes) and
// keeps what it replaces for undo, with a record of `entries` from the project `source`; the
// commit's result.
bool CommitKeepingUndo(const std::string& tables, const std::map<std::string, std::string>& files,
                       const std::vector<KeptEntry>& entries, const std::string& source = "/elsewhere/source",
                       store::ProjectTransaction::Failure* failure = nullptr);

}  // namespace testing_support
