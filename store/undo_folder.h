// The undo folder "String Tables/.vellomar-undo": one folder per copy kept for undo, holding its
// record (store/undo_record.h) and the files it replaced (store/project_names.h lists the names).
// Reached only through the project's descriptors (store/project_place.h), never through a link;
// what it holds is untrusted input: a record, a kept file or a name that is not ours is reported
// and never acted on. Every change here is made under the project's exclusive lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/unique_fd.h"
#include "store/project_journal.h"
#include "store/project_place.h"
#include "store/undo_record.h"

namespace store {

// How much is kept: the last `copies` copies, and no more than `bytes` of the files they replaced;
// the oldest go first.
struct UndoLimits {
    std::size_t copies = 10;
    std::uint64_t bytes = std::uint64_t{1} << 30;
};
// The limits every commit that keeps a copy prunes to (a test may lower them).
void SetUndoLimits(const UndoLimits& limits);
const UndoLimits& CurrentUndoLimits();

// A copy found kept in the undo folder.
struct FoundUndoRecord {
    std::string name;     // its folder's name
    std::string problem;  // "" when it is ours: its record whole, made in this very folder, naming
                          // only files of ours, each kept file there with its stamp; else why not
    UndoRecord record;    // without its entries
    std::uint64_t keptBytes = 0;
};

class UndoFolder {
public:
    // Opens the undo folder of `place`. False when there is none (*error ""), when "String
    // Tables" is no folder of the project (*error ""), or when it is not ours (a link, a file) or
    // cannot be opened (*error says why).
    bool Open(ProjectPlace& place, std::string* error);
    // The same, creating the folder when it is missing: with its ".gitignore", the group of
    // "String Tables", and group-write where "String Tables" has it.
    bool OpenOrCreate(ProjectPlace& place, std::string* error);
    bool open() const { return static_cast<bool>(m_fd); }
    int fd() const { return m_fd.get(); }
    // For messages: the folder's path, ending in '/'.
    const std::string& path() const { return m_path; }

    // Every kept copy, newest first, each looked over (FoundUndoRecord::problem); the names in
    // the folder that are none of ours are added to *foreign (when given). Folders half written
    // or half removed (see SweepUndoFolder) are no copies.
    std::vector<FoundUndoRecord> Records(std::vector<std::string>* foreign = nullptr);
    // `found` (one of ours) with its entries read; false (*error says why) when they cannot be
    // read or are not whole.
    bool ReadEntries(const FoundUndoRecord& found, UndoRecord& record, std::string* error);
    // The folder of the kept copy `name`, opened beneath this one without following a link.
    platform::fs::UniqueFd OpenRecordFolder(const std::string& name, std::string* error);

    // For a commit about to keep what it replaces: makes "<n>.pending" (n one more than any copy
    // the folder holds), writes into it the entries `entries` hands over and `record` (its
    // number, folder and counts filled in), and flushes both folders. False (*error says why) when it
    // cannot, nothing then left.
    bool Prepare(UndoRecord& record, const UndoEntries& entries, std::string* error);
    // Removes the kept copy `name` (its record first, so that it is gone at once; `flushed`: and on
    // disk before this returns, for a step a journal's removal follows) and what its folder holds
    // of ours. False (*error says why) when its record cannot be removed; what else is left goes in
    // a later sweep.
    bool RemoveCopy(const std::string& name, bool flushed, std::string* error);
    // Removes the folder `name` of ours (a pending or half-removed one) with what it holds of
    // ours; false (*error) when something remains (a file not ours, a step refused).
    bool RemoveFolder(const std::string& name, std::string* error);

private:
    bool OpenWith(ProjectPlace& place, bool create, std::string* error);
    FoundUndoRecord Look(const std::string& name, std::uint64_t number, bool& isCopy);

    platform::fs::UniqueFd m_fd;
    std::string m_path;
    unsigned m_gid = 0;
    unsigned m_addMode = 0;  // the group bits "String Tables" gives the folders made here
};

// The undo folder's step of a journal being completed, once the files are in their final state
// (for CompleteJournal; `folders` holds each record's target folder). Keep, going forward: each
// kept original moves into "<n>.pending", which becomes "<n>"; going back, "<n>.pending" goes.
// Each step may have been done before. A kept copy that cannot be completed is dropped and said
// once (Notify): keeping never fails a completion. Undoes: the record of "<n>" is removed, and
// false (*error says why) when it cannot be.
bool CompleteUndoStep(ProjectPlace& place, const Journal& journal, const std::vector<int>& folders, std::string* error);
// After the journal is gone: what is left of an undone copy's folder goes.
void FinishUndoStep(ProjectPlace& place, const Journal& journal);

// Removes the oldest kept copies of ours until the folder is within CurrentUndoLimits(); one that
// cannot be removed is said once.
void PruneUndoFolder(ProjectPlace& place);

// Whether the undo folder holds a "<n>.pending" or a "<n>" without its record, and their removal
// (under the exclusive lock, when no journal names them): each that cannot be removed is said once.
bool HasUndoLeftovers(ProjectPlace& place);
void SweepUndoFolder(ProjectPlace& place);

// Removes every kept copy of ours, and the folder itself once nothing else is in it. `removed`
// counts the copies; false (*error says why) when one of them cannot be removed.
bool ClearUndoFolder(ProjectPlace& place, std::size_t& removed, std::string* error);

}  // namespace store
