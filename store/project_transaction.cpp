#include "store/project_transaction.h"

#include <sys/stat.h>

#include <cerrno>
#include <set>
#include <utility>

#include "platform/fs/dir_list.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_read.h"
#include "platform/fs/fs_fault.h"
#include "platform/fs/path_case.h"
#include "store/project_journal.h"

namespace {

using platform::fs::FileStamp;
using platform::fs::LockMode;
using platform::fs::LockResult;

constexpr const char* kChangedMeanwhile = "the file was changed by another program since it was read";

bool Failed(std::string* error, std::string why)
{
    if (error)
        *error = std::move(why);
    return false;
}

// The folders where files of ours may be left: "String Tables" and each folder in it.
std::vector<std::string> ProjectFolders(const std::string& tablesFolder)
{
    std::vector<std::string> folders{tablesFolder};
    std::vector<platform::fs::DirEntry> entries;
    platform::fs::ListDirectory(tablesFolder, entries);
    for (const auto& entry : entries)
        if (entry.isDirectory && !platform::fs::IsTempName(entry.name))
            folders.push_back(tablesFolder + entry.name + "/");
    return folders;
}

bool JournalPresent(const std::string& tablesFolder)
{
    struct stat st {};
    const std::string journal = JournalPath(tablesFolder);
    return platform::fs::Step(platform::fs::WriteStep::Look, [&] { return ::lstat(journal.c_str(), &st); }) == 0 ||
           errno != ENOENT;
}

bool NeedsRecovery(const std::string& tablesFolder)
{
    if (JournalPresent(tablesFolder))
        return true;
    for (const auto& folder : ProjectFolders(tablesFolder)) {
        std::vector<platform::fs::DirEntry> entries;
        platform::fs::ListDirectory(folder, entries);
        for (const auto& entry : entries)
            if (!entry.isDirectory && platform::fs::IsTempName(entry.name))
                return true;
    }
    return false;
}

// Completes an interrupted commit and, when `removeLeftovers` (only under the exclusive lock:
// without it a live run's files could be taken), removes every temporary file of ours.
bool Recover(const std::string& tablesFolder, bool removeLeftovers, std::string* error)
{
    bool present = false;
    Journal journal;
    std::string why;
    if (!ReadJournal(tablesFolder, present, journal, &why) ||
        (present && !CompleteJournal(tablesFolder, journal, &why)))
        return Failed(error, "an interrupted copy into this project could not be completed: " + why);
    if (!removeLeftovers)
        return true;
    for (const auto& folder : ProjectFolders(tablesFolder)) {
        std::vector<platform::fs::DirEntry> entries;
        platform::fs::ListDirectory(folder, entries);
        for (const auto& entry : entries)
            if (!entry.isDirectory && platform::fs::IsTempName(entry.name))
                platform::fs::RemoveFile(folder + entry.name, nullptr);
    }
    return true;
}

// True when `path` is still the version `expected`; false (*error says why) otherwise.
bool Unchanged(const std::string& path, const FileStamp& expected, std::string* error)
{
    FileStamp now;
    return platform::fs::LookAt(path, now, error) && (now == expected || Failed(error, kChangedMeanwhile));
}

ProjectAccess AccessOf(LockResult result)
{
    return result == LockResult::Busy ? ProjectAccess::Busy : ProjectAccess::Ready;
}

// Keeps a second name of `target` (version `expected`) at `backup`: a hard link, so that putting
// it back restores the very file, its inode, owner and other links; a copy where the file system
// has no hard links.
bool KeepAside(const std::string& target, const FileStamp& expected, std::string& backup, std::string* error)
{
    backup = platform::fs::FolderOf(target) + platform::fs::TempNameFor(platform::fs::NameOf(target));
    if (platform::fs::LinkFile(target, backup, error))
        return platform::fs::StampOf(backup) == expected || Failed(error, kChangedMeanwhile);
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS)
        return false;
    platform::fs::FileContent original;
    if (!platform::fs::ReadWholeFile(target, original, error))
        return false;
    if (!(original.stamp == expected))
        return Failed(error, kChangedMeanwhile);
    platform::fs::WrittenTemp copy;
    if (!platform::fs::WriteTempBeside(target, original.bytes, copy, error))
        return false;
    backup = copy.path;
    return true;
}

void RemoveOurFiles(const Journal& journal)
{
    for (const auto& entry : journal.entries) {
        platform::fs::RemoveFile(entry.temp, nullptr);
        if (!entry.backup.empty())
            platform::fs::RemoveFile(entry.backup, nullptr);
    }
}

}  // namespace

std::string TablesFolderOf(const CString& defaultFile)
{
    return platform::fs::FolderOf(platform::fs::ResolvePathCase(defaultFile.str()));
}

