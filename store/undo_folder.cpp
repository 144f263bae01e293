/*
 * Keeps the files a copy replaced so that the copy can be undone, and clears them away again.
 * Prepare writes the entries and the record into a pending folder; once the journal is carried
 * out, CompleteUndoStep moves the replaced originals in and renames the folder to its plain
 * number. A numbered folder counts as a copy through its record, so removal takes the record
 * first, and a folder without one is left for SweepUndoFolder. An UndoFolder has to be opened
 * before its other methods are used, because they all work through the descriptor and path that
 * opening sets.
 */
#include "store/undo_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/file_ops.h"
#include "platform/fs/in_folder.h"
#include "store/project_host.h"
#include "store/project_names.h"

namespace store {

namespace {

using platform::fs::NameKind;
using platform::fs::NameLook;
using platform::fs::UniqueFd;

// Far more than the record of a copy of millions of identifiers: anything larger is none of ours,
// and is not read into memory.
constexpr std::size_t kLargestRecord = std::size_t{256} << 20;
// The pattern "*" makes Git ignore all that the folder holds, the ignore file itself included, so
// kept copies do not show up as changes of the project.
constexpr std::string_view kIgnoreEverything = "*\n";

// The one value shared by the whole process, built with the defaults of UndoLimits on first use,
// so it does not depend on the order in which other statics are set up.
UndoLimits& Limits()
{
    static UndoLimits limits;
    return limits;
}

// Returns false in every case, so that callers can write `return Failed(...)` or `condition ||
// Failed(...)`. A null `error` means that the caller does not want the reason.
bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// Same inode, size and modification time (a device may change across a reboot or a new mount).
bool Carries(const NameLook& look, const platform::fs::FileStamp& stamp)
{
    // A rename changes none of these three, so one stamp recognises an original both beside its
    // table and after it has moved into the kept folder. A link or a folder of that name does not
    // pass.
    return look.kind == NameKind::File && look.stamp.inode == stamp.inode && look.stamp.size == stamp.size &&
           look.stamp.mtimeNs == stamp.mtimeNs;
}

// Writes under a temporary name and then renames, so that `name` does not appear with half its
// content.
bool WriteWhole(int folder, const std::string& name, std::string_view bytes, std::string* error)
{
    platform::fs::WrittenTemp temp;
    if (!platform::fs::WriteTempIn(
            folder, name, [bytes](const platform::fs::ContentWriter& write) { return write(bytes); }, temp, error))
        return false;
    if (platform::fs::RenameIn(folder, temp.path, folder, name, error))
        return true;
    // Called without `error`, so the reason given by the failed rename is the one the caller sees.
    platform::fs::RemoveIn(folder, temp.path);
    return false;
}

// The table `entry` names, relative to "String Tables".
std::string TableOf(const ProjectPlace& place, const JournalEntry& entry)
{
    const std::string& table = entry.table();
    // With a tables path of "/p/String Tables/", the table "/p/String Tables/a/b.txt" becomes
    // "a/b.txt"; a path without that prefix is returned as it is. FinishKeeping compares the
    // result with the table named in the record.
    return table.starts_with(place.tablesPath()) ? table.substr(place.tablesPath().size()) : table;
}

// The text for Notify when keeping fails. It is a notice and not an error, since the copy itself
// goes on without its undo.
std::string KeptNothing(const ProjectPlace& place, const std::string& why)
{
    return "the copy into " + Quoted(place.tablesPath()) + " keeps nothing for undo: " + why;
}

}  // namespace

// Removes nothing by itself: the new limits are applied the next time PruneUndoFolder runs.
void SetUndoLimits(const UndoLimits& limits)
{
    Limits() = limits;
}

// Refers to the live value, so a later SetUndoLimits shows through a reference that is still held.
const UndoLimits& CurrentUndoLimits()
{
    return Limits();
}

bool UndoFolder::Open(ProjectPlace& place, std::string* error)
{
    return OpenWith(place, false, error);
}

bool UndoFolder::OpenOrCreate(ProjectPlace& place, std::string* error)
{
    return OpenWith(place, true, error);
}

// The shared part of Open and OpenOrCreate. A false result with an empty *error means that there
// is no folder to open, one with a text means a failure; CompleteUndoStep and ClearUndoFolder
// depend on that difference.
bool UndoFolder::OpenWith(ProjectPlace& place, bool create, std::string* error)
{
    // Lets go of a folder opened earlier, so that open() is false after any failure below.
    m_fd = UniqueFd();
    if (error)
        error->clear();
    if (place.tables() != ProjectPlace::Tables::Folder)
        return false;
    const std::string name(project_names::kUndoFolder);
    m_path = place.tablesPath() + name + "/";
    NameLook tables;
    NameLook look;
    std::string why;
    // "." is "String Tables" itself, looked at for the group and mode that folders made here take
    // over.
    if (!platform::fs::LookIn(place.tablesFd(), ".", tables, &why) ||
        !platform::fs::LookIn(place.tablesFd(), name, look, &why))
        return Failed(error, Quoted(m_path) + ": " + why);
    m_gid = tables.gid;
    // Group write on "String Tables" brings read and search along, because a folder needs all
    // three to be worked in. A mode of 0775 gives 0070 here, and 0755 gives 0.
    m_addMode = (tables.mode & S_IWGRP) ? S_IRWXG : 0;
    const bool missing = look.kind == NameKind::Missing;
    if (missing && !create)
        return false;
    // Tested before the general kind check so that a link gets its own message.
    if (look.kind == NameKind::Link)
        return Failed(error, Quoted(m_path) + " is a symbolic link, not a folder of ours");
    if (!missing && look.kind != NameKind::Folder)
        return Failed(error, Quoted(m_path) + " is not a folder");
    if (missing && !platform::fs::MakeFolderIn(place.tablesFd(), name, 0777, &why))
        return Failed(error, Quoted(m_path) + ": " + why);
    m_fd = platform::fs::OpenFolderBeneath(place.tablesFd(), name, &why);
    if (!m_fd)
        return Failed(error, Quoted(m_path) + ": " + why);
    // Applied to a folder just made; one that was there already keeps the access it has.
    if (missing)
        platform::fs::SetFolderAccess(m_fd.get(), m_gid, m_addMode);  // as far as the system allows
    NameLook ignore;
    const std::string ignoreName(project_names::kIgnoreFile);
    // An ignore file that exists is left as it is, whatever it says, while an older undo folder
    // without one gets it here.
    if (create && platform::fs::LookIn(m_fd.get(), ignoreName, ignore) && ignore.kind == NameKind::Missing &&
        !WriteWhole(m_fd.get(), ignoreName, kIgnoreEverything, &why)) {
        // Closed again so that open() agrees with the false returned; the folder itself stays.
        m_fd = UniqueFd();
        return Failed(error, Quoted(m_path + ignoreName) + ": " + why);
    }
    return true;
}

// RemoveFolder and RemoveCopy read errno straight after this call, so nothing that could change it
// may run here after the open.
UniqueFd UndoFolder::OpenRecordFolder(const std::string& name, std::string* error)
{
    return platform::fs::OpenFolderBeneath(m_fd.get(), name, error);
}

// Judges one numbered folder, stopping at the first thing wrong. `isCopy` turns false in one case,
// a missing record; any other trouble still yields a copy, with `problem` set, so that it can be
// shown to the user.
FoundUndoRecord UndoFolder::Look(const std::string& name, std::uint64_t number, bool& isCopy)
{
    FoundUndoRecord found;
    found.name = name;
    isCopy = true;
    NameLook folder;
    std::string why;
    // The comma operator sets `problem` first and then returns `found`; the returns below use the
    // same form.
    if (!platform::fs::LookIn(m_fd.get(), name, folder, &why))
        return found.problem = why, found;
    if (folder.kind != NameKind::Folder)
        return found.problem = folder.kind == NameKind::Link ? "it is a symbolic link" : "it is not a folder", found;
    const UniqueFd fd = OpenRecordFolder(name, &why);
    if (!fd)
        return found.problem = why, found;
    std::string bytes;
    platform::fs::FileStamp stamp;
    if (!platform::fs::ReadSmallFileIn(fd.get(), std::string(project_names::kUndoRecord), kLargestRecord, bytes, stamp,
                                       &why))
        return found.problem = "its record: " + why, found;
    // A missing record is not a read failure: the read succeeds and the stamp says that nothing
    // exists.
    if (!stamp.exists) {
        isCopy = false;  // half written or half removed: the sweep's
        return found;
    }
    if (!DecodeUndoRecord(bytes, found.record))
        return found.problem = "its record is damaged", found;
    // The number comes from the folder's name, so a folder renamed from "5" to "7" is caught here.
    if (found.record.number != number)
        return found.problem = "its record is that of another copy", found;
    // Renaming "<n>.pending" to "<n>" keeps the inode, so the value written by Prepare still fits,
    // while a duplicate of the folder has an inode of its own.
    if (found.record.folderInode != folder.stamp.inode)
        return found.problem = "its record was not made in this folder (it was brought here from elsewhere)", found;
    if (std::string problem = UndoRecordProblem(found.record); !problem.empty())
        return found.problem = "its record: " + problem, found;
    NameLook entries;
    // Here the list need only be present as a file; its content is decoded later, by ReadEntries.
    if (!platform::fs::LookIn(fd.get(), std::string(project_names::kUndoEntries), entries, &why) ||
        entries.kind != NameKind::File)
        return found.problem = "its list of entries is gone", found;
    // The position in the record's list gives the kept file its name, so the order of `files` must
    // not change once the record is written.
    for (std::size_t i = 0; i < found.record.files.size(); ++i) {
        const UndoFile& file = found.record.files[i];
        // The copy created this table, so there was no original to keep.
        if (file.kept == UndoKept::Created)
            continue;
        NameLook kept;
        if (!platform::fs::LookIn(fd.get(), KeptFileName(i), kept, &why) || !Carries(kept, file.keptStamp))
            return found.problem = "the original of " + Quoted(file.table) + " kept there is gone or changed", found;
        found.keptBytes += file.keptStamp.size;
    }
    return found;
}

// Pending folders are neither returned nor added to `foreign`: their names are ours, but they are
// not copies yet.
std::vector<FoundUndoRecord> UndoFolder::Records(std::vector<std::string>* foreign)
{
    std::vector<std::pair<std::uint64_t, FoundUndoRecord>> numbered;
    std::vector<platform::fs::NameEntry> entries;
    platform::fs::ListFolderFd(m_fd.get(), entries);
    for (const auto& entry : entries) {
        std::uint64_t n = 0;
        const project_names::UndoName kind = project_names::UndoNameKind(entry.name, n);
        if (kind == project_names::UndoName::Foreign && foreign)
            foreign->push_back(entry.name);
        if (kind != project_names::UndoName::Kept)
            continue;
        bool isCopy = true;
        FoundUndoRecord found = Look(entry.name, n, isCopy);
        if (isCopy)
            numbered.emplace_back(n, std::move(found));
    }
    // Sorted by number because names sorted as text would put "10" before "9". PruneUndoFolder
    // relies on this order to find the oldest at the end.
    std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<FoundUndoRecord> records;
    for (auto& [n, found] : numbered)
        records.push_back(std::move(found));
    return records;
}

bool UndoFolder::ReadEntries(const FoundUndoRecord& found, UndoRecord& record, std::string* error)
{
    std::string why;
    const UniqueFd fd = OpenRecordFolder(found.name, &why);
    std::string bytes;
    platform::fs::FileStamp stamp;
    if (!fd || !platform::fs::ReadSmallFileIn(fd.get(), std::string(project_names::kUndoEntries), kLargestRecord, bytes,
                                              stamp, &why))
        return Failed(error, Quoted(m_path + found.name) + ": its entries: " + why);
    // The decoder adds the entries to a record that already holds the rest. `record` is therefore
    // overwritten even when the decoding then fails, and must not be used after a false return.
    record = found.record;
    if (!stamp.exists || !DecodeUndoEntries(bytes, record))
        return Failed(error, Quoted(m_path + found.name) + ": its list of entries is damaged");
    return true;
}

bool UndoFolder::Prepare(UndoRecord& record, const UndoEntries& entries, std::string* error)
{
    std::uint64_t last = 0;
    std::vector<platform::fs::NameEntry> names;
    std::string why;
    if (!platform::fs::ListFolderFd(m_fd.get(), names, &why))
        return Failed(error, Quoted(m_path) + ": " + why);
    for (const auto& entry : names) {
        std::uint64_t n = 0;
        const project_names::UndoName kind = project_names::UndoNameKind(entry.name, n);
        // Pending folders count too: with "7" and "8.pending" present the new number is 9, so the
        // new folder cannot collide with a leftover. An empty folder gives 1.
        if (kind == project_names::UndoName::Kept || kind == project_names::UndoName::Pending)
            last = std::max(last, n);
    }
    record.number = last + 1;
    const std::string pending = project_names::PendingFolderName(record.number);
    if (!platform::fs::MakeFolderIn(m_fd.get(), pending, 0777, &why))
        return Failed(error, Quoted(m_path + pending) + ": " + why);
    // From here on the pending folder exists, so each failure removes it again. The removal's own
    // error is dropped in favour of the first reason.
    const auto fail = [&](const std::string& reason) {
        RemoveFolder(pending, nullptr);
        return Failed(error, Quoted(m_path + pending) + ": " + reason);
    };
    NameLook look;
    const UniqueFd fd = OpenRecordFolder(pending, &why);
    if (!fd || !platform::fs::LookIn(m_fd.get(), pending, look, &why))
        return fail(why);
    platform::fs::SetFolderAccess(fd.get(), m_gid, m_addMode);  // as far as the system allows
    // Must be set before the record is encoded, since Look and FinishKeeping compare the stored
    // value with the folder they find.
    record.folderInode = look.stamp.inode;
    // The entries first, counted as they go; then the record, which holds the counts.
    const auto writeFile = [&](std::string_view name, const platform::fs::ContentSource& content) {
        platform::fs::WrittenTemp temp;
        bool written = false;
        try {
            written = platform::fs::WriteTempIn(fd.get(), std::string(name), content, temp, &why);
        } catch (...) {
            // The content comes from a callback that may throw; the pending folder goes before the
            // exception is passed on.
            RemoveFolder(pending, nullptr);
            throw;
        }
        return written && platform::fs::RenameIn(fd.get(), temp.path, fd.get(), std::string(name), &why);
    };
    // The chain stops at the first failure, with its reason in `why`. The first flush puts the
    // names of the two files on disk, the second the name of the pending folder itself.
    if (!writeFile(
            project_names::kUndoEntries,
            [&](const platform::fs::ContentWriter& write) { return EncodeUndoEntries(record, entries, write); }) ||
        !writeFile(project_names::kUndoRecord,
                   [&](const platform::fs::ContentWriter& write) { return EncodeUndoRecord(record, write); }) ||
        !platform::fs::FlushFolderFd(fd.get(), &why) || !platform::fs::FlushFolderFd(m_fd.get(), &why))
        return fail(why);
    return true;
}

// Deletes in listing order and stops at the first name that is not ours, so a false return may
// leave the folder partly emptied. RemoveCopy takes the record away beforehand for that reason.
bool UndoFolder::RemoveFolder(const std::string& name, std::string* error)
{
    std::string why;
    UniqueFd fd = OpenRecordFolder(name, &why);
    // A folder that is already gone counts as removed, which lets an interrupted step be repeated.
    if (!fd)
        return errno == ENOENT || Failed(error, Quoted(m_path + name) + ": " + why);
    std::vector<platform::fs::NameEntry> entries;
    if (!platform::fs::ListFolderFd(fd.get(), entries, &why))
        return Failed(error, Quoted(m_path + name) + ": " + why);
    for (const auto& entry : entries) {
        const bool ours = entry.name == project_names::kUndoRecord || entry.name == project_names::kUndoEntries ||
                          project_names::IsKeptFileName(entry.name) || project_names::IsOursBeside(entry.name);
        // The kind matters as well as the name: a folder or a link bearing one of our names also
        // stops the removal.
        if (entry.kind != NameKind::File || !ours)
            return Failed(error, Quoted(m_path + name) + " holds " + Quoted(entry.name) + ", which is not ours");
        if (!platform::fs::RemoveIn(fd.get(), entry.name, &why))
            return Failed(error, Quoted(m_path + name + "/" + entry.name) + ": " + why);
    }
    // Closed first, so that nothing here still holds the folder when it is removed.
    fd = UniqueFd();
    if (!platform::fs::RemoveFolderIn(m_fd.get(), name, &why))
        return Failed(error, Quoted(m_path + name) + ": " + why);
    return true;
}

bool UndoFolder::RemoveCopy(const std::string& name, bool flushed, std::string* error)
{
    std::string why;
    const UniqueFd fd = OpenRecordFolder(name, &why);
    if (!fd)
        return errno == ENOENT || Failed(error, Quoted(m_path + name) + ": " + why);
    // Once the record is gone Look no longer takes the folder for a copy, so this is the step that
    // decides the result.
    if (!platform::fs::RemoveIn(fd.get(), std::string(project_names::kUndoRecord), &why) ||
        (flushed && !platform::fs::FlushFolderFd(fd.get(), &why)))
        return Failed(error, Quoted(m_path + name + "/" + std::string(project_names::kUndoRecord)) + ": " + why);
    RemoveFolder(name, nullptr);  // what is left is the sweep's, should this fail
    return true;
}

namespace {

// Going forward: the kept originals into "<n>.pending", which then becomes "<n>". False (*why)
// when the kept copy cannot be completed.
bool FinishKeeping(ProjectPlace& place, UndoFolder& folder, const Journal& journal, const std::vector<int>& folders,
                   std::string& why)
{
    const std::uint64_t n = journal.undo.record;
    const std::string pending = project_names::PendingFolderName(n);
    NameLook look;
    if (!platform::fs::LookIn(folder.fd(), pending, look, &why))
        return false;
    if (look.kind == NameKind::Missing)
        return true;  // made "<n>" already, or removed by someone: nothing to complete
    const UniqueFd fd = folder.OpenRecordFolder(pending, &why);
    std::string bytes;
    platform::fs::FileStamp stamp;
    UndoRecord record;
    if (!fd || !platform::fs::ReadSmallFileIn(fd.get(), std::string(project_names::kUndoRecord), kLargestRecord, bytes,
                                              stamp, &why))
        return false;
    // The record must have been made in this very folder, for this number, with one file for each
    // journal entry, because the loop below pairs the two lists by position.
    if (!DecodeUndoRecord(bytes, record) || record.number != n || record.folderInode != look.stamp.inode ||
        record.files.size() != journal.entries.size() || !UndoRecordProblem(record).empty())
        return why = "its record does not match the journal", false;
    for (std::size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        const UndoFile& file = record.files[i];
        // An entry without a backup replaced nothing, so it must pair with a file marked Created,
        // and one with a backup must not.
        if (file.table != TableOf(place, entry) || (file.kept == UndoKept::Created) != entry.backup.empty())
            return why = "its record does not match the journal", false;
        if (entry.backup.empty())
            continue;
        NameLook kept;
        NameLook beside;
        const std::string keptName = KeptFileName(i);
        const std::string besideName = platform::fs::NameOf(entry.backup);
        if (!platform::fs::LookIn(fd.get(), keptName, kept, &why))
            return false;
        // Moved by an earlier run that was cut short. If the first of three originals was moved
        // then, this run passes over it and moves the other two.
        if (Carries(kept, file.keptStamp))
            continue;
        if (!platform::fs::LookIn(folders[i], besideName, beside, &why))
            return false;
        // Checked before the move, so that a file changed since the record was made is not kept as
        // the original.
        if (!Carries(beside, file.keptStamp))
            return why = "the original of " + Quoted(file.table) + " kept aside is gone or changed", false;
        if (!platform::fs::RenameIn(folders[i], besideName, fd.get(), keptName, &why))
            return why = "moving the original of " + Quoted(file.table) + " into it: " + why, false;
    }
    // The moved originals are flushed before the folder gets its final name, so "<n>" does not
    // reach the disk ahead of its files; the last flush makes the new name itself durable.
    return platform::fs::FlushFolderFd(fd.get(), &why) &&
           platform::fs::RenameIn(folder.fd(), pending, folder.fd(), project_names::UndoFolderName(n), &why) &&
           platform::fs::FlushFolderFd(folder.fd(), &why);
}

}  // namespace

// Only the removal of an undone copy's record can make this return false; trouble with keeping
// ends in a notice and true.
bool CompleteUndoStep(ProjectPlace& place, const Journal& journal, const std::vector<int>& folders, std::string* error)
{
    if (journal.undo.kind == JournalUndo::Kind::None)
        return true;
    UndoFolder folder;
    std::string why;
    if (!folder.Open(place, &why)) {
        // An empty reason means that there is no undo folder, which is not worth a notice.
        if (journal.undo.kind == JournalUndo::Kind::Keep && !why.empty())
            Notify(KeptNothing(place, why));
        return true;  // nothing there to complete or to remove
    }
    // Flushed, because the journal is removed after this step and could not repeat it if the
    // record came back after a crash.
    if (journal.undo.kind == JournalUndo::Kind::Undoes)
        return folder.RemoveCopy(project_names::UndoFolderName(journal.undo.record), true, error);
    const std::string pending = project_names::PendingFolderName(journal.undo.record);
    if (journal.direction == JournalDirection::Forward && FinishKeeping(place, folder, journal, folders, why)) {
        // Run once the new copy has its final name, so that it counts towards the limits.
        PruneUndoFolder(place);
        return true;
    }
    if (journal.direction == JournalDirection::Forward)
        Notify(KeptNothing(place, why));
    // Reached when going back, and when keeping failed. A pending folder that is already gone is
    // no error.
    folder.RemoveFolder(pending, nullptr);  // else the sweep's
    return true;
}

// Errors are dropped: the record went in CompleteUndoStep, so whatever remains is a folder without
// a record, which SweepUndoFolder picks up.
void FinishUndoStep(ProjectPlace& place, const Journal& journal)
{
    if (journal.undo.kind != JournalUndo::Kind::Undoes)
        return;
    UndoFolder folder;
    if (folder.Open(place, nullptr))
        folder.RemoveFolder(project_names::UndoFolderName(journal.undo.record), nullptr);
}

void PruneUndoFolder(ProjectPlace& place)
{
    UndoFolder folder;
    if (!folder.Open(place, nullptr))
        return;
    std::vector<FoundUndoRecord> records = folder.Records();
    // Copies with a problem are neither counted nor removed, so they do not push out whole ones.
    std::erase_if(records, [](const FoundUndoRecord& found) { return !found.problem.empty(); });
    std::uint64_t bytes = 0;
    for (const auto& found : records)
        bytes += found.keptBytes;
    const UndoLimits& limits = CurrentUndoLimits();
    std::size_t count = records.size();
    // Walks from the oldest and stops as soon as both limits hold. With a limit of 1024 MiB, three
    // copies of 500 MiB make 1500; removing one leaves 1000 and ends the loop. A single copy above
    // the byte limit is removed too, even if it is the newest.
    for (auto oldest = records.rbegin(); oldest != records.rend() && (count > limits.copies || bytes > limits.bytes);
         ++oldest) {
        std::string why;
        if (!folder.RemoveCopy(oldest->name, false, &why)) {
            Notify("the oldest copies kept for undo in " + Quoted(folder.path()) +
                   " could not be removed to keep within the limits (" + why +
                   "); they may be removed with "
                   "vellomar-cli history --clear");
            // Stops here instead of going on to newer copies, which would lose them while the
            // oldest stays.
            return;
        }
        --count;
        bytes -= oldest->keptBytes;
    }
}

bool HasUndoLeftovers(ProjectPlace& place)
{
    UndoFolder folder;
    if (!folder.Open(place, nullptr))
        return false;
    std::vector<platform::fs::NameEntry> entries;
    platform::fs::ListFolderFd(folder.fd(), entries);
    for (const auto& entry : entries) {
        std::uint64_t n = 0;
        const project_names::UndoName kind = project_names::UndoNameKind(entry.name, n);
        if (entry.kind != NameKind::Folder)
            continue;
        if (kind == project_names::UndoName::Pending)
            return true;
        NameLook record;
        // Only a numbered folder is opened; a foreign name gets an empty descriptor and so fails
        // the test below.
        const UniqueFd fd =
            kind == project_names::UndoName::Kept ? folder.OpenRecordFolder(entry.name, nullptr) : UniqueFd();
        // The look must succeed and find nothing there: a folder that cannot be examined is not
        // reported as a leftover.
        if (fd && platform::fs::LookIn(fd.get(), std::string(project_names::kUndoRecord), record) &&
            record.kind == NameKind::Missing)
            return true;
    }
    return false;
}

// Uses the same test as HasUndoLeftovers, and the two should change together. A pending folder
// goes whether or not it has a record, so running this while a journal still needs one would
// delete the originals already moved into it.
void SweepUndoFolder(ProjectPlace& place)
{
    UndoFolder folder;
    if (!folder.Open(place, nullptr))
        return;
    std::vector<platform::fs::NameEntry> entries;
    platform::fs::ListFolderFd(folder.fd(), entries);
    for (const auto& entry : entries) {
        std::uint64_t n = 0;
        const project_names::UndoName kind = project_names::UndoNameKind(entry.name, n);
        if (entry.kind != NameKind::Folder ||
            (kind != project_names::UndoName::Pending && kind != project_names::UndoName::Kept))
            continue;
        if (kind == project_names::UndoName::Kept) {
            NameLook record;
            const UniqueFd fd = folder.OpenRecordFolder(entry.name, nullptr);
            // In doubt the folder stays: only a record known to be missing lets it be removed.
            if (!fd || !platform::fs::LookIn(fd.get(), std::string(project_names::kUndoRecord), record) ||
                record.kind != NameKind::Missing)
                continue;
        }
        std::string why;
        // A failure is told and the loop goes on with the next folder.
        if (!folder.RemoveFolder(entry.name, &why))
            Notify(why + "; it was left by an earlier copy or undo, and may be removed by hand");
    }
}

bool ClearUndoFolder(ProjectPlace& place, std::size_t& removed, std::string* error)
{
    removed = 0;
    UndoFolder folder;
    std::string why;
    // No undo folder at all means there is nothing to clear, which is a success with `removed` at
    // 0.
    if (!folder.Open(place, &why))
        return why.empty() || Failed(error, why);
    for (const auto& found : folder.Records()) {
        // A copy with a problem is left alone, and its name then keeps the whole folder in place
        // below.
        if (!found.problem.empty())
            continue;
        // Stops at the first failure; `removed` then holds the number of copies already gone.
        if (!folder.RemoveCopy(found.name, false, error))
            return false;
        ++removed;
    }
    std::vector<platform::fs::NameEntry> entries;
    if (!platform::fs::ListFolderFd(folder.fd(), entries, &why))
        return Failed(error, Quoted(folder.path()) + ": " + why);
    for (const auto& entry : entries)
        if (entry.name != project_names::kIgnoreFile)
            return true;  // not ours alone: it stays, and so does what it holds
    platform::fs::RemoveIn(folder.fd(), std::string(project_names::kIgnoreFile));
    // Closes the descriptor before the folder is removed. This empties folder.path() as well,
    // which is why the message below builds the path from `place`.
    folder = UndoFolder();
    return platform::fs::RemoveFolderIn(place.tablesFd(), std::string(project_names::kUndoFolder), &why) ||
           Failed(error, Quoted(place.tablesPath() + std::string(project_names::kUndoFolder)) + ": " + why);
}

}  // namespace store
