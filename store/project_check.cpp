// CheckProject: each file read once, judged for its encoding on its bytes, then its keys walked
// once and held in an index, against which the entry list is checked language by language.
#include "store/project_check.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/byte_scan.h"
#include "platform/display_text.h"
#include "platform/fs/file_read.h"
#include "platform/fs/path_case.h"
#include "profile/line_syntax.h"
#include "profile/nocase_index.h"
#include "profile/profile.h"
#include "store/string_tables.h"
#include "store/translation_check.h"

namespace store {

namespace {

constexpr std::string_view kDataSection = "Data";
constexpr std::string_view kEntryPrefix = "Entry";

struct ReadTable {
    bool exists = false;
    std::string error;          // non-empty: it exists but could not be read (why, without the path)
    bool outOfMemory = false;   // ... because it does not fit in memory
    std::string mixedEncoding;  // non-empty: what is mixed, for the finding
    profile::Document document;
};

std::string Counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The number of the line `offset` is on, counted as an editor does: CR LF, CR and LF each end one.
std::size_t LineNumberAt(std::string_view text, std::size_t offset)
{
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < offset) {
        i += platform::FindEither(text.data() + i, offset - i, '\r', '\n');
        if (i >= offset)
            break;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++i;
        ++line;
    }
    return line;
}

// What is mixed about the encoding of a file's bytes, or "" when nothing is. A UTF-16 file is
// read as characters and cannot be mixed; a file marked as UTF-8 is mixed by any byte that is not
// UTF-8; an 8-bit file by UTF-8 beside bytes that are not.
std::string MixedEncoding(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return "";
    const bool marked = bytes.starts_with("\xEF\xBB\xBF");
    const std::string_view text = marked ? bytes.substr(3) : bytes;
    const platform::Utf8Census census = platform::CountUtf8(text);
    if (census.otherBytes == 0 || (!marked && census.utf8Characters == 0))
        return "";
    const std::string other = Counted(census.otherBytes, "non-ASCII byte", "non-ASCII bytes") + " not UTF-8";
    if (marked)
        return "line " + std::to_string(LineNumberAt(text, census.firstOther)) +
               " is not UTF-8, though the file begins with a UTF-8 byte-order mark (" + other + ")";
    return "line " + std::to_string(LineNumberAt(text, census.firstUtf8)) + " holds UTF-8, line " +
           std::to_string(LineNumberAt(text, census.firstOther)) + " bytes that are not (" +
           Counted(census.utf8Characters, "UTF-8 character", "UTF-8 characters") + ", " + other + ")";
}

ReadTable Read(const CString& path)
{
    platform::fs::FileContent content;
    ReadTable table;
    if (!platform::fs::ReadWholeFile(platform::fs::ResolvePathCase(path.str()), content, &table.error)) {
        table.exists = true;
        table.outOfMemory = content.outOfMemory;
        if (table.error.empty())
            table.error = "it cannot be read";
        return table;
    }
    table.exists = content.stamp.exists;
    table.mixedEncoding = MixedEncoding(content.bytes);
    if (!profile::Document::FromFileBytes(std::move(content.bytes), table.document)) {
        table.outOfMemory = true;
        table.error = platform::fs::OutOfMemoryReason(content.stamp.size);
    }
    return table;
}

std::string Entry(std::string_view digits)
{
    return "entry " + std::string(digits);
}

std::string Entry(std::size_t n)
{
    return Entry(std::to_string(n));
}

// What "Default.shl" gives every language's check.
struct EntryList {
    EntryList() = default;
    EntryList(const EntryList&) = delete;  // the index holds the address of the list
    EntryList& operator=(const EntryList&) = delete;

