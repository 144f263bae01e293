#include "transfer/multi_language_files.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "transfer/project_access.h"
#include "transfer/source_files.h"

namespace {

std::string Quoted(const CString& text)
{
    return "\"" + text.str() + "\"";
}

}  // namespace

AllLanguagesFiles AllLanguagesFiles::Open(const AllLanguagesRequest& request, bool forWriting)
{
    AllLanguagesFiles files;
    const std::string sourceTables = TablesFolderOf(request.sourceDefaultFile);
    const std::string targetTables = TablesFolderOf(request.targetDefaultFile);
    const bool oneProject = SameProject(sourceTables, targetTables);
    // An unreadable source would copy empty texts over real ones, and an unreadable target
    // cannot be rewritten without losing what it holds: either ends the run before it starts.
    // The source is read and its lock let go before the target's is taken (see TransferFiles).
    auto readSource = [&] {
        if (!files.OpenTable(request.sourceDefaultFile, files.m_sourceDefault))
            return false;
        files.m_sourceValues.resize(request.languages.size());
        for (size_t i = 0; i < request.languages.size(); ++i)
            if (!files.OpenTable(request.languages[i].sourceValueFile, files.m_sourceValues[i]))
                return false;
        // A missing source reads as empty: its texts would overwrite the target's with nothing.
        std::vector<const TableFile*> sources{&files.m_sourceDefault};
        for (const TableFile& file : files.m_sourceValues)
            sources.push_back(&file);
        for (const TableFile* file : sources)
            if (!file->existed())
                return files.Fail(TransferFailure::Read, file->path(), MissingFileReason(file->path()));
        return true;
    };
    auto opened = [&](ProjectAccess access, const CString& file, const std::string& why) {
        const TransferFailure failure = FailureOf(access);
        return failure == TransferFailure::None ||
               files.Fail(failure, file, failure == TransferFailure::Busy ? std::string(kProjectBusy) : why);
    };
    std::string why;
    if (!oneProject) {
        ProjectLock sourceLock;
        if (!opened(sourceLock.Open(sourceTables, platform::fs::LockMode::Shared, &why), request.sourceDefaultFile,
                    why) ||
            !readSource())
            return files;
    }
    const ProjectAccess access = forWriting ? files.m_transaction.Begin(targetTables, &why)
                                            : files.m_readLock.Open(targetTables, platform::fs::LockMode::Shared, &why);
    if (!opened(access, request.targetDefaultFile, why) || (oneProject && !readSource()) ||
        !files.OpenTable(request.targetDefaultFile, files.m_targetDefault))
        return files;
    files.m_targetValues.resize(request.languages.size());
    for (size_t i = 0; i < request.languages.size(); ++i)
        if (!files.OpenTable(request.languages[i].targetValueFile, files.m_targetValues[i]))
            return files;
    if (request.targetDefaultVersion && !(files.m_targetDefault.stamp() == *request.targetDefaultVersion))
        files.Fail(TransferFailure::TargetChanged, request.targetDefaultFile, "it changed on disk since it was listed");
    if (files.ok()) {
        files.m_commentRoute = TextRoute::Between(files.m_sourceDefault, files.m_targetDefault);
        for (size_t i = 0; i < request.languages.size(); ++i)
            files.m_textRoutes.push_back(TextRoute::Between(files.m_sourceValues[i], files.m_targetValues[i]));
    }
    return files;
}

bool AllLanguagesFiles::OpenTable(const CString& path, TableFile& table)
{
    std::string why;
    return TableFile::Open(path, table, &why) || Fail(TransferFailure::Read, path, why);
}

std::vector<CString> AllLanguagesFiles::TargetIdentifiers() const
{
    return ListEntries(m_targetDefault);
}

bool AllLanguagesFiles::Fail(TransferFailure failure, const CString& file, std::string reason)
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

bool AllLanguagesFiles::Refused(const TableFile& file, const CString& identifier, const std::string& why)
{
    return Fail(TransferFailure::Write, file.path(),
                "the identifier " + Quoted(identifier) + " cannot be stored in it: " + why);
}

void AllLanguagesFiles::Expect(const std::vector<CString>& identifiers, int firstEntry) const
{
    ExpectComments(m_sourceDefault, identifiers);
    ExpectComments(m_targetDefault, identifiers);
    for (size_t i = 0; i < m_sourceValues.size(); ++i) {
        ExpectValues(m_sourceValues[i], identifiers);
        ExpectValues(m_targetValues[i], identifiers);
    }
    ExpectEntryNumbers(m_targetDefault, firstEntry, static_cast<int>(std::min<size_t>(identifiers.size(), INT_MAX)));
}

bool AllLanguagesFiles::SourceText(size_t language, const CString& identifier, CString* text)
{
    const CString own = ReadValue(m_sourceValues.at(language), identifier);
    const TextRoute route = language < m_textRoutes.size() ? m_textRoutes[language] : TextRoute();
    profile::RefusedCharacter refused;
    if (route.Carry(own, text, &refused))
        return true;
    *text = own;
    return Fail(TransferFailure::Write, m_targetValues.at(language).path(),
                UnstorableReason(route, "text", identifier, refused));
}

CString AllLanguagesFiles::TargetText(size_t language, const CString& identifier) const
{
    return ReadValue(m_targetValues.at(language), identifier);
}

int AllLanguagesFiles::AddEntry(const CString& identifier, int firstCandidate)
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
    std::string why;
    if (!WriteEntryName(m_targetDefault, n, identifier, &why)) {
        Refused(m_targetDefault, identifier, why);
        return -1;
    }
    return CopyComment(identifier) ? n : -1;
}

bool AllLanguagesFiles::CopyComment(const CString& identifier)
{
    if (!ok())
        return false;
    CString comment;
    profile::RefusedCharacter refused;
    if (!m_commentRoute.Carry(ReadComment(m_sourceDefault, identifier), &comment, &refused))
        return Fail(TransferFailure::Write, m_targetDefault.path(),
                    UnstorableReason(m_commentRoute, "comment", identifier, refused));
    std::string why;
    if (!WriteComment(m_targetDefault, identifier, comment, &why))
        return Refused(m_targetDefault, identifier, why);
    return true;
}

bool AllLanguagesFiles::CopyText(size_t language, const CString& identifier)
{
    if (!ok())
        return false;
    TableFile& target = m_targetValues.at(language);
    CString text;
    if (!SourceText(language, identifier, &text))
        return false;
    std::string why;
    if (!WriteValue(target, identifier, text, &why))
        return Refused(target, identifier, why);
    return true;
}

bool AllLanguagesFiles::Commit()
{
    if (!ok())
        return false;
    if (!m_transaction.begun())
        return Fail(TransferFailure::Write, m_targetDefault.path(), "the files were read for a plan, not a copy");
    std::vector<const TableFile*> edited;
    for (const TableFile& file : m_targetValues)
        edited.push_back(&file);
    edited.push_back(&m_targetDefault);
    for (const TableFile* file : edited)
        if (file->Modified())
            m_transaction.Stage(file->resolvedPath(), file->Bytes(), file->stamp());
    ProjectTransaction::Failure failure;
    if (m_transaction.Commit(&failure))
        return true;
    CString failed = m_targetDefault.path();
    for (const TableFile* file : edited)
        if (file->resolvedPath() == failure.path)
            failed = file->path();
    return Fail(failure.undone ? TransferFailure::Write : TransferFailure::WriteNotUndone, failed,
                std::move(failure.reason));
}