ProjectAccess ProjectLock::Open(const std::string& tablesFolder, LockMode mode, std::string* error,
                                std::chrono::milliseconds timeout)
{
    Release();
    m_tablesFolder = tablesFolder;
    LockResult result = m_lock.Acquire(tablesFolder, mode, timeout);
    if (result == LockResult::Busy)
        return ProjectAccess::Busy;
    if (mode == LockMode::Shared && NeedsRecovery(tablesFolder)) {
        if (result == LockResult::Locked) {
            // A journal must be completed before anything is read; leftovers alone need not wait
            // for other readers to finish: a later open removes them.
            const bool journal = JournalPresent(tablesFolder);
            result =
                m_lock.Acquire(tablesFolder, LockMode::Exclusive, journal ? timeout : std::chrono::milliseconds(0));
            if (result == LockResult::Busy && journal)
                return ProjectAccess::Busy;
            if (result != LockResult::Busy && !Recover(tablesFolder, result == LockResult::Locked, error))
                return Release(), ProjectAccess::Failed;
            result = m_lock.Acquire(tablesFolder, LockMode::Shared, timeout);
        } else if (!Recover(tablesFolder, false, error)) {
            return ProjectAccess::Failed;
        }
    } else if (mode == LockMode::Exclusive && NeedsRecovery(tablesFolder) &&
               !Recover(tablesFolder, result == LockResult::Locked, error)) {
        return Release(), ProjectAccess::Failed;
    }
    m_open = result != LockResult::Busy;
    return AccessOf(result);
}

void ProjectLock::Release()
{
    m_lock.Release();
    m_open = false;
}

ProjectAccess ProjectTransaction::Begin(const std::string& tablesFolder, std::string* error,
                                        std::chrono::milliseconds timeout)
{
    m_staged.clear();
    return m_lock.Open(tablesFolder, LockMode::Exclusive, error, timeout);
}

void ProjectTransaction::Stage(const std::string& path, std::string bytes, const FileStamp& expected)
{
    Stage(
        path, [bytes = std::move(bytes)](const platform::fs::ContentWriter& write) { return write(bytes); }, expected);
}

void ProjectTransaction::Stage(const std::string& path, platform::fs::ContentSource content, const FileStamp& expected)
{
    for (auto& staged : m_staged) {
        if (staged.path == path) {
            staged.content = std::move(content);
            return;
        }
    }
    m_staged.push_back({path, {}, std::move(content), expected, {}});
}

bool ProjectTransaction::Commit(Failure* failure)
{
    if (m_staged.empty()) {
        m_lock.Release();
        return true;
    }
    const std::string& tables = m_lock.tablesFolder();
    Journal journal;
    auto fail = [&](const Staged& staged, std::string reason, bool undone) {
        if (failure)
            *failure = {staged.path, std::move(reason), undone};
        Rollback();
        return false;
    };

    std::string why;
    for (auto& staged : m_staged) {
        staged.target = platform::fs::FollowLinks(staged.path);
        if (staged.target.empty())
            return fail(staged, "following its symbolic links: " + platform::fs::ErrorText(ELOOP), true);
        if (!Unchanged(staged.target, staged.expected, &why))
            return fail(staged, why, true);
    }
    // Every new file in full, and every original kept aside, before anything is replaced.
    for (auto& staged : m_staged) {
        platform::fs::WrittenTemp temp;
        JournalEntry entry;
        // Taken out before it runs: whatever it holds goes as soon as its file is written.
        const platform::fs::ContentSource content = std::exchange(staged.content, nullptr);
        bool written = false;
        try {
            written = platform::fs::WriteTempBeside(staged.target, content, temp, &why);
        } catch (...) {
            // A source that cannot go on (out of memory) takes the files written so far with it.
            RemoveOurFiles(journal);
            Rollback();
            throw;
        }
        if (written) {
            entry = {staged.target, temp.path, {}, temp.stamp};
            journal.entries.push_back(entry);
        }
        if (!written || (staged.expected.exists &&
                         !KeepAside(staged.target, staged.expected, journal.entries.back().backup, &why))) {
            RemoveOurFiles(journal);
            return fail(staged, why, true);
        }
        staged.written = temp.stamp;
    }
    std::set<std::string> folders{tables};
    for (const auto& staged : m_staged)
        folders.insert(platform::fs::FolderOf(staged.target));
    for (const auto& folder : folders) {
        if (!platform::fs::FlushFolder(folder, &why)) {
            RemoveOurFiles(journal);
            return fail(m_staged.front(), why, true);
        }
    }
    // The commit point: from here on an open after a crash renames the rest into place.
    if (!WriteJournal(tables, journal, &why)) {
        platform::fs::RemoveFile(JournalPath(tables), nullptr);
        RemoveOurFiles(journal);
        return fail(m_staged.front(), "writing the journal in \"" + tables + "\": " + why, true);
    }
    for (size_t i = 0; i < m_staged.size(); ++i) {
        const Staged& staged = m_staged[i];
        const bool replaced = Unchanged(staged.target, staged.expected, &why) &&
                              platform::fs::RenameFile(journal.entries[i].temp, staged.target, &why);
        if (!replaced) {
            // Putting the originals back starts only once the journal says so on disk: should
            // this run stop midway, the next open then goes on putting back instead of forward.
            journal.direction = JournalDirection::Back;
            std::string undoWhy;
            if (!WriteJournal(tables, journal, &undoWhy))
                return fail(staged,
                            why + "; the files already replaced stay so, as the next open completes the copy (" +
                                undoWhy + ")",
                            false);
            if (!CompleteJournal(tables, journal, &undoWhy))
                return fail(staged, why + "; putting the files back failed: " + undoWhy, false);
            return fail(staged, why, true);
        }
    }
    // Every file is new now; what is left (flushing, removing the journal and the originals kept
    // aside) an open completes should it fail here.
    CompleteJournal(tables, journal, nullptr);
    m_lock.Release();
    return true;
}

FileStamp ProjectTransaction::Written(const std::string& path) const
{
    for (const auto& staged : m_staged)
        if (staged.path == path)
            return staged.written;
    return {};
}

void ProjectTransaction::Rollback()
{
    m_staged.clear();
    m_lock.Release();
}