    profile::Document document;            // "Default.shl" as read; the views point into it
    std::vector<std::string_view> listed;  // the entry list, as the store lists it
    // Per entry: look for its text (not unstorable, not a repeat). Bytes rather than bits: it is
    // asked for every line of every language.
    std::vector<std::uint8_t> checkText;
    profile::NoCaseIndex listedIndex{&listed};  // of the entries whose text is looked for, by position
    std::vector<std::string_view> afterGap;
    profile::NoCaseIndex afterGapIndex;
    bool known = true;  // false: "Default.shl" could not be read, so no text can be called unlisted
};

// What a read of a listed identifier finds in a language.
enum class Text : unsigned char { NotSeen, Empty, NoValue, Present };

// A language's "value.shl" as read, and what a read of each listed identifier finds in it.
struct LanguageTexts {
    CString file;
    ReadTable table;
    std::vector<Text> texts;               // by entry
    std::vector<std::string_view> values;  // by entry, the texts Present, when the translation checks need them
    std::vector<std::string_view> unlisted;
};

class Checker {
public:
    Checker(const CString& directory, const CheckOptions& options)
        : m_directory(directory), m_options(options),
          m_translations(options.kinds, m_entries.listed, m_entries.checkText)
    {}

    void CheckDefault();
    // Reads the reference language before the languages compared with it.
    void ReadReference(const CString& language);
    // A reference that could not be read and was not among the languages checked: a finding of
    // its own, since no text could be compared.
    void ReportUnreadReference();
    void CheckLanguage(const CString& language);
    bool Stopped() const { return !m_result.outOfMemory.IsEmpty(); }
    ProjectCheck Finish() { return std::move(m_result); }

private:
    void Add(FindingKind kind, CString identifier, const CString& language, const CString& file, std::string entry,
             std::string detail)
    {
        if (m_options.kinds.Has(kind))
            m_result.findings.push_back(
                {kind, std::move(identifier), language, file, std::move(entry), std::move(detail)});
    }
    // Unreadable and mixed-encoding; false when the file could not be read.
    bool CheckFile(const ReadTable& table, const CString& language, const CString& file, std::string_view name);
    // Reads `language` into `read`, whose vectors keep their room from the language before: a
    // million entries' texts are 16 MB that need not be fresh memory for every language.
    void ReadLanguage(const CString& language, LanguageTexts& read) const;

