// The projects' side of a transfer's files: the order in which the two projects are opened and
// read, the first failure with its file and reason, and the one commit of the edited target
// tables in the target's project transaction.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "store/project_transaction.h"
#include "store/table_file.h"
#include "transfer/text_route.h"
#include "transfer/transfer_types.h"

namespace transfer {

class TransferRun {
public:
    // false once a file could not be read, an edit was refused or the commit failed.
    bool ok() const { return m_failure == TransferFailure::None; }
    TransferFailure failure() const { return m_failure; }
    const CString& failedFile() const { return m_failedFile; }
    const std::string& reason() const { return m_reason; }  // why, without the file's name

    // Asks the commit to keep what it replaces for undo (ProjectTransaction::KeepForUndo).
    void KeepForUndo(store::UndoKeeping keeping) { m_transaction.KeepForUndo(std::move(keeping)); }

protected:
    // Takes the projects' locks in their order and has `readSource` read the source under the
    // right one: the source's shared lock, let go before the target's is taken, so that two runs
    // copying each into the other's project never hold each a lock the other waits for; or, when
    // both are one project, the target's own. The target is then held (a transaction when
    // `forWriting`, else its shared lock) for the caller to read it. Each lock is waited for up to
    // `wait` while another run holds it. false when the run has failed.
    bool OpenProjects(const CString& sourceDefaultFile, const CString& targetDefaultFile, bool forWriting,
                      std::chrono::milliseconds wait, const std::function<bool()>& readSource);

    // The second half of OpenProjects alone, for a source that is no project (held in memory).
    bool OpenTarget(const CString& targetDefaultFile, bool forWriting, std::chrono::milliseconds wait);

    // A table to read: `path` into `table`, with `entryListOnly` only as far as its entry list
    // (see store::TableFile::OpenEntryList).
    struct TableToOpen {
        const CString& path;
        store::TableFile& table;
        bool entryListOnly = false;
    };
    // Reads each of `tables`, all at once (platform::fs::RunReadsTogether). false, with the run
    // failed (Read, or OutOfMemory) for the first of them in order that cannot be read; the tables
    // after that one are left empty, as reading them one by one would have left them.
    bool OpenTables(const std::vector<TableToOpen>& tables);
    // Fails the run (Read) when one of `sources` does not exist: a missing source reads as empty,
    // and its texts would overwrite the target's with nothing.
    bool SourcesExist(const std::vector<const store::TableFile*>& sources);

    // The first failure is kept; afterwards nothing is written and the target's project is free
    // for others at once. Always false.
    bool Fail(TransferFailure failure, const CString& file, std::string reason);
    // Fails the run (Write) for an edit of `file` that the format refused.
    bool Refused(const store::TableFile& file, const CString& identifier, const std::string& why);
    // `text` as `target` holds it, into *out; false, with the run failed (Write), when the target
    // cannot hold one of its characters. `what` names it in the reason ("text", "comment").
    bool Carried(const TextRoute& route, const store::TableFile& target, const char* what, const CString& identifier,
                 CString text, CString* out);

    // Writes every modified table of `edited` in one project transaction, in that order; the last
    // is the one named when the run only read for a plan. Their lookups are let go first, so
    // that the new bytes are not made beside them. false, with the run failed, when the commit
    // failed (WriteNotUndone when putting back failed too).
    bool CommitTables(const std::vector<store::TableFile*>& edited, const std::vector<AlsoWritten>& also = {});
    // The same, with the new content of each file that has a source made by it as the file is
    // written (in place of its Bytes), even when the table holds no edit, and with `also` (files
    // that are no tables: see TransferRequest::alsoWrites) staged after them.
    struct TableContent {
        store::TableFile* file;
        platform::fs::ContentSource content;
    };
    bool CommitContents(const std::vector<TableContent>& edited, const std::vector<AlsoWritten>& also = {});
    // `file`, one of the target's tables, as the target's transaction names it: relative to its
    // "String Tables" folder.
    std::string TargetTableName(const store::TableFile& file) const;

private:
    bool Opened(store::ProjectAccess access, const CString& file, const std::string& why);

    store::ProjectTransaction m_transaction;  // forWriting: held from before the target's read to the commit
    store::ProjectLock m_readLock;            // a plan: the target's shared lock
    std::string m_targetTables;               // the target's "String Tables" folder
    TransferFailure m_failure = TransferFailure::None;
    CString m_failedFile;
    std::string m_reason;
};

// `result` marked failed as `files` (a TransferRun) failed, with the entry number the next run
// starts from.
template <class Files>
TransferResult& MarkFailed(TransferResult& result, const Files& files, int nextEntry)
{
    result.failed = true;
    result.failure = files.failure();
    result.failedFile = files.failedFile();
    result.reason = files.reason();
    result.nextEntry = nextEntry;
    return result;
}

// `text` in double quotes, as reasons quote names.
std::string Quoted(const CString& text);

}  // namespace transfer
