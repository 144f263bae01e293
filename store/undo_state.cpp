/*
 * Decides which kept copies can be undone. AssessKeptCopies goes through the records from newest
 * to oldest and remembers, per table, the file of the last record seen. A table no newer copy
 * wrote is compared with the disk by IsAsTheCopyLeftIt; the others are compared with what the
 * newer undo would restore. Once one record fails, every older one fails with it.
 */
#include "store/undo_state.h"

#include <map>

#include "platform/fs/file_digest.h"
#include "platform/fs/file_ops.h"

namespace store {

namespace {

using platform::fs::NameKind;
using platform::fs::NameLook;

constexpr const char* kChanged = "it was changed after that copy (by another copy, an editor or a checkout)";

bool SameFile(const platform::fs::FileStamp& a, const platform::fs::FileStamp& b)
{
    // An edit in place keeps the inode, so size and modification time have to agree as well.
    return a.inode == b.inode && a.size == b.size && a.mtimeNs == b.mtimeNs;
}

// Whether `older`'s file is what the undo of `newer` (a later copy that wrote the same table)
// puts back.
bool IsWhatTheNewerPutsBack(const UndoFile& older, const UndoFile& newer)
{
    if (older.target != newer.target)
        return false;
    switch (newer.kept) {
    case UndoKept::Created:
        return false;  // the newer copy found no file there
    case UndoKept::Link:
        // The kept link is the original itself under a second name, so its stamp must equal the
        // one the older copy left.
        return SameFile(newer.keptStamp, older.after);
    case UndoKept::Copy:
        break;
    }
    // A kept copy is another file with its own inode, so only size and digest can match; without a
    // digest in the older record there is no match.
    return !older.afterSha.empty() && older.afterSha == newer.keptSha && older.after.size == newer.keptStamp.size;
}

}  // namespace

bool IsAsTheCopyLeftIt(ProjectPlace& place, const UndoFile& file, int& folder, NameLook& look, std::string& why)
{
    folder = -1;
    look = {};
    TableTarget target;
    if (!place.Resolve(file.table, target, &why))
        return false;
    if (!target.inside || target.path != file.target) {
        why = "it no longer leads to the file the copy wrote";
        return false;
    }
    folder = place.FolderOf(target.path, &why);
    const std::string name = platform::fs::NameOf(target.path);
    if (folder < 0 || !platform::fs::LookIn(folder, name, look, &why))
        return false;
    // Something other than a plain file at that name, such as a folder, counts as changed.
    if (look.kind != NameKind::File) {
        why = look.kind == NameKind::Missing ? "it was removed after that copy" : kChanged;
        return false;
    }
    // The digest is computed only when the stamp differs, the record holds one and the sizes
    // agree, so an untouched file is not read.
    if (SameFile(look.stamp, file.after) || (!file.afterSha.empty() && look.stamp.size == file.after.size &&
                                             platform::fs::Sha256In(folder, name) == file.afterSha))
        return true;
    why = kChanged;
    return false;
}

std::vector<UndoState> AssessKeptCopies(ProjectPlace& place, const std::vector<const UndoRecord*>& records)
{
    std::vector<UndoState> states;
    // For each table, the file of the oldest newer copy that wrote it.
    std::map<std::string, const UndoFile*> putBack;
    bool newerUndoable = true;
    for (const UndoRecord* record : records) {
        UndoState state;
        state.undoable = newerUndoable;
        if (!newerUndoable)
            state.why = "a newer copy cannot be undone first";
        for (const UndoFile& file : record->files) {
            if (!state.undoable)
                break;
            const auto newer = putBack.find(file.table);
            int folder = -1;
            NameLook look;
            std::string why;
            if (newer == putBack.end() ? IsAsTheCopyLeftIt(place, file, folder, look, why)
                                       : IsWhatTheNewerPutsBack(file, *newer->second))
                continue;
            // Ends the checks for this record through the break above, so the first table in the
            // way is the one reported.
            state = {false, file.table, newer == putBack.end() ? why : "it was changed before a later copy"};
        }
        // Done after the record's own check, so that it is not compared with itself. If records 3,
        // 2 and 1 all wrote one table, 3 is checked on disk, 2 against 3, and 1 against 2.
        for (const UndoFile& file : record->files)
            putBack[file.table] = &file;
        newerUndoable = state.undoable;
        states.push_back(std::move(state));
    }
    return states;
}

}  // namespace store
