#include "transfer/transfer_files.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "transfer/project_access.h"
#include "transfer/source_files.h"

namespace {

std::string Quoted(const CString& text)
{
    return "\"" + text.str() + "\"";
}

}  // namespace

TransferFiles TransferFiles::Open(const CString& sourceDefaultFile, const CString& sourceValueFile,
                                  const CString& targetDefaultFile, const CString& targetValueFile,
                                  const std::optional<TargetVersion>& expected, bool forWriting)
{
    TransferFiles files;
    const std::string sourceTables = TablesFolderOf(sourceDefaultFile);
    const std::string targetTables = TablesFolderOf(targetDefaultFile);
    const bool oneProject = SameProject(sourceTables, targetTables);
    std::string why;
    // An unreadable source would copy empty texts over real ones, and an unreadable target
    // cannot be rewritten without losing what it holds: either ends the run before it starts.
    // The source is read and its lock let go before the target's is taken, so that two runs
    // copying each into the other's project cannot hold each a lock the other waits for.
    auto readSource = [&] {
        if (!files.OpenTable(sourceDefaultFile, files.m_sourceDefault) ||
            !files.OpenTable(sourceValueFile, files.m_sourceValue))
            return false;
        // A missing source reads as empty: its texts would overwrite the target's with nothing.
        for (const TableFile* file : {&files.m_sourceDefault, &files.m_sourceValue})
            if (!file->existed())
                return files.Fail(TransferFailure::Read, file->path(), MissingFileReason(file->path()));
        return true;
    };
    if (!oneProject) {
        ProjectLock sourceLock;
        if (!files.OpenProject(sourceLock.Open(sourceTables, platform::fs::LockMode::Shared, &why), sourceDefaultFile,
                               why) ||
            !readSource())
            return files;
    }
    const ProjectAccess access = forWriting ? files.m_transaction.Begin(targetTables, &why)
                                            : files.m_readLock.Open(targetTables, platform::fs::LockMode::Shared, &why);
    if (!files.OpenProject(access, targetDefaultFile, why) || (oneProject && !readSource()) ||
        !files.OpenTable(targetDefaultFile, files.m_targetDefault) ||
        !files.OpenTable(targetValueFile, files.m_targetValue))
        return files;
    if (expected) {
        if (!(files.m_targetDefault.stamp() == expected->defaultFile))
            files.Fail(TransferFailure::TargetChanged, targetDefaultFile, "it changed on disk since it was listed");
        else if (!(files.m_targetValue.stamp() == expected->valueFile))
            files.Fail(TransferFailure::TargetChanged, targetValueFile, "it changed on disk since it was listed");
    }
    if (files.ok()) {
        files.m_commentRoute = TextRoute::Between(files.m_sourceDefault, files.m_targetDefault);
        files.m_textRoute = TextRoute::Between(files.m_sourceValue, files.m_targetValue);
    }
    return files;
}

bool TransferFiles::OpenTable(const CString& path, TableFile& table)
{
    std::string why;
    return TableFile::Open(path, table, &why) || Fail(TransferFailure::Read, path, why);
}

bool TransferFiles::OpenProject(ProjectAccess access, const CString& file, const std::string& why)
{
    const TransferFailure failure = FailureOf(access);
    return failure == TransferFailure::None ||
           Fail(failure, file, failure == TransferFailure::Busy ? std::string(kProjectBusy) : why);
}

bool TransferFiles::Fail(TransferFailure failure, const CString& file, std::string reason)
{
    if (ok()) {
        m_failure = failure;
        m_failedFile = file;
        m_reason = std::move(reason);
        // Nothing is written after a failure: the target's project is free for others at once.
        m_transaction.Rollback();
        m_readLock.Release();
    }
    return false;
}

bool TransferFiles::Refused(const TableFile& file, const CString& identifier, const std::string& why)
{
    return Fail(TransferFailure::Write, file.path(),
                "the identifier " + Quoted(identifier) + " cannot be stored in it: " + why);
}