    CString m_directory;
    CheckOptions m_options;
    EntryList m_entries;
    TranslationCheck m_translations;
    std::unique_ptr<LanguageTexts> m_reference;
    LanguageTexts m_language;  // the language being checked, when it is not the reference
    bool m_referenceChecked = false;
    ProjectCheck m_result;
};

bool Checker::CheckFile(const ReadTable& table, const CString& language, const CString& file, std::string_view name)
{
    m_result.anyFile = m_result.anyFile || table.exists;
    if (table.outOfMemory) {
        m_result.outOfMemory = file;
        return false;
    }
    if (!table.error.empty()) {
        Add(FindingKind::Unreadable, {}, language, file, {}, std::string(name) + ": " + table.error);
        return false;
    }
    if (!table.mixedEncoding.empty())
        Add(FindingKind::MixedEncoding, {}, language, file, {}, std::string(name) + ": " + table.mixedEncoding);
    return true;
}

void Checker::CheckDefault()
{
    const CString file = DefaultFilePath(m_directory);
    ReadTable table = Read(file);
    if (!CheckFile(table, {}, file, "Default.shl")) {
        m_entries.known = false;
        return;
    }
    EntryList& e = m_entries;
    e.document = std::move(table.document);

    // One reader of the entry list gives both the list and what stands past its end: every
    // numbered entry, by ascending number, the list being those numbered 0, 1, 2 ... in a row.
    struct Late {
        std::string number;
        std::string_view value;
    };
    std::vector<Late> late;
    const auto take = [&](profile::EntryNumber n, std::string_view value) {
        if (late.empty() && n.Value() == e.listed.size())
            e.listed.push_back(value);
        else
            late.push_back({std::string(n.digits()), value});
    };
    // Read in file order, which in a file whose numbers ascend is their order too and holds no
    // list of every entry to sort (32 MB at a million); numbers out of order are read again by
    // number.
    bool ascending = true;
    std::string last;
    e.document.ForEachNumberedValueInFileOrder(kDataSection, kEntryPrefix,
                                               [&](profile::EntryNumber n, std::string_view value) {
                                                   if (!ascending)
                                                       return;
                                                   if (!last.empty() && !(profile::EntryNumber(last) < n)) {
                                                       ascending = false;
                                                       return;
                                                   }
                                                   last.assign(n.digits());
                                                   take(n, value);
                                               });
    if (!ascending) {
        e.listed.clear();
        late.clear();
        e.document.ForEachNumberedValue(kDataSection, kEntryPrefix, take);
    }
    const std::string count = std::to_string(e.listed.size());
    m_result.identifiers = e.listed.size();

    e.checkText.assign(e.listed.size(), 1);
    std::size_t storable = 0;
    for (std::size_t i = 0; i < e.listed.size(); ++i) {
        // A key of "value.shl" is the stricter of the two names an identifier must be.
        if (!profile::IsWritableKeyName(e.listed[i])) {
            const std::string why = profile::CheckKeyName(e.listed[i]);
            const std::string n = std::to_string(i);
            Add(FindingKind::Unstorable, CString(e.listed[i]), {}, file, n, Entry(n) + ": " + why);
            e.checkText[i] = 0;
        } else {
            ++storable;
        }
    }
    // Inserted in batches, which keeps the first of each name, straight from the list (a copy of
    // its names and numbers would hold 24 MB more at a million entries). Only when some name came
    // twice is each looked up again to find the repeats.
    e.listedIndex.Reserve(storable);
    {
        profile::BatchedInserts inserts(&e.listedIndex);
        for (std::size_t i = 0; i < e.listed.size(); ++i)
            if (e.checkText[i])
                inserts.Add(e.listed[i], i);
    }
    if (e.listedIndex.size() < storable) {
        for (std::size_t i = 0; i < e.listed.size(); ++i) {
            if (!e.checkText[i])
                continue;
            const std::string_view identifier = e.listed[i];
            const std::size_t first = *e.listedIndex.Find(identifier);
            if (first == i)
                continue;
            const std::string n = std::to_string(i);
            std::string detail = Entry(n) + ": also " + Entry(first);
            if (e.listed[first] != identifier)
                detail += ", as \"" + platform::DisplayUtf8(e.listed[first]) + "\"";
            Add(FindingKind::ListedTwice, CString(identifier), {}, file, n, std::move(detail));
            e.checkText[i] = 0;
        }
    }

    for (const Late& entry : late) {
        e.afterGap.push_back(entry.value);
        Add(FindingKind::AfterGap, CString(entry.value), {}, file, entry.number,
            Entry(entry.number) + ": after the gap at " + Entry(count));
    }
    for (std::size_t i = 0; i < e.afterGap.size(); ++i)
        e.afterGapIndex.Insert(e.afterGap[i], i);
    m_translations.CheckDefault(e.document, file, m_result.findings);
}

void Checker::ReadLanguage(const CString& language, LanguageTexts& read) const
{
    read.file = ValueFilePath(m_directory, language);
    read.table = ReadTable();  // the language before goes before this one is read
    read.table = Read(read.file);
    read.texts.clear();
    read.values.clear();
    read.unlisted.clear();
    if (!read.table.error.empty())
        return;
    const ReadTable& table = read.table;

    // One walk over the keys, each looked up once in the list: what a read of each listed
    // identifier finds is the first line of its name, whatever its spelling.
    const EntryList& e = m_entries;
    std::vector<Text>& texts = read.texts;
    texts.assign(e.listed.size(), Text::NotSeen);
    std::vector<std::string_view>& values = read.values;
    if (m_options.kinds.ComparesTexts() || m_options.kinds.Has(FindingKind::TooLong))
        values.assign(e.listed.size(), std::string_view());
    std::vector<std::string_view>& unlisted = read.unlisted;
    profile::NoCaseIndex unlistedSeen;
    // Files mostly keep the list's order: the entry after the last one found is the key expected,
    // a line of it known without a lookup.
    std::size_t next = 0;
    const auto expected = [&] {
        return next < e.listed.size() && e.checkText[next] ? e.listed[next] : std::string_view();
    };
    const auto take = [&](std::string_view name, std::optional<std::string_view> value, bool asExpected) {
        const std::size_t* found =
            asExpected || (next < e.listed.size() && e.checkText[next] && EqualsNoCase(name, e.listed[next]))
                ? &next
                : e.listedIndex.Find(name);
        if (found) {
            const std::size_t i = *found;
            if (texts[i] == Text::NotSeen) {
                texts[i] = !value ? Text::NoValue : value->empty() ? Text::Empty : Text::Present;
                if (texts[i] == Text::Present && !values.empty())
                    values[i] = *value;
            }
            next = i + 1;
            return;
        }
        if (!e.known || e.afterGapIndex.Find(name) || !unlistedSeen.Insert(name, 0))
            return;
        if (value && !value->empty())
            unlisted.push_back(name);
    };
    table.document.ForEachKey(kDataSection, expected, take);
}

void Checker::ReadReference(const CString& language)
{
    m_reference = std::make_unique<LanguageTexts>();
    ReadLanguage(language, *m_reference);
    if (m_reference->table.outOfMemory)  // as for the languages checked: the check stops there
        m_result.outOfMemory = m_reference->file;
    else if (m_reference->table.error.empty())
        m_translations.SetReference(language, m_reference->table.document, m_reference->values);
}

void Checker::ReportUnreadReference()
{
    if (m_reference && !m_referenceChecked && !m_reference->table.error.empty())
        Add(FindingKind::Unreadable, {}, m_options.reference, m_reference->file, {},
            "value.shl: " + m_reference->table.error + " (the reference language: no text was compared)");
}

void Checker::CheckLanguage(const CString& language)
{
    const bool isReference = m_reference && language == m_options.reference;
    m_referenceChecked = m_referenceChecked || isReference;
    if (!isReference)
        ReadLanguage(language, m_language);
    const LanguageTexts& read = isReference ? *m_reference : m_language;
    const CString& file = read.file;
    if (!CheckFile(read.table, language, file, "value.shl"))
        return;
    const EntryList& e = m_entries;
    const std::vector<Text>& texts = read.texts;
    for (std::size_t i = 0; i < e.listed.size(); ++i) {
        if (!e.checkText[i] || texts[i] == Text::Present)
            continue;
        const std::string n = std::to_string(i);
        const char* why = !read.table.exists        ? "this language has no value.shl"
                          : texts[i] == Text::Empty ? "the text is empty in value.shl"
                                                    : "no text in value.shl";
        Add(FindingKind::NoText, CString(e.listed[i]), language, file, n, Entry(n) + ": " + why);
    }
    for (const std::string_view name : read.unlisted)
        Add(FindingKind::UnlistedText, CString(name), language, file, {}, "value.shl: Default.shl does not list it");
    m_translations.CheckLanguage(language, file, read.table.document, read.values, m_result.findings);
}

}  // namespace

ProjectCheck CheckProject(const CString& directory, const std::vector<CString>& languages, const CheckOptions& options)
{
    Checker checker(directory, options);
    checker.CheckDefault();
    if (!checker.Stopped() && !options.reference.IsEmpty() && options.kinds.ComparesTexts())
        checker.ReadReference(options.reference);
    for (const CString& language : languages) {
        if (checker.Stopped())
            break;
        checker.CheckLanguage(language);
    }
    if (!checker.Stopped())
        checker.ReportUnreadReference();
    return checker.Finish();
}

}  // namespace store
