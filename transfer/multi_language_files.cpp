/*
 * Holds the tables of one run across languages and edits the target's in memory. Open comes first:
 * it reads both sides and prepares a route for each source and target pair. The copying methods
 * then take a source text or comment through its route before writing it into the target's table.
 * Once the run has failed, the editing methods do nothing more. Commit hands the edited tables
 * over to be written together.
 */
#include "transfer/multi_language_files.h"

#include <algorithm>
#include <climits>
#include <string_view>

// The returned object may have failed, so callers must test ok() before using it: an early return
// leaves later tables and the routes unfilled.
AllLanguagesFiles AllLanguagesFiles::Open(const AllLanguagesRequest& request, bool forWriting)
{
    AllLanguagesFiles files;
    // An unreadable source would copy empty texts over real ones, and an unreadable target
    // cannot be rewritten without losing what it holds: either ends the run before it starts.
    auto readSource = [&] {
        if (!files.OpenTable(request.sourceDefaultFile, files.m_sourceDefault))
            return false;
        files.m_sourceValues.resize(request.languages.size());
        for (size_t i = 0; i < request.languages.size(); ++i)
            if (!files.OpenTable(request.languages[i].sourceValueFile, files.m_sourceValues[i]))
                return false;
        std::vector<const TableFile*> sources{&files.m_sourceDefault};
        for (const TableFile& file : files.m_sourceValues)
            sources.push_back(&file);
        return files.SourcesExist(sources);
    };
    if (!files.OpenProjects(request.sourceDefaultFile, request.targetDefaultFile, forWriting, readSource) ||
        !files.OpenTable(request.targetDefaultFile, files.m_targetDefault))
        return files;
    files.m_targetValues.resize(request.languages.size());
    for (size_t i = 0; i < request.languages.size(); ++i)
        if (!files.OpenTable(request.languages[i].targetValueFile, files.m_targetValues[i]))
            return files;
    if (request.targetDefaultVersion && !(files.m_targetDefault.stamp() == *request.targetDefaultVersion))
        files.Fail(TransferFailure::TargetChanged, request.targetDefaultFile, "it changed on disk since it was listed");
    // Routes share the index of the value tables, so exactly one is added per language, in the
    // request's order.
    if (files.ok()) {
        files.m_commentRoute = TextRoute::Between(files.m_sourceDefault, files.m_targetDefault);
        for (size_t i = 0; i < request.languages.size(); ++i)
            files.m_textRoutes.push_back(TextRoute::Between(files.m_sourceValues[i], files.m_targetValues[i]));
    }
    return files;
}

std::vector<CString> AllLanguagesFiles::TargetIdentifiers() const
{
    return ListEntries(m_targetDefault);
}

void AllLanguagesFiles::Expect(const std::vector<CString>& identifiers, int firstEntry) const
{
    ExpectComments(m_sourceDefault, identifiers);
    ExpectComments(m_targetDefault, identifiers);
    for (size_t i = 0; i < m_sourceValues.size(); ++i) {
        ExpectValues(m_sourceValues[i], identifiers);
        ExpectValues(m_targetValues[i], identifiers);
    }
    // The count is capped at INT_MAX before the cast, as a larger size would not fit an int.
    ExpectEntryNumbers(m_targetDefault, firstEntry, static_cast<int>(std::min<size_t>(identifiers.size(), INT_MAX)));
}

// A `language` out of range throws from at(). Where no route was prepared, a default one is used
// instead of reading past the end of the vector.
bool AllLanguagesFiles::SourceText(size_t language, const CString& identifier, CString* text)
{
    const CString own = ReadValue(m_sourceValues.at(language), identifier);
    const TextRoute route = language < m_textRoutes.size() ? m_textRoutes[language] : TextRoute();
    if (Carried(route, m_targetValues.at(language), "text", identifier, own, text))
        return true;
    *text = own;
    return false;
}

CString AllLanguagesFiles::TargetText(size_t language, const CString& identifier) const
{
    return ReadValue(m_targetValues.at(language), identifier);
}

int AllLanguagesFiles::AddEntry(const CString& identifier, int firstCandidate)
{
    if (!ok())
        return -1;
    // A negative start counts as 0. With 3 and 4 used and 5 free, a start of 3 yields 5. INT_MAX
    // is tested before the increment, which would otherwise overflow.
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
    // The name is in the table by now, even if the comment cannot be copied; -1 then means the run
    // has failed, not that another number should be tried.
    return CopyComment(identifier) ? n : -1;
}

bool AllLanguagesFiles::CopyComment(const CString& identifier)
{
    if (!ok())
        return false;
    CString comment;
    if (!Carried(m_commentRoute, m_targetDefault, "comment", identifier, ReadComment(m_sourceDefault, identifier),
                 &comment))
        return false;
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
    // Going through SourceText means the text written is the same one the run compared and
    // reported.
    if (!SourceText(language, identifier, &text))
        return false;
    std::string why;
    if (!WriteValue(target, identifier, text, &why))
        return Refused(target, identifier, why);
    return true;
}

bool AllLanguagesFiles::Commit()
{
    // The source tables are left out, since no method edits them. The pointers stay valid because
    // m_targetValues is not resized after Open.
    std::vector<TableFile*> edited;
    for (TableFile& file : m_targetValues)
        edited.push_back(&file);
    edited.push_back(&m_targetDefault);
    return CommitTables(edited);
}
