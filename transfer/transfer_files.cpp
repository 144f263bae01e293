#include "transfer/transfer_files.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

TransferFiles TransferFiles::Open(const CString& sourceDefaultFile, const CString& sourceValueFile,
                                  const CString& targetDefaultFile, const CString& targetValueFile,
                                  const std::optional<TargetVersion>& expected, bool forWriting)
{
    TransferFiles files;
    // An unreadable source would copy empty texts over real ones, and an unreadable target
    // cannot be rewritten without losing what it holds: either ends the run before it starts.
    auto readSource = [&] {
        return files.OpenTable(sourceDefaultFile, files.m_sourceDefault) &&
               files.OpenTable(sourceValueFile, files.m_sourceValue) &&
               files.SourcesExist({&files.m_sourceDefault, &files.m_sourceValue});
    };
    if (!files.OpenProjects(sourceDefaultFile, targetDefaultFile, forWriting, readSource) ||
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

void TransferFiles::Expect(const std::vector<CString>& identifiers, int firstEntry) const
{
    ExpectComments(m_sourceDefault, identifiers);
    ExpectValues(m_sourceValue, identifiers);
    ExpectComments(m_targetDefault, identifiers);
    ExpectValues(m_targetValue, identifiers);
    // Each identifier added takes one number when the numbers from `firstEntry` on are free.
    ExpectEntryNumbers(m_targetDefault, firstEntry, static_cast<int>(std::min<size_t>(identifiers.size(), INT_MAX)));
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
    // Every edit holds what it took from the sources: their texts go before the new bytes are
    // made, so that a large copy never holds the four files and both new ones at once.
    m_sourceDefault = TableFile();
    m_sourceValue = TableFile();
    return CommitTables({&m_targetValue, &m_targetDefault});
}
