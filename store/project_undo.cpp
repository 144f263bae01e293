/*
 * Puts back the files replaced by the newest copy kept for undo, lists the copies kept, or clears
 * them. All three entry points go through OpenLocked, so the project lock is held and its folders
 * are open before the undo folder is touched. An undo is itself a journaled change: kept originals
 * get names beside the files they replace, a journal running backwards names them, and
 * CompleteJournal carries it out. Until that journal is written, a failure is undone by removing
 * the names added; after it, nothing is cleaned up here.
 */
#include "store/project_undo.h"

#include <cerrno>
#include <set>

#include "platform/fs/file_ops.h"
#include "platform/fs/in_folder.h"
#include "store/journal_recovery.h"
#include "store/project_host.h"
#include "store/project_names.h"
#include "store/undo_folder.h"
#include "store/undo_state.h"

namespace store {

namespace {

using platform::fs::LockMode;
using platform::fs::NameLook;

// Hands `status` back so that a caller can give the reason and return in one statement; `error`
// may be null.
UndoStatus Say(std::string* error, std::string why, UndoStatus status)
{
    if (error)
        *error = std::move(why);
    return status;
}

ProjectAccess FailedAccess(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return ProjectAccess::Failed;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

std::string NothingKept(const ProjectPlace& place)
{
    // The trailing slash is dropped for the message: "/p/" is shown as "/p", while a root of "/"
    // keeps its one character.
    std::string project = place.rootPath();
    if (project.size() > 1 && project.ends_with('/'))
        project.pop_back();
    return "nothing to undo in " + Quoted(project) +
           ": no copy into it is kept (copies made by earlier versions or with --no-undo keep nothing, and "
           "history --clear removes what is kept)";
}

// The project's undo folder and the copies of ours it keeps, newest first; those that are not
// ours are said once and left out.
bool OpenKept(ProjectPlace& place, UndoFolder& folder, std::vector<FoundUndoRecord>& ours,
              std::vector<std::string>* notOurs, std::string& why)
{
    // A false return with `why` still empty is read by both callers as no history rather than as a
    // failure, so `why` must come in empty.
    if (!folder.Open(place, &why))
        return false;
    std::vector<std::string> foreign;
    // Records are appended in the order the folder gives them; UndoLastCopy takes the front one as
    // the newest, so this order must be kept.
    for (auto& found : folder.Records(&foreign)) {
        if (found.problem.empty()) {
            ours.push_back(std::move(found));
            continue;
        }
        const std::string words =
            Quoted(folder.path() + found.name) + " is not a copy kept by this program (" + found.problem + ")";
        Notify(words + "; it was left alone");
        if (notOurs)
            notOurs->push_back(words);
    }
    for (const auto& name : foreign) {
        const std::string words = Quoted(folder.path() + name) + " is not ours";
        Notify(words + "; it was left alone");
        if (notOurs)
            notOurs->push_back(words);
    }
    return true;
}

// A second name (or, where links fail, a copy) of the kept original `kept` in `recordFolder`
// beside the file `name` in `folder`; `besideName` and `stamp` are those of the new name.
bool PutBeside(int recordFolder, const std::string& kept, int folder, const std::string& name, std::string& besideName,
               platform::fs::FileStamp& stamp, bool& copied, std::string& why)
{
    copied = false;
    besideName = platform::fs::TempNameFor(name);
    if (platform::fs::LinkInto(recordFolder, kept, folder, besideName, &why)) {
        // The stamp is read through the new name, because the journal will describe that name. If
        // it cannot be read, the name is removed again: the caller learns of it only on success
        // and could not clean it up.
        NameLook look;
        if (platform::fs::LookIn(folder, besideName, look, &why)) {
            stamp = look.stamp;
            return true;
        }
        platform::fs::RemoveIn(folder, besideName);
        return false;
    }
    // errno still has to be the one LinkInto left, so no call may come between. These values mean
    // a link cannot be made here at all (no hard links, too many links, another file system),
    // where a copy may still work. Anything else, such as ENOSPC, fails at once.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS && errno != EXDEV)
        return false;
    platform::fs::WrittenTemp temp;
    // `read.exists` is required too, so that a kept original that has gone missing fails the copy
    // instead of passing as an empty file.
    const platform::fs::ContentSource content = [&](const platform::fs::ContentWriter& write) {
        platform::fs::FileStamp read;
        return platform::fs::ReadPiecesIn(recordFolder, kept, write, read, &why) && read.exists;
    };
    if (!platform::fs::WriteTempIn(folder, name, content, temp, &why))
        return false;
    // The copy has the name WriteTempIn chose, which replaces the one made up for the link.
    besideName = temp.path;
    stamp = temp.stamp;
    copied = true;
    return true;
}

// The journal of putting back every file of `record`, with each kept original beside its file.
// Changed or Failed (nothing left of ours) when that cannot be made.
UndoStatus PrepareJournal(ProjectPlace& place, UndoFolder& folder, const FoundUndoRecord& found,
                          const UndoRecord& record, Journal& journal, std::set<int>& folders, std::string* file,
                          std::string* error)
{
    journal = {};
    journal.direction = JournalDirection::Back;
    journal.undo = {JournalUndo::Kind::Undoes, record.number};
    std::vector<std::pair<int, std::string>> besides;
    // Removes the names put beside files so far. The file being worked on is not among them until
    // PutBeside has succeeded, since that is when it is added to `besides`.
    const auto fail = [&](UndoStatus status, const std::string& path, const std::string& why) {
        for (const auto& [fd, name] : besides)
            platform::fs::RemoveIn(fd, name);
        if (file)
            *file = path;
        return Say(error, why, status);
    };
    std::string why;
    const platform::fs::UniqueFd recordFolder = folder.OpenRecordFolder(found.name, &why);
    if (!recordFolder)
        return fail(UndoStatus::WriteFailed, folder.path() + found.name, why);
    for (size_t i = 0; i < record.files.size(); ++i) {
        const UndoFile& kept = record.files[i];
        const std::string path = place.tablesPath() + kept.table;
        int fd = -1;
        NameLook look;
        if (!IsAsTheCopyLeftIt(place, kept, fd, look, why))
            return fail(UndoStatus::Changed, path, why);
        // Files may share a folder; the set makes its descriptor be flushed once. The descriptors
        // are borrowed and are not closed here.
        folders.insert(fd);
        const std::string name = platform::fs::NameOf(kept.target);
        const std::string inProject = place.rootPath() + platform::fs::FolderOf(kept.target);
        JournalEntry entry;
        entry.target = place.rootPath() + kept.target;
        // The two differ when the table is reached through a link. With root "/p/", table
        // "Default.shl" and target "String Tables/Default.shl", both are "/p/String
        // Tables/Default.shl" and `name` stays empty.
        if (entry.target != path)
            entry.name = path;
        // The new file of the copy was renamed into place long ago: no file has this name.
        entry.temp = inProject + platform::fs::TempNameFor(name);
        // This is the stamp of the file as just found on disk, not the one in the record.
        entry.newStamp = look.stamp;
        // A file the copy created has no original, so its entry gets no backup. For the others,
        // the index `i` finds the original's name, so the order of `record.files` must not change.
        if (kept.kept != UndoKept::Created) {
            std::string beside;
            if (!PutBeside(recordFolder.get(), KeptFileName(i), fd, name, beside, entry.oldStamp, entry.keptAsCopy,
                           why))
                return fail(UndoStatus::WriteFailed, path, "putting its original beside it: " + why);
            besides.emplace_back(fd, beside);
            entry.backup = inProject + beside;
        }
        journal.entries.push_back(std::move(entry));
    }
    // The new names must be on disk before a journal mentions them; otherwise a crash could leave
    // a journal whose originals are missing.
    for (const int fd : folders)
        if (!platform::fs::FlushFolderFd(fd, &why))
            return fail(UndoStatus::WriteFailed, place.tablesPath(), why);
    if (!WriteJournalIn(place.tablesFd(), place.tablesPath(), place.rootPath(), journal, &why)) {
        // The journal goes first, and only then does `fail` remove the originals' names, so that
        // no journal is left naming files already taken away.
        platform::fs::RemoveIn(place.tablesFd(), std::string(project_names::kJournal));
        return fail(UndoStatus::WriteFailed, JournalPath(place.tablesPath()), "writing the journal: " + why);
    }
    return UndoStatus::Done;
}

// The project locked in `mode` (any interrupted commit completed) and its folders opened.
ProjectAccess OpenLocked(const std::string& tablesFolder, LockMode mode, std::chrono::milliseconds timeout,
                         ProjectLock& lock, ProjectPlace& place, std::string* error)
{
    // The folders are opened after the lock is taken, since opening the lock may complete an
    // interrupted commit and so change what they hold.
    const ProjectAccess access = lock.Open(tablesFolder, mode, error, timeout);
    if (access != ProjectAccess::Ready)
        return access;
    std::string why;
    if (!place.Open(tablesFolder, false, &why))
        return FailedAccess(error, why);
    return ProjectAccess::Ready;
}

}  // namespace

UndoStatus UndoLastCopy(const std::string& tablesFolder, const UndoOptions& options, UndoRecord& record,
                        std::string* file, std::string* error)
{
    record = {};
    // Declared before `place` so that it is destroyed after it: the folders are closed while the
    // lock is still held.
    ProjectLock lock;
    ProjectPlace place;
    switch (OpenLocked(tablesFolder, options.dryRun ? LockMode::Shared : LockMode::Exclusive, options.timeout, lock,
                       place, error)) {
    case ProjectAccess::Ready:
        break;
    case ProjectAccess::Busy:
        return UndoStatus::Busy;
    case ProjectAccess::Failed:
        return UndoStatus::Unreadable;
    }
    std::string why;
    UndoFolder folder;
    std::vector<FoundUndoRecord> ours;
    if (!OpenKept(place, folder, ours, nullptr, why) || ours.empty())
        return Say(error, why.empty() ? NothingKept(place) : why, UndoStatus::Nothing);
    const FoundUndoRecord& newest = ours.front();
    // Guards a caller that decided on a particular copy: if it asked for 7 and 8 has been kept
    // since, nothing is changed.
    if (options.onlyCopy && newest.record.number != *options.onlyCopy) {
        if (file)
            *file = place.tablesPath();
        return Say(error, "another copy into it was kept since the undo was asked for", UndoStatus::Changed);
    }
    if (!folder.ReadEntries(newest, record, error))
        return UndoStatus::Unreadable;
    // One record goes in, so the single state that comes back is the newest copy's.
    const UndoState state = AssessKeptCopies(place, {&newest.record}).front();
    if (!state.undoable) {
        if (file)
            *file = place.tablesPath() + state.table;
        return Say(error, state.why, UndoStatus::Changed);
    }
    // A dry run stops before the first write, which is why the shared lock was enough for it.
    if (options.dryRun)
        return UndoStatus::Done;
    Journal journal;
    std::set<int> folders;
    if (const UndoStatus prepared = PrepareJournal(place, folder, newest, record, journal, folders, file, error);
        prepared != UndoStatus::Done)
        return prepared;
    std::vector<std::string> notRemoved;
    // The journal is on disk by now, so a failure here has its own status and the names beside the
    // files are left for it.
    if (!CompleteJournal(place, journal, &why, &notRemoved))
        return Say(error, why, UndoStatus::NotCompleted);
    for (const auto& left : notRemoved)
        Notify("the file " + left + ", kept by the undo, could not be removed; it may be removed by hand");
    return UndoStatus::Done;
}

ProjectAccess ReadUndoHistory(const std::string& tablesFolder, UndoHistory& history, std::string* error,
                              std::chrono::milliseconds timeout)
{
    history = {};
    ProjectLock lock;
    ProjectPlace place;
    if (const ProjectAccess access = OpenLocked(tablesFolder, LockMode::Shared, timeout, lock, place, error);
        access != ProjectAccess::Ready)
        return access;
    std::string why;
    UndoFolder folder;
    std::vector<FoundUndoRecord> ours;
    // An undo folder that cannot be opened does not fail the listing: the reason, if there is one,
    // goes among the notes and the history stays empty.
    if (!OpenKept(place, folder, ours, &history.notOurs, why)) {
        if (!why.empty())
            history.notOurs.push_back(why);
        return ProjectAccess::Ready;
    }
    history.folder = folder.path();
    std::vector<const UndoRecord*> records;
    for (const auto& found : ours)
        records.push_back(&found.record);
    // States are matched to copies by index. The pointers lead into `ours`, so its records may be
    // moved out only after this call, as the loop below does.
    const std::vector<UndoState> states = AssessKeptCopies(place, records);
    for (size_t i = 0; i < ours.size(); ++i) {
        KeptCopy copy{std::move(ours[i].record), ours[i].keptBytes, states[i].undoable, {}, states[i].why};
        if (!states[i].table.empty())
            copy.file = place.tablesPath() + states[i].table;
        history.copies.push_back(std::move(copy));
    }
    return ProjectAccess::Ready;
}

ProjectAccess ClearUndoHistory(const std::string& tablesFolder, std::size_t& removed, std::string* error,
                               std::chrono::milliseconds timeout)
{
    // Zeroed first, so that a project that stays busy or fails to open reports none removed.
    removed = 0;
    ProjectLock lock;
    ProjectPlace place;
    if (const ProjectAccess access = OpenLocked(tablesFolder, LockMode::Exclusive, timeout, lock, place, error);
        access != ProjectAccess::Ready)
        return access;
    std::string why;
    if (!ClearUndoFolder(place, removed, &why))
        return FailedAccess(error, why);
    return ProjectAccess::Ready;
}

}  // namespace store