void TransferFiles::Expect(const std::vector<CString>& identifiers, int firstEntry) const
{
    ExpectComments(m_sourceDefault, identifiers);
    ExpectValues(m_sourceValue, identifiers);
    ExpectComments(m_targetDefault, identifiers);
    ExpectValues(m_targetValue, identifiers);
    // Each identifier added takes one number when the numbers from `firstEntry` on are free.
    ExpectEntryNumbers(m_targetDefault, firstEntry, static_cast<int>(std::min<size_t>(identifiers.size(), INT_MAX)));
}

bool TransferFiles::Carried(const TextRoute& route, const TableFile& target, const char* what,
                            const CString& identifier, CString text, CString* out)
{
    profile::RefusedCharacter refused;
    return route.Carry(std::move(text), out, &refused) ||
           Fail(TransferFailure::Write, target.path(), UnstorableReason(route, what, identifier, refused));
}

bool TransferFiles::SourceText(const CString& identifier, CString* text)
{
    return ok() && Carried(m_textRoute, m_targetValue, "text", identifier, ReadValue(m_sourceValue, identifier), text);
}

CString TransferFiles::TargetText(const CString& identifier) const
{
    return ReadValue(m_targetValue, identifier);
}

int TransferFiles::AddNewEntry(const CString& identifier, int firstCandidate)
{
    if (!ok())
        return -1;
    int n = firstCandidate < 0 ? 0 : firstCandidate;
    while (EntryNumberUsed(m_targetDefault, n)) {
        if (n == INT_MAX) {
            Fail(TransferFailure::Write, m_targetDefault.path(), "no entry number is left for " + Quoted(identifier));
            return -1;
        }
        ++n;
    }
    CString comment;
    CString value;
    if (!Carried(m_commentRoute, m_targetDefault, "comment", identifier, ReadComment(m_sourceDefault, identifier),
                 &comment) ||
        !SourceText(identifier, &value))
        return -1;
    std::string why;
    if (!WriteEntryName(m_targetDefault, n, identifier, &why) ||
        !WriteComment(m_targetDefault, identifier, comment, &why)) {
        Refused(m_targetDefault, identifier, why);
        return -1;
    }
    if (!WriteValue(m_targetValue, identifier, value, &why)) {
        Refused(m_targetValue, identifier, why);
        return -1;
    }
    return n;
}

bool TransferFiles::OverwriteEntry(const CString& identifier)
{
    if (!ok())
        return false;
    CString comment;
    CString value;
    if (!Carried(m_commentRoute, m_targetDefault, "comment", identifier, ReadComment(m_sourceDefault, identifier),
                 &comment) ||
        !SourceText(identifier, &value))
        return false;
    std::string why;
    if (!WriteComment(m_targetDefault, identifier, comment, &why))
        return Refused(m_targetDefault, identifier, why);
    if (!WriteValue(m_targetValue, identifier, value, &why))
        return Refused(m_targetValue, identifier, why);
    return true;
}

bool TransferFiles::Commit()
{
    if (!ok())
        return false;
    if (!m_transaction.begun())
        return Fail(TransferFailure::Write, m_targetDefault.path(), "the files were read for a plan, not a copy");
    // Every edit holds what it took from the sources: their texts go before the new bytes are
    // made, so that a large copy never holds the four files and both new ones at once.
    m_sourceDefault = TableFile();
    m_sourceValue = TableFile();
    // Nothing is read any more: what the reads built goes too before the new bytes are made.
    m_targetDefault.DropLookups();
    m_targetValue.DropLookups();
    for (const TableFile* file : {&m_targetValue, &m_targetDefault})
        if (file->Modified())
            m_transaction.Stage(file->resolvedPath(), file->Bytes(), file->stamp());
    ProjectTransaction::Failure failure;
    if (m_transaction.Commit(&failure))
        return true;
    const CString& file = failure.path == m_targetValue.resolvedPath() ? m_targetValue.path() : m_targetDefault.path();
    return Fail(failure.undone ? TransferFailure::Write : TransferFailure::WriteNotUndone, file,
                std::move(failure.reason));
}
