#include "transfer/transfer_files.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "profile/nocase_index.h"

using namespace store;

namespace transfer {

TransferFiles TransferFiles::Open(const TransferRequest& request, bool forWriting)
{
    TransferFiles files;
    files.m_languages.resize(request.languages.size());
    // An unreadable source would copy empty texts over real ones, and an unreadable target
    // cannot be rewritten without losing what it holds: either ends the run before it starts.
    auto readSource = [&] {
        if (!request.sourceTables.empty()) {
            // Texts held in memory: no comments, and nothing on disk to lock or to find missing.
            files.m_sourceDefault = TableFile::InMemory(request.sourceDefaultFile, {});
            for (size_t i = 0; i < request.languages.size(); ++i)
                files.m_languages[i].source =
                    TableFile::InMemory(request.languages[i].sourceValueFile,
                                        i < request.sourceTables.size() ? request.sourceTables[i] : std::string());
            return true;
        }
        std::vector<TableToOpen> sourceTables{{request.sourceDefaultFile, files.m_sourceDefault}};
        for (size_t i = 0; i < request.languages.size(); ++i)
            sourceTables.push_back({request.languages[i].sourceValueFile, files.m_languages[i].source});
        if (!files.OpenTables(sourceTables))
            return false;
        std::vector<const TableFile*> sources{&files.m_sourceDefault};
        for (const Language& language : files.m_languages)
            sources.push_back(&language.source);
        return files.SourcesExist(sources);
    };
    const bool opened = request.sourceTables.empty()
                            ? files.OpenProjects(request.sourceDefaultFile, request.targetDefaultFile, forWriting,
                                                 request.lockWait, readSource)
                            : readSource() && files.OpenTarget(request.targetDefaultFile, forWriting, request.lockWait);
    if (!opened)
        return files;
    // An import reads only which identifiers the target lists: it writes no entry and no comment.
    std::vector<TableToOpen> targetTables{
        {request.targetDefaultFile, files.m_targetDefault, request.carried == Carried::TextsOfListed}};
    for (size_t i = 0; i < request.languages.size(); ++i)
        targetTables.push_back({request.languages[i].targetValueFile, files.m_languages[i].target});
    if (!files.OpenTables(targetTables))
        return files;
    const char* const changed = "it changed on disk since it was listed";
    if (request.targetDefaultVersion && !(files.m_targetDefault.stamp() == *request.targetDefaultVersion))
        files.Fail(TransferFailure::TargetChanged, request.targetDefaultFile, changed);
    for (size_t i = 0; i < request.languages.size() && files.ok(); ++i) {
        const std::optional<platform::fs::FileStamp>& version = request.languages[i].targetVersion;
        if (version && !(files.m_languages[i].target.stamp() == *version))
            files.Fail(TransferFailure::TargetChanged, request.languages[i].targetValueFile, changed);
    }
    if (files.ok()) {
        files.m_commentRoute = TextRoute::Between(files.m_sourceDefault, files.m_targetDefault);
        for (Language& language : files.m_languages)
            language.route = TextRoute::Between(language.source, language.target);
    }
    return files;
}

void TransferFiles::Expect(const std::vector<CString>& identifiers, std::vector<bool> repeated, int firstEntry)
{
    m_selection = &identifiers;
    m_repeated = std::move(repeated);
    m_comments.reads.emplace(m_sourceDefault, SourceReads::Part::Comment, identifiers, m_repeated, MayBeAsked());
    for (Language& language : m_languages)
        language.texts.reads.emplace(language.source, SourceReads::Part::Text, identifiers, m_repeated, MayBeAsked());
    // At most one appended entry for each identifier: reserved, so that growing never holds the
    // old and the new array at once at the run's peak.
    m_appended.reserve(identifiers.size());
    m_appendedTexts.reserve(identifiers.size() * m_languages.size());
    // The sources are read in the selection's order by one forward pass each (see SourceFrom),
    // which needs no announcement: only the target is announced.
    ExpectComments(m_targetDefault, identifiers);
    for (const Language& language : m_languages)
        ExpectValues(language.target, identifiers);
    // Each identifier added takes one number when the numbers from `firstEntry` on are free.
    ExpectEntryNumbers(m_targetDefault, firstEntry, static_cast<int>(std::min<size_t>(identifiers.size(), INT_MAX)));
}

SourceReads::Read TransferFiles::SourceFrom(const TableFile& file, SourceReads::Part part, SourcePass& pass,
                                            const CString& identifier)
{
    static const std::vector<CString> kNoSelection;
    static const std::vector<bool> kNoRepeats;
    if (!pass.reads)  // no selection announced: every read is a lookup
        pass.reads.emplace(file, part, kNoSelection, kNoRepeats);
    // A pass is asked for each name once: an identifier asked again at the same place (its text
    // is read to compare, then to write) gets the same answer.
    const std::optional<std::uint32_t> position = SelectionPosition(identifier);
    if (position && pass.asked.position == position)
        return pass.asked.read;
    pass.asked.position = position;
    pass.asked.read = position ? pass.reads->At(*position) : pass.reads->LookedUp(identifier);
    return pass.asked.read;
}

SourceReads::Read TransferFiles::SourceComment(const CString& identifier)
{
    return SourceFrom(m_sourceDefault, SourceReads::Part::Comment, m_comments, identifier);
}

SourceReads::Read TransferFiles::SourceValue(size_t language, const CString& identifier)
{
    Language& files = m_languages.at(language);
    return SourceFrom(files.source, SourceReads::Part::Text, files.texts, identifier);
}

const profile::NameFilter& TransferFiles::SelectionFilter::Get()
{
    std::call_once(m_made, [this] {
        m_filter.emplace(m_names.size());
        for (const CString& name : m_names)
            m_filter->Add(profile::NoCaseQuickHash(name.view()));
    });
    return *m_filter;
}

profile::MayBeAsked TransferFiles::MayBeAsked()
{
    if (!m_askable)
        m_askable = std::make_shared<SelectionFilter>(*m_selection);
    return [filter = m_askable, passed = size_t{0}](std::string_view name) mutable {
        // A selection read in the file's order goes by few names unasked, and keeps each; one that
        // picks a few from many goes by a great many, and keeps only those the selection may name.
        constexpr size_t kKeptUnfiltered = 64;
        if (passed < kKeptUnfiltered) {
            ++passed;
            return true;
        }
        return filter->Get().MayHold(profile::NoCaseQuickHash(name));
    };
}

void TransferFiles::RunPassesAhead(const SourceAsks& asks, const ReadsAhead& when)
{
    const auto ahead = [&when](SourcePass& pass, const TableFile& file, const std::vector<bool>& planned) {
        const size_t bytes = file.textAsRead().size();
        const size_t asked = static_cast<size_t>(std::count(planned.begin(), planned.end(), true));
        if (pass.reads && asked > 0 && bytes >= when.fromBytes && bytes / asked >= when.bytesPerAsk)
            pass.reads->RunAhead(planned);
    };
    ahead(m_comments, m_sourceDefault, asks.comments);
    for (Language& language : m_languages)
        ahead(language.texts, language.source, asks.texts);
}

bool TransferFiles::SourceHasText(size_t language, const CString& identifier)
{
    return !SourceValue(language, identifier).value.empty();
}

bool TransferFiles::SourceText(size_t language, const CString& identifier, CString* text)
{
    const Language& files = m_languages.at(language);
    return ok() && Carried(files.route, files.target, "text", identifier,
                           CString(SourceValue(language, identifier).value), text);
}

CString TransferFiles::TargetText(size_t language, const CString& identifier) const
{
    return ReadValue(m_languages.at(language).target, identifier);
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
                                  const std::vector<SourceReads::Read>& texts, const std::vector<bool>& written)
{
    // Only what the edits would make byte for byte: texts that travel as they are, an identifier
    // the selection has not given before (a repeat is read by the file's own lookups, never by a
    // pass), and lines that would all be new ones.
    const std::optional<std::uint32_t> position = SelectionPosition(identifier);
    if (!position || !comment.fromPass || !m_commentRoute.KeepsBytes() ||
        !CanAppendListing(m_targetDefault, identifier.view()))
        return false;
    const std::optional<Kept> commentAt = KeptPlace(m_sourceDefault.textAsRead(), comment.value);
    if (!commentAt)
        return false;
    const size_t textsAt = m_appendedTexts.size();
    for (size_t l = 0; l < m_languages.size(); ++l) {
        const Language& language = m_languages[l];
        std::optional<Kept> textAt = kNoLine;
        if (written[l]) {
            textAt =
                texts[l].fromPass && language.route.KeepsBytes() && CanAppendText(language.target, identifier.view())
                    ? KeptPlace(language.source.textAsRead(), texts[l].value)
                    : std::nullopt;
        }
        if (!textAt) {
            m_appendedTexts.resize(textsAt);
            return false;
        }
        m_appendedTexts.push_back(*textAt);
    }
    // The lines are checked as the edits would check them: "Default.shl" first, then each language.
    AppendedEntry entry{n, identifier.view(), comment.value, {}};
    std::string why = WhyListingNotWritable(m_targetDefault, entry);
    const TableFile* refusing = &m_targetDefault;
    for (size_t l = 0; l < m_languages.size() && why.empty(); ++l) {
        if (!written[l])
            continue;
        entry.text = texts[l].value;
        why = WhyTextNotWritable(m_languages[l].target, entry);
        refusing = &m_languages[l].target;
    }
    if (!why.empty()) {
        m_appendedTexts.resize(textsAt);
        Refused(*refusing, identifier, why);
        return true;
    }
    m_appended.push_back({*position, n, *commentAt});
    for (size_t l = 0; l < m_languages.size(); ++l)
        m_languages[l].appendedTexts += written[l] ? 1 : 0;
    return true;
}

void TransferFiles::VisitAppended(std::optional<size_t> language,
                                  const std::function<void(const AppendedEntry&)>& visit) const
{
    const std::string_view comments = m_sourceDefault.textAsRead();
    const std::string_view texts = language ? m_languages[*language].source.textAsRead() : std::string_view();
    const size_t languages = m_languages.size();
    for (size_t i = 0; i < m_appended.size(); ++i) {
        const Appended& appended = m_appended[i];
        AppendedEntry entry{appended.number,
                            (*m_selection)[appended.position].view(),
                            comments.substr(appended.comment.at, appended.comment.size),
                            {}};
        if (language) {
            const Kept text = m_appendedTexts[i * languages + *language];
            if (text.at == kNoLine.at)
                continue;
            entry.text = texts.substr(text.at, text.size);
        }
        visit(entry);
    }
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
    VisitAppended(std::nullopt, [&](const AppendedEntry& entry) {
        if (written && (!WriteEntryName(m_targetDefault, entry.number, CString(entry.identifier), &why) ||
                        !WriteComment(m_targetDefault, CString(entry.identifier), CString(entry.comment), &why)))
            refuse(m_targetDefault, entry.identifier);
    });
    for (size_t l = 0; l < m_languages.size(); ++l) {
        TableFile& target = m_languages[l].target;
        VisitAppended(l, [&](const AppendedEntry& entry) {
            if (written && !WriteValue(target, CString(entry.identifier), CString(entry.text), &why))
                refuse(target, entry.identifier);
        });
        m_languages[l].appendedTexts = 0;
    }
    m_appended.clear();
    m_appendedTexts.clear();
    return written && ok();
}

bool TransferFiles::CarryAll(const CString& identifier, const SourceReads::Read* comment,
                             const std::vector<SourceReads::Read>& texts, const std::vector<bool>& written)
{
    if (comment &&
        !Carried(m_commentRoute, m_targetDefault, "comment", identifier, CString(comment->value), &m_comment))
        return false;
    m_texts.resize(m_languages.size());
    for (size_t l = 0; l < m_languages.size(); ++l)
        if (written[l] && !Carried(m_languages[l].route, m_languages[l].target, "text", identifier,
                                   CString(texts[l].value), &m_texts[l]))
            return false;
    return true;
}

bool TransferFiles::EditEntry(const CString& identifier, int entry, const std::vector<bool>& written, bool withComment)
{
    std::string why;
    if (withComment && ((entry >= 0 && !WriteEntryName(m_targetDefault, entry, identifier, &why)) ||
                        !WriteComment(m_targetDefault, identifier, m_comment, &why)))
        return Refused(m_targetDefault, identifier, why);
    for (size_t l = 0; l < m_languages.size(); ++l)
        if (written[l] && !WriteValue(m_languages[l].target, identifier, m_texts[l], &why))
            return Refused(m_languages[l].target, identifier, why);
    return true;
}

int TransferFiles::AddNewEntry(const CString& identifier, int firstCandidate, const std::vector<bool>& written)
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
    // Every view stays valid through what follows: each points into a source or into its pass's
    // own member, and turning appended entries into edits reads none of them.
    const SourceReads::Read comment = SourceComment(identifier);
    ReadSourceTexts(identifier, written);
    if (number.isNew && AppendedAsNew(identifier, n, comment, m_reads, written))
        return ok() ? n : -1;
    if (!EditAppended() || !CarryAll(identifier, &comment, m_reads, written) || !EditEntry(identifier, n, written))
        return -1;
    return n;
}

