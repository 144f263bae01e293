#include "transfer/multi_language_files.h"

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

AllLanguagesFiles AllLanguagesFiles::Open(const AllLanguagesRequest& request)
{
    AllLanguagesFiles files;
    files.m_sourceDefault = TableFile::Open(request.sourceDefaultFile);
    files.m_targetDefault = TableFile::Open(request.targetDefaultFile);
    files.m_sourceValues.reserve(request.languages.size());
    files.m_targetValues.reserve(request.languages.size());
    for (const LanguageFiles& language : request.languages) {
        files.m_sourceValues.push_back(TableFile::Open(language.sourceValueFile));
        files.m_targetValues.push_back(TableFile::Open(language.targetValueFile));
    }
    // An unreadable source would copy empty texts over real ones, and an unreadable target
    // cannot be rewritten without losing what it holds: either ends the run before it starts.
    std::vector<const TableFile*> all{&files.m_sourceDefault, &files.m_targetDefault};
    for (size_t i = 0; i < request.languages.size(); ++i) {
        all.push_back(&files.m_sourceValues[i]);
        all.push_back(&files.m_targetValues[i]);
    }
    for (const TableFile* file : all) {
        if (!file->ok()) {
            files.Fail(TransferFailure::Read, *file, Why(file->error()));
            break;
        }
    }
    return files;
}

bool AllLanguagesFiles::Fail(TransferFailure failure, const TableFile& file, std::string reason)
{
    if (ok()) {
        m_failure = failure;
        m_failedFile = file.path();
        m_reason = std::move(reason);
    }
    return false;
}

bool AllLanguagesFiles::Refused(const TableFile& file, const CString& identifier)
{
    return Fail(TransferFailure::Write, file,
                "the identifier " + Quoted(identifier) + " cannot be stored in it: " + Why(file.error()));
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

CString AllLanguagesFiles::SourceText(size_t language, const CString& identifier) const
{
    return ReadValue(m_sourceValues.at(language), identifier);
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
            Fail(TransferFailure::Write, m_targetDefault, "no entry number is left for " + Quoted(identifier));
            return -1;
        }
        ++n;
    }
    if (!WriteEntryName(m_targetDefault, n, identifier)) {
        Refused(m_targetDefault, identifier);
        return -1;
    }
    return CopyComment(identifier) ? n : -1;
}

bool AllLanguagesFiles::CopyComment(const CString& identifier)
{
    if (!ok())
        return false;
    if (!WriteComment(m_targetDefault, identifier, ReadComment(m_sourceDefault, identifier)))
        return Refused(m_targetDefault, identifier);
    return true;
}

bool AllLanguagesFiles::CopyText(size_t language, const CString& identifier)
{
    if (!ok())
        return false;
    TableFile& target = m_targetValues.at(language);
    if (!WriteValue(target, identifier, ReadValue(m_sourceValues.at(language), identifier)))
        return Refused(target, identifier);
    return true;
}

bool AllLanguagesFiles::Commit()
{
    if (!ok())
        return false;
    std::vector<TableFile*> order;
    for (TableFile& file : m_targetValues)
        order.push_back(&file);
    order.push_back(&m_targetDefault);

    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i]->Commit())
            continue;
        std::string reason = Why(order[i]->error());
        bool undone = true;
        for (size_t j = i; j-- > 0;) {
            if (!order[j]->Restore()) {
                reason +=
                    "; " + Quoted(order[j]->path()) + " could not be put back as it was: " + Why(order[j]->error());
                undone = false;
            }
        }
        return Fail(undone ? TransferFailure::Write : TransferFailure::WriteNotUndone, *order[i], std::move(reason));
    }
    return true;
}
