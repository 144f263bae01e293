#include "transfer/transfer_files.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

std::string Quoted(const CString& text)
{
    return "\"" + text.str() + "\"";
}

// The store's errors name the file first ("cannot write \"<path>\": why"); the run reports the
// file on its own, so only the why is kept.
std::string Why(const std::string& error)
{
    for (std::string_view lead : {"cannot write \"", "cannot read \""}) {
        if (error.starts_with(lead)) {
            const size_t end = error.find("\": ", lead.size());
            if (end != std::string::npos)
                return error.substr(end + 3);
        }
    }
    return error.empty() ? std::string("unknown error") : error;
}

}  // namespace

TransferFiles TransferFiles::Open(const CString& sourceDefaultFile, const CString& sourceValueFile,
                                  const CString& targetDefaultFile, const CString& targetValueFile)
{
    TransferFiles files;
    files.m_sourceDefault = TableFile::Open(sourceDefaultFile);
    files.m_sourceValue = TableFile::Open(sourceValueFile);
    files.m_targetDefault = TableFile::Open(targetDefaultFile);
    files.m_targetValue = TableFile::Open(targetValueFile);
    // An unreadable source would copy empty texts over real ones, and an unreadable target
    // cannot be rewritten without losing what it holds: either ends the run before it starts.
    for (const TableFile* file :
         {&files.m_sourceDefault, &files.m_sourceValue, &files.m_targetDefault, &files.m_targetValue}) {
        if (!file->ok()) {
            files.Fail(TransferFailure::Read, *file, Why(file->error()));
            break;
        }
    }
    return files;
}

bool TransferFiles::Fail(TransferFailure failure, const TableFile& file, std::string reason)
{
    if (ok()) {
        m_failure = failure;
        m_failedFile = file.path();
        m_reason = std::move(reason);
    }
    return false;
}

bool TransferFiles::Refused(const TableFile& file, const CString& identifier)
{
    return Fail(TransferFailure::Write, file,
                "the identifier " + Quoted(identifier) + " cannot be stored in it: " + Why(file.error()));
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

CString TransferFiles::SourceText(const CString& identifier) const
{
    return ReadValue(m_sourceValue, identifier);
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
            Fail(TransferFailure::Write, m_targetDefault, "no entry number is left for " + Quoted(identifier));
            return -1;
        }
        ++n;
    }
    const CString comment = ReadComment(m_sourceDefault, identifier);
    const CString value = ReadValue(m_sourceValue, identifier);
    if (!WriteEntryName(m_targetDefault, n, identifier) || !WriteComment(m_targetDefault, identifier, comment)) {
        Refused(m_targetDefault, identifier);
        return -1;
    }
    if (!WriteValue(m_targetValue, identifier, value)) {
        Refused(m_targetValue, identifier);
        return -1;
    }
    return n;
}

bool TransferFiles::OverwriteEntry(const CString& identifier)
{
    if (!ok())
        return false;
    const CString comment = ReadComment(m_sourceDefault, identifier);
    const CString value = ReadValue(m_sourceValue, identifier);
    if (!WriteComment(m_targetDefault, identifier, comment))
        return Refused(m_targetDefault, identifier);
    if (!WriteValue(m_targetValue, identifier, value))
        return Refused(m_targetValue, identifier);
    return true;
}

bool TransferFiles::Commit()
{
    if (!ok())
        return false;
    const bool valueEdited = m_targetValue.Modified();
    if (!m_targetValue.Commit())
        return Fail(TransferFailure::Write, m_targetValue, Why(m_targetValue.error()));
    if (!m_targetDefault.Commit()) {
        std::string reason = Why(m_targetDefault.error());
        if (valueEdited && !m_targetValue.Restore())
            return Fail(TransferFailure::WriteNotUndone, m_targetDefault,
                        reason + "; " + Quoted(m_targetValue.path()) +
                            " could not be put back as it was: " + Why(m_targetValue.error()));
        return Fail(TransferFailure::Write, m_targetDefault, std::move(reason));
    }
    return true;
}
