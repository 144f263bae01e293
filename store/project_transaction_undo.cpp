// What a commit keeps for undo: the record of the copy, made beside its new files before its
// journal (which names it), so that the journal's completion, in this run or after a crash,
// moves the kept originals in (store/undo_folder.h).
#include <ctime>
#include <utility>

#include "platform/fs/file_digest.h"
#include "platform/fs/file_ops.h"
#include "store/project_host.h"
#include "store/project_transaction.h"
#include "store/undo_folder.h"

namespace store {

namespace {

std::string KeepsNothing(const ProjectPlace& place, const std::string& why)
{
    return "the copy into \"" + place.tablesPath() + "\" keeps nothing for undo: " + why;
}

}  // namespace

void ProjectTransaction::KeepForUndo(UndoKeeping keeping)
{
    m_keeping = std::move(keeping);
}

// Between writing the new files and flushing them: the copy's record in "<n>.pending", named by
// the journal about to be written. What fails here is said, and the commit goes on keeping nothing.
void ProjectTransaction::PrepareUndo()
{
    if (!m_keeping)
        return;
    UndoKeeping keeping = std::move(*m_keeping);
    m_keeping.reset();
    // A record names only files beneath the project: a copy the user let write through links out
    // of it keeps nothing (the README says so), and its notice would only repeat the question.
    if (m_journal.outside)
        return;
    UndoRecord record;
    record.when = static_cast<std::int64_t>(std::time(nullptr));
    record.program = std::move(keeping.program);
    record.source = std::move(keeping.source);
    record.languages = std::move(keeping.languages);
    std::uint64_t keptBytes = 0;
    for (size_t i = 0; i < m_staged.size(); ++i) {
        const Staged& staged = m_staged[i];
        const JournalEntry& entry = m_journal.entries[i];
        UndoFile file;
        file.table = staged.target.name;
        file.target = staged.target.path;
        file.after = entry.newStamp;
        if (!staged.expected.exists) {
            file.kept = UndoKept::Created;
        } else {
            file.kept = entry.keptAsCopy ? UndoKept::Copy : UndoKept::Link;
            file.before = staged.expected;
            file.keptStamp = entry.oldStamp;
            keptBytes += entry.oldStamp.size;
        }
        // Where an inode cannot tell later whether the file is still this one, its bytes can.
        if (file.kept != UndoKept::Link) {
            file.afterSha = platform::fs::Sha256In(staged.folder, platform::fs::NameOf(entry.temp));
            if (file.kept == UndoKept::Copy)
                file.keptSha = platform::fs::Sha256In(staged.folder, platform::fs::NameOf(entry.backup));
            if (file.afterSha.empty() || (file.kept == UndoKept::Copy && file.keptSha.empty())) {
                Notify(KeepsNothing(m_place, "\"" + staged.path + "\" could not be read back"));
                return;
            }
        }
        record.files.push_back(std::move(file));
    }
    if (keptBytes > CurrentUndoLimits().bytes) {
        Notify(KeepsNothing(m_place, "the files it replaces hold more than the " +
                                         std::to_string(CurrentUndoLimits().bytes) + " bytes kept for undo"));
        return;
    }
    UndoFolder folder;
    std::string why;
    bool prepared = false;
    try {
        prepared = folder.OpenOrCreate(m_place, &why) && folder.Prepare(record, keeping.entries, &why);
    } catch (...) {
        // The entries could not be handed over (out of memory): the files written go too.
        RemoveOurFiles();
        Rollback();
        throw;
    }
    if (!prepared) {
        Notify(KeepsNothing(m_place, why));
        return;
    }
    m_journal.undo = {JournalUndo::Kind::Keep, record.number};
}

}  // namespace store
