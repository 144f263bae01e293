#include "transfer/transfer_files.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "profile/nocase_index.h"
#include "store/table_names.h"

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

void TransferFiles::Expect(const std::vector<CString>& identifiers, std::vector<bool> repeated, int firstEntry)
{
    m_selection = &identifiers;
    m_repeated = std::move(repeated);
    m_comments.emplace(m_sourceDefault, SourceReads::Part::Comment, identifiers, m_repeated, MayBeAsked());
    m_texts.emplace(m_sourceValue, SourceReads::Part::Text, identifiers, m_repeated, MayBeAsked());
    // At most one appended entry for each identifier: reserved, so that growing never holds the
    // old and the new array at once at the run's peak.
    m_appended.reserve(identifiers.size());
    // The sources are read in the selection's order by one forward pass each (see SourceComment),
    // which needs no announcement: only the target is announced.
    ExpectComments(m_targetDefault, identifiers);
    ExpectValues(m_targetValue, identifiers);
    // Each identifier added takes one number when the numbers from `firstEntry` on are free.
    ExpectEntryNumbers(m_targetDefault, firstEntry, static_cast<int>(std::min<size_t>(identifiers.size(), INT_MAX)));
}

SourceReads::Read TransferFiles::SourceFrom(std::optional<SourceReads>& reads, SourceReads::Part part,
                                            LastAsked& last, const CString& identifier)
{
    static const std::vector<CString> kNoSelection;
    static const std::vector<bool> kNoRepeats;
    if (!reads)  // no selection announced: every read is a lookup
        reads.emplace(part == SourceReads::Part::Comment ? m_sourceDefault : m_sourceValue, part, kNoSelection,
                      kNoRepeats);
    // A pass is asked for each name once: an identifier asked again at the same place (its text
    // is read to compare, then to write) gets the same answer.
    const std::optional<std::uint32_t> position = SelectionPosition(identifier);
    if (position && last.position == position)
        return last.read;
    last.position = position;
    last.read = position ? reads->At(*position) : reads->LookedUp(identifier);
    return last.read;
}

SourceReads::Read TransferFiles::SourceComment(const CString& identifier)
{
    return SourceFrom(m_comments, SourceReads::Part::Comment, m_commentAsked, identifier);
}

SourceReads::Read TransferFiles::SourceValue(const CString& identifier)
{
    return SourceFrom(m_texts, SourceReads::Part::Text, m_textAsked, identifier);
}

profile::MayBeAsked TransferFiles::MayBeAsked()
{
    return [this](std::uint64_t hash) {
        // A selection read in the file's order goes by few names unasked, and keeps each; one that
        // picks a few from many goes by a great many, and keeps only those the selection may name.
        constexpr size_t kKeptUnfiltered = 64;
        if (!m_askable) {
            if (++m_passedUnfiltered <= kKeptUnfiltered)
                return true;
            m_askable.emplace(m_selection->size());
            for (const CString& identifier : *m_selection)
                m_askable->Add(profile::NoCaseHash(identifier.view()));
        }
        return m_askable->MayHold(hash);
    };
}


bool TransferFiles::SourceText(const CString& identifier, CString* text)
{
    return ok() &&
           Carried(m_textRoute, m_targetValue, "text", identifier, CString(SourceValue(identifier).value), text);
}

CString TransferFiles::TargetText(const CString& identifier) const
{
    return ReadValue(m_targetValue, identifier);
}

std::optional<std::uint32_t> TransferFiles::SelectionPosition(const CString& identifier) const
{
    if (!m_selection || m_selection->empty() || m_selection->size() > UINT32_MAX)
        return std::nullopt;
    const CString* first = m_selection->data();
    const std::less<const CString*> before;
    if (before(&identifier, first) || !before(&identifier, first + m_selection->size()))
        return std::nullopt;
    return static_cast<std::uint32_t>(&identifier - first);
}

namespace {

// Where `value`, a pass's view into `text` (or empty), lies in it, when that fits in 32 bits.
std::optional<TransferFiles::Kept> KeptPlace(std::string_view text, std::string_view value)
{
    if (value.empty())
        return TransferFiles::Kept{0, 0};
    const std::less<const char*> before;
    if (text.size() >= UINT32_MAX || before(value.data(), text.data()) ||
        before(text.data() + text.size(), value.data() + value.size()))
        return std::nullopt;
    return TransferFiles::Kept{static_cast<std::uint32_t>(value.data() - text.data()),
                               static_cast<std::uint32_t>(value.size())};
}

}  // namespace

