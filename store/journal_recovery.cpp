#include "store/journal_recovery.h"

#include <set>

#include "platform/fs/file_ops.h"
#include "store/undo_folder.h"

namespace store {

namespace {

using platform::fs::NameKind;
using platform::fs::NameLook;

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

// `path` (as a journal holds it) as the place reaches it: relative to the project folder, or
// absolute for a target outside it.
std::string InPlace(const ProjectPlace& place, const std::string& path)
{
    return path.starts_with(place.rootPath()) ? path.substr(place.rootPath().size()) : path;
}

// A regular file with the stamp's inode, size and modification time (the device may change
// across a reboot or a new mount).
bool Carries(const NameLook& look, const platform::fs::FileStamp& stamp)
{
    return look.kind == NameKind::File && stamp.exists && look.stamp.inode == stamp.inode &&
           look.stamp.size == stamp.size && look.stamp.mtimeNs == stamp.mtimeNs;
}

// One record's files, looked at in the folder of its target.
struct Looked {
    int folder = -1;
    NameLook target;
    NameLook temp;
    NameLook backup;
};

bool LookAtRecord(ProjectPlace& place, const JournalEntry& entry, Looked& looked, std::string& problem,
                  std::string* error)
{
    std::string why;
    looked.folder = place.FolderOf(InPlace(place, entry.target), &why);
    if (looked.folder < 0) {
        problem = Quoted(entry.target) + ": " + why;
        return true;
    }
    const auto look = [&](const std::string& path, NameLook& into) {
        return path.empty() || platform::fs::LookIn(looked.folder, platform::fs::NameOf(path), into, &why) ||
               Failed(error, Quoted(path) + ": " + why);
    };
    return look(entry.target, looked.target) && look(entry.temp, looked.temp) && look(entry.backup, looked.backup);
}

std::string ProblemOf(const Journal& journal, const JournalEntry& entry, const RecordState& state)
{
    if (!state.leads)
        return Quoted(entry.table()) + " no longer leads to " + Quoted(entry.target);
    if (state.tempThere && !state.tempOurs)
        return "the new file " + Quoted(entry.temp) + " is not the one the copy wrote";
    if (journal.direction == JournalDirection::Forward) {
        if (state.tempOurs && !state.targetAsBefore)
            return Quoted(entry.target) + " was changed after the copy was interrupted";
        if (!state.tempThere && !state.targetNew)
            return "the new file " + Quoted(entry.temp) + " is gone and " + Quoted(entry.target) +
                   " is not the new version, so the copy cannot be completed";
    } else if (!state.tempThere && state.targetNew && !entry.backup.empty() && !state.backupOurs) {
        return "the kept original " + Quoted(entry.backup) + " is gone or changed, so " + Quoted(entry.target) +
               " cannot be put back";
    }
    return {};
}

// Looks at every record's files and says what each needs; `files` keeps where each was found.
bool Assess(ProjectPlace& place, const Journal& journal, JournalAssessment& assessment, std::vector<Looked>& files,
            std::string* error)
{
    assessment = {};
    files.assign(journal.entries.size(), {});
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        RecordState state;
        std::string problem;
        const std::string table = entry.table().starts_with(place.tablesPath())
                                      ? entry.table().substr(place.tablesPath().size())
                                      : entry.table();
        TableTarget target;
        if (!place.Resolve(table, target, error))
            return false;
        state.leads = target.inside ? target.path == InPlace(place, entry.target)
                                    : journal.outside && target.path == entry.target;
        if (!LookAtRecord(place, entry, files[i], problem, error))
            return false;
        const Looked& looked = files[i];
        state.tempThere = looked.temp.kind != NameKind::Missing;
        state.tempOurs = Carries(looked.temp, entry.newStamp);
        state.targetNew = Carries(looked.target, entry.newStamp);
        if (entry.backup.empty())
            state.targetAsBefore = looked.target.kind == NameKind::Missing;
        else
            state.targetAsBefore = !entry.oldStamp.exists || entry.keptAsCopy || Carries(looked.target, entry.oldStamp);
        state.backupOurs = !entry.backup.empty() && (entry.oldStamp.exists ? Carries(looked.backup, entry.oldStamp)
                                                                           : looked.backup.kind == NameKind::File);
        state.backupIsTarget = !entry.backup.empty() && looked.backup.kind == NameKind::File &&
                               looked.target.kind == NameKind::File &&
                               looked.backup.stamp.inode == looked.target.stamp.inode &&
                               looked.backup.stamp.device == looked.target.stamp.device;
        state.problem = problem.empty() ? ProblemOf(journal, entry, state) : problem;
        if (assessment.problem.empty() && !state.problem.empty())
            assessment.problem = "record " + std::to_string(i + 1) + ": " + state.problem;
        assessment.records.push_back(state);
    }
    return true;
}

bool Step(bool ok, const std::string& path, std::string* error, const std::string& why)
{
    return ok || Failed(error, Quoted(path) + ": " + why);
}

}  // namespace

