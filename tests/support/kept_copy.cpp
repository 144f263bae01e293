/*
 * Puts new bytes into a project's files through one transaction that keeps undo data too: Begin, a
 * Stage per file, KeepForUndo, then Commit, whose result is returned.
 */
#include "tests/support/kept_copy.h"

#include <string_view>

namespace testing_support {

using namespace store;

bool CommitKeepingUndo(const std::string& tables, const std::map<std::string, std::string>& files,
                       const std::vector<KeptEntry>& entries, const std::string& source,
                       ProjectTransaction::Failure* failure)
{
    ProjectTransaction transaction;
    if (transaction.Begin(tables) != ProjectAccess::Ready)
        return false;
    // Names are joined by plain concatenation, so `tables` has to end with a separator.
    for (const auto& [file, bytes] : files)
        transaction.Stage(tables + file, bytes, platform::fs::StampOf(tables + file));
    UndoKeeping keeping;
    keeping.program = "tests";
    keeping.source = {UndoSource::Kind::Project, source, {}};
    keeping.languages = {"0009-English"};
    keeping.entries = [&entries](const std::function<bool(const UndoEntryView&)>& put) {
        for (const auto& entry : entries) {
            // The views point into the caller's entries; the vector holding them lives for one
            // put.
            const std::vector<std::string_view> named(entry.files.begin(), entry.files.end());
            if (!put({entry.identifier, entry.change, entry.entryNumber, named}))
                return false;
        }
        return true;
    };
    transaction.KeepForUndo(std::move(keeping));
    return transaction.Commit(failure);
}

}  // namespace testing_support
