// Whether copies kept for undo can still be undone: every file a copy wrote must be as it left
// it. That is judged by inode, size and modification time; where the record holds the bytes'
// SHA-256 (an original kept as a copy, or a file the copy created, whose inode a later copy's
// undo may change), by size and that digest when the inode does not tell. A copy older than
// another that wrote the same file is judged against what the newer copy's undo puts back.
#pragma once

#include <string>
#include <vector>

#include "platform/fs/in_folder.h"
#include "store/project_place.h"
#include "store/undo_record.h"

namespace store {

struct UndoState {
    bool undoable = false;
    std::string table;  // when not: the string table that stands in the way ("" for a newer copy)
    std::string why;    // and why, without the table's name
};

// One state for each of `records` (newest first, each one of ours), each undoable only once
// every newer one is.
std::vector<UndoState> AssessKeptCopies(ProjectPlace& place, const std::vector<const UndoRecord*>& records);

// Where `file` of a record is now: its folder (held open by `place`) and what is there. True when
// it is as the copy left it; false with `why` (and `folder` -1 when it cannot be reached as it was).
bool IsAsTheCopyLeftIt(ProjectPlace& place, const UndoFile& file, int& folder, platform::fs::NameLook& look,
                       std::string& why);

}  // namespace store