bool AssessJournal(ProjectPlace& place, const Journal& journal, JournalAssessment& assessment, std::string* error)
{
    std::vector<Looked> files;
    return Assess(place, journal, assessment, files, error);
}

bool CompleteJournal(ProjectPlace& place, const Journal& journal, std::string* error,
                     std::vector<std::string>* notRemoved)
{
    JournalAssessment assessment;
    std::vector<Looked> files;
    if (!Assess(place, journal, assessment, files, error))
        return false;
    if (!assessment.problem.empty())
        return Failed(error, assessment.problem);
    using platform::fs::NameOf;
    using platform::fs::RemoveIn;
    using platform::fs::RenameIn;
    std::string why;
    const size_t count = journal.entries.size();
    for (size_t n = 0; n < count; ++n) {
        // Forward in order; back in reverse order, as the renames were made.
        const size_t i = journal.direction == JournalDirection::Forward ? n : count - 1 - n;
        const JournalEntry& entry = journal.entries[i];
        const RecordState& state = assessment.records[i];
        const int folder = files[i].folder;
        const std::string target = NameOf(entry.target);
        if (journal.direction == JournalDirection::Forward) {
            if (state.tempOurs &&
                !Step(RenameIn(folder, NameOf(entry.temp), folder, target, &why), entry.target, error, why))
                return false;
        } else if (state.tempOurs) {
            // Never renamed: the target is still the original.
            if (!Step(RemoveIn(folder, NameOf(entry.temp), &why), entry.temp, error, why))
                return false;
        } else if (state.targetNew) {
            const bool putBack = entry.backup.empty() ? RemoveIn(folder, target, &why)
                                                      : RenameIn(folder, NameOf(entry.backup), folder, target, &why);
            if (!Step(putBack, entry.target, error, why))
                return false;
        }
    }
    // The files are in their final state and on disk before the journal that describes them goes.
    std::set<int> folders;
    std::vector<int> folderOf;
    for (const Looked& looked : files) {
        folders.insert(looked.folder);
        folderOf.push_back(looked.folder);
    }
    for (const int folder : folders)
        if (!platform::fs::FlushFolderFd(folder, &why))
            return Failed(error, why);
    // The undo folder's step belongs to the commit as much as the renames: done before the journal
    // that names it goes, and done again should this run stop midway.
    if (!CompleteUndoStep(place, journal, folderOf, &why))
        return Failed(error, why);
    if (!RemoveJournalIn(place.tablesFd(), &why))
        return Failed(error, Quoted(JournalPath(place.tablesPath())) + ": " + why);
    for (size_t i = 0; i < count; ++i) {
        // What is left now is ours alone: a kept original no longer needed, or, going back, one
        // that someone else's replacement has made superfluous, or a second name of a target that
        // another program changed in place.
        const JournalEntry& entry = journal.entries[i];
        const RecordState& state = assessment.records[i];
        const bool keptLeft =
            state.backupIsTarget ||
            (state.backupOurs && (journal.direction == JournalDirection::Forward || !state.targetNew));
        if (keptLeft && !RemoveIn(files[i].folder, NameOf(entry.backup), &why) && notRemoved)
            notRemoved->push_back(Quoted(entry.backup) + " (" + why + ")");
    }
    FinishUndoStep(place, journal);
    return true;
}

}  // namespace store
