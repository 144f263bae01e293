// One project's string-table files changed as one transaction: a run that writes holds the
// project's exclusive lock from its first read to its last rename, writes every new file in full
// beside the one it replaces, names them all in a journal and renames them into place, so that
// after a crash at any instant the next open finds every file old or every file new. A run that
// reads holds the shared lock while it reads. The lock is flock(2) on "String Tables" itself.
// Every step of the commit, of the journal and of the recovery goes through the project's folder
// descriptors (store/project_place.h) and touches only the names of store/project_names.h.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_stamp.h"
#include "platform/fs/folder_lock.h"
#include "store/project_journal.h"
#include "store/project_place.h"
#include "store/undo_record.h"

namespace store {

// How long a run waits for another run's lock before it gives up.
inline constexpr std::chrono::milliseconds kProjectLockTimeout{5000};

enum class ProjectAccess {
    Ready,   // locked (or the file system keeps no locks) and any interrupted commit completed
    Busy,    // another run held the project for the whole wait: nothing was read or written
    Failed,  // an interrupted commit found there could not be completed, or (for a writer) the
             // project holds a journal that is not ours (*error says why, naming the journal)
};

// The "String Tables" folder (ending in '/') of the project whose "Default.shl" is `defaultFile`,
// letter case resolved: what the lock and the journal belong to.
std::string TablesFolderOf(const CString& defaultFile);

// Opening a project: takes its lock in `mode` and, under the exclusive lock, first completes a
// commit that a crash interrupted and removes temporary files of ours that no journal names (the
// shared lock is taken up again afterwards). Readers and writers both open this way. A journal
// that is not ours (it names a path outside the project or a file that is none of ours, it is a
// link, or it was written with leave to follow links out of the project that this run lacks) is
// left as it is and nothing is removed: a reader is told so once (Notify) and reads; a writer is
// refused. Leave to follow links out of the project is asked of AllowOutsideLinks.
class ProjectLock {
public:
    ProjectAccess Open(const std::string& tablesFolder, platform::fs::LockMode mode, std::string* error = nullptr,
                       std::chrono::milliseconds timeout = kProjectLockTimeout);
    // Takes the lock alone: no interrupted commit is completed and nothing is removed, whatever
    // the project holds (for a look at its journal, or at its names, that changes nothing).
    ProjectAccess OpenWithoutRecovery(const std::string& tablesFolder, platform::fs::LockMode mode,
                                      std::chrono::milliseconds timeout = kProjectLockTimeout);
    // True when the project needed no lock or the lock is held.
    bool open() const { return m_open; }
    void Release();
    const std::string& tablesFolder() const { return m_tablesFolder; }
    bool exclusive() const { return m_lock.held() && m_lock.mode() == platform::fs::LockMode::Exclusive; }

private:
    // Completes what the project holds under the exclusive lock (`sweep`: leftovers removed too).
    bool Recover(bool writing, bool sweep, std::string* error);

    platform::fs::FolderLock m_lock;
    std::string m_tablesFolder;
    bool m_open = false;
};

// A write of any number of files of one project. Begin, read the files, Stage new content for
// each file to change, Commit. Nothing is written before Commit; destroying the transaction (or
// Rollback) drops what was staged and lets go of the lock.
class ProjectTransaction {
public:
    // Opens the project for writing (ProjectLock::Open, exclusive). Read the files to change only
    // after Ready, so that what the run decides from is what it replaces.
    ProjectAccess Begin(const std::string& tablesFolder, std::string* error = nullptr,
                        std::chrono::milliseconds timeout = kProjectLockTimeout);
    bool begun() const { return m_lock.open(); }

    // New content for the file `path` (a string table of the project: "String Tables/Default.shl"
    // or "String Tables/<language>/value.shl"; any other path fails the commit), replacing the
    // version `expected` that the run read (exists false: the file is to be created). Staging a
    // path again replaces what was staged for it. A string table that is a link is written where
    // the link leads when that is inside the project; a link out of the project or to nothing is
    // written through only when AllowOutsideLinks says so (asked once, in Commit).
    void Stage(const std::string& path, std::string bytes, const platform::fs::FileStamp& expected);
    // The same with the new content made piece by piece straight into the file's temporary file,
    // so that it never needs to be in memory whole. `content` is called once, during Commit, when
    // that file's temporary file is written (not at all when the path is staged again first, or
    // when the commit fails before reaching it), so it may refer to objects the caller keeps alive
    // until Commit returns. A source that returns false (or an empty one) fails the commit with
    // "its new content could not be made". Commit and Rollback drop every staged source, and
    // what it holds, whatever their outcome.
    void Stage(const std::string& path, platform::fs::ContentSource content, const platform::fs::FileStamp& expected);

    struct Failure {
        std::string path;    // the file that could not be written, as staged
        std::string reason;  // why, without the path
        bool undone = true;  // false: a file already replaced could not be put back (the journal
                             // remains, and the next open completes putting it back)
    };
    // Writes every staged file, then lets go of the lock. True: each holds its new content. False
    // (*failure says which and why): each is as it was (unless failure->undone is false), nothing
    // of ours is left behind, and the staged content is dropped. A file changed on disk since
    // the version staged against is refused before anything is written.
    bool Commit(Failure* failure = nullptr);
    // The stamp of `path`'s new version after a Commit that returned true.
    platform::fs::FileStamp Written(const std::string& path) const;

    // Asks the next Commit to keep what it replaces for undo (store/undo_folder.h): the originals
    // (the very files by a second name, or copies where the file system has no hard links), the
    // files it creates named as created, and a record of `keeping`, whose entries are handed over
    // during Commit (so they may refer to objects the caller keeps alive until Commit returns).
    // A commit that writes nothing keeps nothing, and neither does one through links out of the
    // project. Keeping never fails a commit: what cannot be kept (originals beyond the undo
    // folder's limit, a step refused) is said once (Notify) and the commit goes on. After the commit, the undo
    // folder is pruned to its limits. Rollback drops the request.
    void KeepForUndo(UndoKeeping keeping);

    void Rollback();

private:
    struct Staged {
        std::string path;                     // as given
        TableTarget target;                   // where the string table leads once links are followed
        platform::fs::ContentSource content;  // empty once called
        platform::fs::FileStamp expected;
        platform::fs::FileStamp written;
        int folder = -1;  // the target's folder, held open by m_place
    };
    // The phases of Commit, in order; each false (after filling m_failure and dropping what it
    // left) when the commit fails there.
    bool CheckStaged();
    bool WriteNewFiles();
    void PrepareUndo();
    bool FlushNewFiles();
    bool WriteJournalOfCommit();
    bool RenameIntoPlace();
    void Complete();
    // Fails the commit on `staged` with `reason`; always false.
    bool Fail(const Staged& staged, std::string reason, bool undone = true);
    // Removes the new files and kept originals written so far.
    void RemoveOurFiles();

    ProjectLock m_lock;
    std::vector<Staged> m_staged;
    ProjectPlace m_place;
    Journal m_journal;  // one entry for each staged file written so far, in order
    Failure m_failure;
    std::optional<UndoKeeping> m_keeping;
};

}  // namespace store
