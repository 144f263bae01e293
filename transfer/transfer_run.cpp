/*
 * Opens the source and target projects of a transfer, reads their tables and commits the edited
 * target tables. Control runs from taking the locks, through reading in parallel, to staging and
 * one commit, and a step that goes wrong ends in Fail. Fail records what went wrong in state
 * shared by the steps and gives up the target, so later steps need only return false. The target
 * must be opened for writing before a commit can succeed, because the commit uses the transaction
 * begun there.
 */
#include "transfer/transfer_run.h"

#include <utility>

#include "platform/fs/file_stamp.h"
#include "platform/fs/reads_together.h"
#include "transfer/source_files.h"

using namespace store;

namespace transfer {

namespace {

// The reason given for a Busy project.
constexpr const char* kProjectBusy = "its project is being changed by another copy";

// True when the two "String Tables" folders are one folder (a copy between languages of one
// project): its source is then read under the target's exclusive lock, never under a second lock
// that the first would wait for.
bool SameProject(const std::string& sourceTables, const std::string& targetTables)
{
    // An empty folder name stands for the current directory, so it is stamped as ".".
    const platform::fs::FileStamp a = platform::fs::StampOf(sourceTables.empty() ? "." : sourceTables);
    const platform::fs::FileStamp b = platform::fs::StampOf(targetTables.empty() ? "." : targetTables);
    // Device and inode are compared rather than spelling, so a relative and an absolute path to
    // one folder match. Folders that do not both exist count as two projects.
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

// None for Ready; Busy, or Read for an interrupted copy that could not be completed.
TransferFailure FailureOf(ProjectAccess access)
{
    switch (access) {
    case ProjectAccess::Ready:
        return TransferFailure::None;
    case ProjectAccess::Busy:
        return TransferFailure::Busy;
    case ProjectAccess::Failed:
        break;
    }
    return TransferFailure::Read;
}

}  // namespace

std::string Quoted(const CString& text)
{
    return "\"" + text.str() + "\"";
}

bool TransferRun::OpenProjects(const CString& sourceDefaultFile, const CString& targetDefaultFile, bool forWriting,
                               std::chrono::milliseconds wait, const std::function<bool()>& readSource)
{
    const std::string sourceTables = TablesFolderOf(sourceDefaultFile);
    const std::string targetTables = TablesFolderOf(targetDefaultFile);
    const bool oneProject = SameProject(sourceTables, targetTables);
    std::string why;
    if (!oneProject) {
        // The lock lives only in this block, so it is gone before OpenTarget waits for the
        // target's.
        ProjectLock sourceLock;
        // Opened takes why by reference, so it sees the text that Open has put there, whichever
        // argument is evaluated first.
        if (!Opened(sourceLock.Open(sourceTables, platform::fs::LockMode::Shared, &why, wait), sourceDefaultFile,
                    why) ||
            !readSource())
            return false;
    }
    // For one project the source is read only now, under the lock OpenTarget has just taken; if
    // that lock fails, readSource is not called.
    return OpenTarget(targetDefaultFile, forWriting, wait) && (!oneProject || readSource());
}

bool TransferRun::OpenTarget(const CString& targetDefaultFile, bool forWriting, std::chrono::milliseconds wait)
{
    const std::string targetTables = TablesFolderOf(targetDefaultFile);
    // Kept for TargetTableName, which cuts this prefix from resolved paths.
    m_targetTables = targetTables;
    std::string why;
    const ProjectAccess access = forWriting ? m_transaction.Begin(targetTables, &why, wait)
                                            : m_readLock.Open(targetTables, platform::fs::LockMode::Shared, &why, wait);
    return Opened(access, targetDefaultFile, why);
}

bool TransferRun::Opened(ProjectAccess access, const CString& file, const std::string& why)
{
    const TransferFailure failure = FailureOf(access);
    return failure == TransferFailure::None ||
           Fail(failure, file, failure == TransferFailure::Busy ? std::string(kProjectBusy) : why);
}

namespace {

bool Read(const CString& path, TableFile& table, bool entryListOnly, std::string& why)
{
    return entryListOnly ? TableFile::OpenEntryList(path, table, &why) : TableFile::Open(path, table, &why);
}

}  // namespace

bool TransferRun::OpenTables(const std::vector<TableToOpen>& tables)
{
    std::vector<std::string> why(tables.size());
    // Chars rather than vector<bool>, whose elements share bytes: reads running at once may each
    // write their own slot without a data race.
    std::vector<char> read(tables.size(), 0);
    std::vector<std::function<void()>> reads;
    reads.reserve(tables.size());
    for (size_t i = 0; i < tables.size(); ++i)
        reads.emplace_back(
            [&, i] { read[i] = Read(tables[i].path, tables[i].table, tables[i].entryListOnly, why[i]); });
    platform::fs::RunReadsTogether(reads);
    // Results are checked in list order, so the failure reported does not depend on which read
    // ended first. If tables 1 and 2 of 0 to 3 fail, table 1 is named, 2 and 3 are emptied, and 0
    // stays as read.
    for (size_t i = 0; i < tables.size(); ++i) {
        if (read[i])
            continue;
        for (size_t j = i + 1; j < tables.size(); ++j)
            tables[j].table = TableFile();
        // Still holds the state of its failed read, since the loop above starts at i + 1.
        const TableFile& failed = tables[i].table;
        return Fail(failed.outOfMemory() ? TransferFailure::OutOfMemory : TransferFailure::Read, tables[i].path,
                    std::move(why[i]));
    }
    return true;
}

bool TransferRun::SourcesExist(const std::vector<const TableFile*>& sources)
{
    for (const TableFile* file : sources)
        if (!file->existed())
            return Fail(TransferFailure::Read, file->path(), MissingFileReason(file->path()));
    return true;
}

bool TransferRun::Fail(TransferFailure failure, const CString& file, std::string reason)
{
    // A later failure leaves the first one's file and reason in place and still returns false, so
    // callers can return the result directly.
    if (ok()) {
        m_failure = failure;
        m_failedFile = file;
        m_reason = std::move(reason);
        m_transaction.Rollback();
        m_readLock.Release();
    }
    return false;
}

bool TransferRun::Refused(const TableFile& file, const CString& identifier, const std::string& why)
{
    return Fail(TransferFailure::Write, file.path(),
                "the identifier " + Quoted(identifier) + " cannot be stored in it: " + why);
}

bool TransferRun::Carried(const TextRoute& route, const TableFile& target, const char* what, const CString& identifier,
                          CString text, CString* out)
{
    profile::RefusedCharacter refused;
    // The reason is built only when Carry returns false, from the character it put in refused.
    return route.Carry(std::move(text), out, &refused) ||
           Fail(TransferFailure::Write, target.path(), UnstorableReason(route, what, identifier, refused));
}

std::string TransferRun::TargetTableName(const TableFile& file) const
{
    const std::string& path = file.resolvedPath();
    // With "P/" as the folder, "P/de/value.shl" becomes "de/value.shl"; a path outside the folder
    // is returned whole.
    return path.starts_with(m_targetTables) ? path.substr(m_targetTables.size()) : path;
}

bool TransferRun::CommitTables(const std::vector<TableFile*>& edited, const std::vector<AlsoWritten>& also)
{
    std::vector<TableContent> tables;
    tables.reserve(edited.size());
    // An empty content source makes CommitContents fall back to the table's own Bytes, and only if
    // it was modified.
    for (TableFile* file : edited)
        tables.push_back({file, {}});
    return CommitContents(tables, also);
}

bool TransferRun::CommitContents(const std::vector<TableContent>& edited, const std::vector<AlsoWritten>& also)
{
    if (!ok())
        return false;
    // The failure paths name edited.back(), so the list must hold at least one table.
    if (!m_transaction.begun())
        return Fail(TransferFailure::Write, edited.back().file->path(), "the files were read for a plan, not a copy");
    // Nothing is read any more: what the reads built goes before the new bytes are made.
    for (const TableContent& table : edited)
        table.file->DropLookups();
    for (const TableContent& table : edited) {
        // A content source wins over the table's own edits; a table with neither is not staged.
        if (table.content)
            m_transaction.Stage(table.file->resolvedPath(), table.content, table.file->stamp());
        else if (table.file->Modified())
            m_transaction.Stage(table.file->resolvedPath(), table.file->Bytes(), table.file->stamp());
    }
    for (const AlsoWritten& file : also)
        m_transaction.Stage(file.path, file.bytes, file.expected);
    ProjectTransaction::Failure failure;
    if (m_transaction.Commit(&failure))
        return true;
    // The last table is named unless the failed path matches a staged file. Tables are matched by
    // resolved path but reported by path().
    CString failed = edited.back().file->path();
    for (const TableContent& table : edited)
        if (table.file->resolvedPath() == failure.path)
            failed = table.file->path();
    for (const AlsoWritten& file : also)
        if (file.path == failure.path)
            failed = CString(file.path);
    return Fail(failure.undone ? TransferFailure::Write : TransferFailure::WriteNotUndone, failed,
                std::move(failure.reason));
}

}  // namespace transfer
