// CheckProject: each file read once, judged for its encoding on its bytes, then its keys walked
// once and held in an index, against which the entry list is checked language by language.
#include "store/project_check.h"

#include <algorithm>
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
    profile::Document document;            // "Default.shl" as read; the views point into it
    std::vector<std::string_view> listed;  // the entry list, as the store lists it
    std::vector<bool> checkText;           // per entry: look for its text (not unstorable, not a repeat)
    profile::NoCaseIndex listedIndex;      // of the entries whose text is looked for
    std::vector<std::string_view> afterGap;
    profile::NoCaseIndex afterGapIndex;
    bool known = true;  // false: "Default.shl" could not be read, so no text can be called unlisted
};

class Checker {
public:
    explicit Checker(const CString& directory) : m_directory(directory) {}

    void CheckDefault();
    void CheckLanguage(const CString& language);
    bool Stopped() const { return !m_result.outOfMemory.IsEmpty(); }
    ProjectCheck Finish() { return std::move(m_result); }

private:
    void Add(FindingKind kind, CString identifier, const CString& language, const CString& file, std::string entry,
             std::string detail)
    {
        m_result.findings.push_back({kind, std::move(identifier), language, file, std::move(entry), std::move(detail)});
    }
    // Unreadable and mixed-encoding; false when the file could not be read.
    bool CheckFile(const ReadTable& table, const CString& language, const CString& file, std::string_view name);

    CString m_directory;
    EntryList m_entries;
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
    e.document.ForEachNumberedValue(kDataSection, kEntryPrefix, [&](profile::EntryNumber n, std::string_view value) {
        if (late.empty() && n.Value() == e.listed.size())
            e.listed.push_back(value);
        else
            late.push_back({std::string(n.digits()), value});
    });
    const std::string count = std::to_string(e.listed.size());
    m_result.identifiers = e.listed.size();

    e.checkText.assign(e.listed.size(), true);
    std::vector<profile::NamedValue> storable;
    storable.reserve(e.listed.size());
    for (std::size_t i = 0; i < e.listed.size(); ++i) {
        // A key of "value.shl" is the stricter of the two names an identifier must be.
        if (std::string why = profile::CheckKeyName(e.listed[i]); !why.empty()) {
            const std::string n = std::to_string(i);
            Add(FindingKind::Unstorable, CString(e.listed[i]), {}, file, n, Entry(n) + ": " + why);
            e.checkText[i] = false;
        } else {
            storable.push_back({e.listed[i], i});
        }
    }
    // Inserted in one batch, which keeps the first of each name; only when some name came twice
    // is each looked up again to find the repeats.
    e.listedIndex.Reserve(storable.size());
    e.listedIndex.InsertAll(storable.data(), storable.size());
    if (e.listedIndex.size() < storable.size()) {
        for (const auto& [identifier, i] : storable) {
            const std::size_t first = *e.listedIndex.Find(identifier);
            if (first == i)
                continue;
            const std::string n = std::to_string(i);
            std::string detail = Entry(n) + ": also " + Entry(first);
            if (e.listed[first] != identifier)
                detail += ", as \"" + platform::DisplayUtf8(e.listed[first]) + "\"";
            Add(FindingKind::ListedTwice, CString(identifier), {}, file, n, std::move(detail));
            e.checkText[i] = false;
        }
    }

    for (const Late& entry : late) {
        e.afterGap.push_back(entry.value);
        Add(FindingKind::AfterGap, CString(entry.value), {}, file, entry.number,
            Entry(entry.number) + ": after the gap at " + Entry(count));
    }
    for (std::size_t i = 0; i < e.afterGap.size(); ++i)
        e.afterGapIndex.Insert(e.afterGap[i], i);
}

void Checker::CheckLanguage(const CString& language)
{
    const CString file = ValueFilePath(m_directory, language);
    const ReadTable table = Read(file);
    if (!CheckFile(table, language, file, "value.shl"))
        return;

    // One walk over the keys, each looked up once in the list: what a read of each listed
    // identifier finds is the first line of its name, whatever its spelling.
    enum class Text : unsigned char { NotSeen, Empty, NoValue, Present };
    const EntryList& e = m_entries;
    std::vector<Text> texts(e.listed.size(), Text::NotSeen);
    std::vector<std::string_view> unlisted;
    profile::NoCaseIndex unlistedSeen;
    // Files mostly keep the list's order, so the entry after the last one found is tried first.
    std::size_t next = 0;
    table.document.ForEachKey(kDataSection, [&](std::string_view name, std::optional<std::string_view> value) {
        const std::size_t* found = next < e.listed.size() && e.checkText[next] && EqualsNoCase(name, e.listed[next])
                                       ? &next
                                       : e.listedIndex.Find(name);
        if (found) {
            const std::size_t i = *found;
            if (texts[i] == Text::NotSeen)
                texts[i] = !value ? Text::NoValue : value->empty() ? Text::Empty : Text::Present;
            next = i + 1;
            return;
        }
        if (!e.known || e.afterGapIndex.Find(name) || !unlistedSeen.Insert(name, 0))
            return;
        if (value && !value->empty())
            unlisted.push_back(name);
    });

    for (std::size_t i = 0; i < e.listed.size(); ++i) {
        if (!e.checkText[i] || texts[i] == Text::Present)
            continue;
        const std::string n = std::to_string(i);
        const char* why = !table.exists             ? "this language has no value.shl"
                          : texts[i] == Text::Empty ? "the text is empty in value.shl"
                                                    : "no text in value.shl";
        Add(FindingKind::NoText, CString(e.listed[i]), language, file, n, Entry(n) + ": " + why);
    }
    for (const std::string_view name : unlisted)
        Add(FindingKind::UnlistedText, CString(name), language, file, {}, "value.shl: Default.shl does not list it");
}

}  // namespace

std::string_view FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Unreadable:
        return "unreadable";
    case FindingKind::MixedEncoding:
        return "mixed-encoding";
    case FindingKind::Unstorable:
        return "unstorable";
    case FindingKind::ListedTwice:
        return "listed-twice";
    case FindingKind::AfterGap:
        return "after-gap";
    case FindingKind::NoText:
        return "no-text";
    case FindingKind::UnlistedText:
        return "unlisted-text";
    }
    return "";
}

ProjectCheck CheckProject(const CString& directory, const std::vector<CString>& languages)
{
    Checker checker(directory);
    checker.CheckDefault();
    for (const CString& language : languages) {
        if (checker.Stopped())
            break;
        checker.CheckLanguage(language);
    }
    return checker.Finish();
}

}  // namespace store