bool TransferFiles::AppendedAsNew(const CString& identifier, int n, SourceReads::Read comment,
                                  SourceReads::Read text)
{
    // Only what the edits would make byte for byte: texts that travel as they are, an identifier
    // the selection has not given before (a repeat is read by the file's own lookups, never by a
    // pass), and lines that would all be new ones.
    const std::optional<std::uint32_t> position = SelectionPosition(identifier);
    if (!position || !comment.fromPass || !text.fromPass || !m_commentRoute.KeepsBytes() ||
        !m_textRoute.KeepsBytes())
        return false;
    const std::optional<Kept> commentAt = KeptPlace(m_sourceDefault.textAsRead(), comment.value);
    const std::optional<Kept> textAt = KeptPlace(m_sourceValue.textAsRead(), text.value);
    if (!commentAt || !textAt || !CanAppendIdentifier(m_targetDefault, m_targetValue, identifier.view()))
        return false;
    bool inValueFile = false;
    const std::string why = WhyEntryNotWritable(m_targetDefault, m_targetValue,
                                                {n, identifier.view(), comment.value, text.value}, &inValueFile);
    if (why.empty())
        m_appended.push_back({*position, n, *commentAt, *textAt});
    else
        Refused(inValueFile ? m_targetValue : m_targetDefault, identifier, why);
    return true;
}

void TransferFiles::VisitAppended(const std::function<void(const AppendedEntry&)>& visit) const
{
    const std::string_view comments = m_sourceDefault.textAsRead();
    const std::string_view texts = m_sourceValue.textAsRead();
    for (const Appended& appended : m_appended)
        visit({appended.number, (*m_selection)[appended.position].view(),
               comments.substr(appended.comment.at, appended.comment.size),
               texts.substr(appended.text.at, appended.text.size)});
}

bool TransferFiles::EditAppended()
{
    if (m_appended.empty())
        return ok();
    bool written = true;
    std::string why;
    const auto refuse = [&](const TableFile& file, std::string_view identifier) {
        if (written)
            Refused(file, CString(identifier), why);
        written = false;
    };
    VisitAppended([&](const AppendedEntry& entry) {
        if (written && (!WriteEntryName(m_targetDefault, entry.number, CString(entry.identifier), &why) ||
                        !WriteComment(m_targetDefault, CString(entry.identifier), CString(entry.comment), &why)))
            refuse(m_targetDefault, entry.identifier);
    });
    VisitAppended([&](const AppendedEntry& entry) {
        if (written && !WriteValue(m_targetValue, CString(entry.identifier), CString(entry.text), &why))
            refuse(m_targetValue, entry.identifier);
    });
    m_appended.clear();
    return written && ok();
}

int TransferFiles::AddNewEntry(const CString& identifier, int firstCandidate)
{
    if (!ok())
        return -1;
    int n = firstCandidate < 0 ? 0 : firstCandidate;
    EntryNumberLook number;
    while ((number = LookUpEntryNumber(m_targetDefault, n)).used) {
        if (n == INT_MAX) {
            Fail(TransferFailure::Write, m_targetDefault.path(), "no entry number is left for " + Quoted(identifier));
            return -1;
        }
        ++n;
    }
    // Both views stay valid through what follows: each points into a source or into its own
    // member, and turning appended entries into edits reads neither.
    const SourceReads::Read comment = SourceComment(identifier);
    const SourceReads::Read text = SourceValue(identifier);
    if (number.isNew && AppendedAsNew(identifier, n, comment, text))
        return ok() ? n : -1;
    if (!EditAppended())
        return -1;
    CString carriedComment;
    CString carriedText;
    if (!Carried(m_commentRoute, m_targetDefault, "comment", identifier, CString(comment.value), &carriedComment) ||
        !Carried(m_textRoute, m_targetValue, "text", identifier, CString(text.value), &carriedText))
        return -1;
    std::string why;
    if (!WriteEntryName(m_targetDefault, n, identifier, &why) ||
        !WriteComment(m_targetDefault, identifier, carriedComment, &why)) {
        Refused(m_targetDefault, identifier, why);
        return -1;
    }
    if (!WriteValue(m_targetValue, identifier, carriedText, &why)) {
        Refused(m_targetValue, identifier, why);
        return -1;
    }
    return n;
}

bool TransferFiles::OverwriteEntry(const CString& identifier)
{
    if (!ok() || !EditAppended())
        return false;
    CString comment;
    CString value;
    if (!Carried(m_commentRoute, m_targetDefault, "comment", identifier, CString(SourceComment(identifier).value),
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
    // Nothing is read from the sources any more but where the appended entries' texts lie.
    m_comments.reset();
    m_texts.reset();
    m_commentAsked = {};
    m_textAsked = {};
    if (m_appended.empty()) {
        // Every edit holds what it took from the sources: their texts go before the new bytes
        // are made, so that a large copy never holds the four files and both new ones at once.
        m_sourceDefault = TableFile();
        m_sourceValue = TableFile();
        return CommitTables({&m_targetValue, &m_targetDefault});
    }
    // The appended entries' comments and texts are taken from the sources where the passes found
    // them as the files are written, each file streamed into its place: the sources stay, their
    // lookups go.
    m_sourceDefault.DropLookups();
    m_sourceValue.DropLookups();
    const AppendedEntries entries = [this](const std::function<void(const AppendedEntry&)>& visit) {
        VisitAppended(visit);
    };
    return CommitContents({{&m_targetValue,
                          [&](const platform::fs::ContentWriter& write) {
                              return WriteValueWith(m_targetValue, entries, write);
                          }},
                         {&m_targetDefault, [&](const platform::fs::ContentWriter& write) {
                              return WriteDefaultWith(m_targetDefault, entries, write);
                          }}});
}