void TransferFiles::ReadSourceTexts(const CString& identifier, const std::vector<bool>& written)
{
    m_reads.assign(m_languages.size(), {});
    for (size_t l = 0; l < m_languages.size(); ++l)
        if (written[l])
            m_reads[l] = SourceValue(l, identifier);
}

bool TransferFiles::OverwriteEntry(const CString& identifier, const std::vector<bool>& written)
{
    if (!ok() || !EditAppended())
        return false;
    const SourceReads::Read comment = SourceComment(identifier);
    ReadSourceTexts(identifier, written);
    return CarryAll(identifier, &comment, m_reads, written) && EditEntry(identifier, -1, written);
}

bool TransferFiles::OverwriteTexts(const CString& identifier, const std::vector<bool>& written)
{
    if (!ok() || !EditAppended())
        return false;
    ReadSourceTexts(identifier, written);
    return CarryAll(identifier, nullptr, m_reads, written) && EditEntry(identifier, -1, written, false);
}

std::vector<std::string> TransferFiles::TargetTables() const
{
    std::vector<std::string> tables{TargetTableName(m_targetDefault)};
    for (const Language& language : m_languages)
        tables.push_back(TargetTableName(language.target));
    return tables;
}

bool TransferFiles::Commit(const std::vector<AlsoWritten>& also)
{
    if (!ok())
        return false;
    // Nothing is read from the sources any more but where the appended entries' texts lie.
    m_comments.Reset();
    for (Language& language : m_languages)
        language.texts.Reset();
    m_reads.clear();
    if (m_appended.empty()) {
        // Every edit holds what it took from the sources: their texts go before the new bytes
        // are made, so that a large copy never holds the sources and the new files at once.
        m_sourceDefault = TableFile();
        std::vector<TableFile*> edited;
        for (Language& language : m_languages) {
            language.source = TableFile();
            edited.push_back(&language.target);
        }
        edited.push_back(&m_targetDefault);
        return CommitTables(edited, also);
    }
    // The appended entries' comments and texts are taken from the sources where the passes found
    // them as the files are written, each file streamed into its place: the sources stay, their
    // lookups go. A language that no appended entry takes a line in is written only when edited.
    m_sourceDefault.DropLookups();
    std::vector<TableContent> contents;
    for (size_t l = 0; l < m_languages.size(); ++l) {
        Language& language = m_languages[l];
        language.source.DropLookups();
        if (language.appendedTexts == 0) {
            contents.push_back({&language.target, {}});
            continue;
        }
        contents.push_back({&language.target, [this, l](const platform::fs::ContentWriter& write) {
                                const AppendedEntries entries = [this, l](const auto& visit) {
                                    VisitAppended(l, visit);
                                };
                                return WriteValueWith(m_languages[l].target, entries, write);
                            }});
    }
    contents.push_back({&m_targetDefault, [this](const platform::fs::ContentWriter& write) {
                            const AppendedEntries entries = [this](const auto& visit) {
                                VisitAppended(std::nullopt, visit);
                            };
                            return WriteDefaultWith(m_targetDefault, entries, write);
                        }});
    return CommitContents(contents, also);
}

}  // namespace transfer
