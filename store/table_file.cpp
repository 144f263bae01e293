// TableFile: one string-table file read once, edited in memory, written in one rewrite.
#include "store/table_file.h"

#include <climits>
#include <string_view>

#include "store/string_tables.h"
#include "store/table_names.h"

namespace store {

using table_names::kCommentKey;
using table_names::kDataSection;
using table_names::kEntryPrefix;

// Holds one table as a profile document that lookups and edits work on, and touches the disk again
// only in Commit. The way a table is opened sets flags (unreadable, partial, in memory), and any
// one of them bars Write, WriteWith and Commit, while lookups still run on whatever document is
// held. Commit passes on the stamp taken at loading and then adopts the new one, so edits and
// commits can follow each other on one object. The free functions at the end translate entries,
// values and comments into sections and keys.
bool TableFile::Open(const CString& path, TableFile& file, std::string* error)
{
    // Starting from a fresh object drops the edits, stamp and flags of any table held before.
    file = TableFile();
    file.m_path = path;
    // The failure is also kept in the object, so a caller that overlooks the false return is still
    // refused by Write and Commit.
    file.m_unreadable = !profile::LoadFile(path.str(), file.m_loaded, error);
    return !file.m_unreadable;
}

// Loads just the first "Data" section, enough to list entries. The partial flag is set whether or
// not loading succeeds, because committing such a document would drop the rest of the file.
bool TableFile::OpenEntryList(const CString& path, TableFile& file, std::string* error)
{
    file = TableFile();
    file.m_path = path;
    file.m_partial = true;
    file.m_unreadable = !profile::LoadFirstSection(path.str(), kDataSection, file.m_loaded, error);
    return !file.m_unreadable;
}

// `name` only labels the table: no file is opened under it. The stamp is marked as existing so
// that the table passes for one that is present, and the in-memory flag keeps Commit from writing
// to that name.
TableFile TableFile::InMemory(const CString& name, std::string bytes)
{
    TableFile file;
    file.m_path = name;
    file.m_inMemory = true;
    file.m_loaded.path = name.str();
    file.m_loaded.document = profile::Document::FromBytes(std::move(bytes));
    file.m_loaded.stamp.exists = true;
    return file;
}

CString TableFile::Read(const CString& section, const CString& key) const
{
    return CString(m_loaded.document.Get(section.view(), key.view()).value_or(std::string()));
}

bool TableFile::HoldsValue(const CString& section, const CString& key) const
{
    return m_loaded.document.HoldsValue(section.view(), key.view());
}

namespace {

// The result is false in every case, so a caller can set the reason and fail in one return
// statement.
bool Refused(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

constexpr const char* kUnreadable = "the file could not be read, so it is not written";
constexpr const char* kPartial = "only its entry list was read, so it is not written";
constexpr const char* kInMemory = "it is held in memory, not read from a file, so it is not written";

// Call this only when at least one of the three flags is set, since in memory is the answer left
// over when the other two are false. A failed OpenEntryList sets both unreadable and partial, and
// is reported as unreadable.
const char* WhyNotEdited(bool unreadable, bool partial)
{
    return unreadable ? kUnreadable : partial ? kPartial : kInMemory;
}

}  // namespace

bool TableFile::Write(const CString& section, const CString& key, const CString& value, std::string* error)
{
    if (m_unreadable || m_partial || m_inMemory)
        return Refused(error, WhyNotEdited(m_unreadable, m_partial));
    // Changes the document in memory only; the file stays as it is until Commit.
    return m_loaded.document.Set(section.view(), key.view(), value.view(), error);
}

// Asks what Write would object to without changing the document. The flags are tested first, as in
// Write, so both give the same reason for a table that may not be edited.
std::string TableFile::WhyNotWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    if (m_unreadable || m_partial || m_inMemory)
        return WhyNotEdited(m_unreadable, m_partial);
    return m_loaded.document.WhyNotWritable(section, key, value);
}

bool TableFile::IsNewKey(std::string_view section, std::string_view key) const
{
    return m_loaded.document.IsNewKey(section, key);
}

profile::Document::KeyLook TableFile::LookUpKey(std::string_view section, std::string_view key) const
{
    return m_loaded.document.LookUpKey(section, key);
}

bool TableFile::IsNewSection(std::string_view section) const
{
    return m_loaded.document.IsNewSection(section);
}

bool TableFile::WriteWith(const profile::AppendedLines& appended,
                          const std::function<bool(std::string_view)>& write) const
{
    // A barred table gives false before `write` is called even once, and no reason is passed back.
    return !m_unreadable && !m_partial && !m_inMemory && m_loaded.document.WriteWith(appended, write);
}

bool TableFile::Commit(std::string* error)
{
    // Writing would replace content we never saw, or write a file that was never read.
    if (m_unreadable || m_partial || m_inMemory)
        return Refused(error, WhyNotEdited(m_unreadable, m_partial));
    // With no edits pending, success is reported without a rewrite, so the file and its stamp stay
    // as they are.
    if (!Modified())
        return true;
    std::string bytes = Bytes();
    profile::FileStamp written;
    // On failure the document, its edits and the old stamp are all left in place, so the caller
    // still holds the unsaved work.
    if (!profile::ReplaceFile(m_loaded.path, bytes, &m_loaded.stamp, &written, error))
        return false;
    m_loaded.stamp = written;
    // The document is rebuilt from the very bytes written, so later edits start from the file's
    // new content. `bytes` may be moved from only here, after ReplaceFile has used it.
    m_loaded.document = profile::Document::FromBytes(std::move(bytes));
    return true;
}

std::vector<CString> TableFile::ListedValues(const CString& section, const CString& prefix) const
{
    std::vector<CString> out;
    for (auto& value : m_loaded.document.ListedValues(section.view(), prefix.view()))
        out.emplace_back(std::move(value));
    return out;
}

void TableFile::ForEachListedValue(const CString& section, const CString& prefix,
                                   const std::function<void(std::string_view)>& visit) const
{
    m_loaded.document.ForEachListedValue(section.view(), prefix.view(), visit);
}

void TableFile::ForEachNumberedValue(const CString& section, const CString& prefix,
                                     const std::function<void(profile::EntryNumber, std::string_view)>& visit) const
{
    m_loaded.document.ForEachNumberedValue(section.view(), prefix.view(), visit);
}

size_t TableFile::ForEachNumberedValueInFileOrder(
    const CString& section, const CString& prefix,
    const std::function<void(profile::EntryNumber, std::string_view)>& visit) const
{
    return m_loaded.document.ForEachNumberedValueInFileOrder(section.view(), prefix.view(), visit);
}

namespace {

// The views point into `names`, which must outlive them and stay unchanged while they are used.
std::vector<std::string_view> Views(const std::vector<CString>& names)
{
    std::vector<std::string_view> views;
    views.reserve(names.size());
    for (const CString& name : names)
        views.push_back(name.view());
    return views;
}

}  // namespace

void TableFile::ExpectSections(const std::vector<CString>& sections) const
{
    m_loaded.document.ExpectSections(Views(sections));
}

void TableFile::ExpectKeys(const CString& section, const std::vector<CString>& keys) const
{
    m_loaded.document.ExpectKeys(section.view(), Views(keys));
}

void TableFile::IndexKeys(const CString& section) const
{
    m_loaded.document.IndexKeys(section.view());
}

std::vector<CString> ListEntries(const TableFile& defaultFile)
{
    return defaultFile.ListedValues(kDataSection, kEntryPrefix);
}

CString ReadValue(const TableFile& valueFile, const CString& identifier)
{
    return valueFile.Read(kDataSection, identifier);
}

// On a table opened with OpenEntryList the comment sections were not loaded, so an empty result
// there does not mean the entry has no comment.
CString ReadComment(const TableFile& defaultFile, const CString& identifier)
{
    return defaultFile.Read(identifier, kCommentKey);
}

void ForEachListedEntry(const TableFile& defaultFile, const std::function<void(std::string_view)>& visit)
{
    defaultFile.ForEachListedValue(kDataSection, kEntryPrefix, visit);
}

void ForEachNumberedEntry(const TableFile& defaultFile, const std::function<void(std::string_view)>& visit)
{
    defaultFile.ForEachNumberedValue(kDataSection, kEntryPrefix,
                                     [&visit](profile::EntryNumber, std::string_view value) { visit(value); });
}

size_t ForEachNumberedEntryInFileOrder(const TableFile& defaultFile, const std::function<void(std::string_view)>& visit)
{
    return defaultFile.ForEachNumberedValueInFileOrder(
        kDataSection, kEntryPrefix, [&visit](profile::EntryNumber, std::string_view value) { visit(value); });
}

bool EntryNumberUsed(const TableFile& defaultFile, int n)
{
    return defaultFile.HoldsValue(kDataSection, EntryKey(n));
}

EntryNumberLook LookUpEntryNumber(const TableFile& defaultFile, int n)
{
    const profile::Document::KeyLook look = defaultFile.LookUpKey(kDataSection, EntryKey(n).view());
    // One lookup answers both questions. The two flags are passed by position, so their order must
    // match EntryNumberLook.
    return {look.holdsValue, look.isNew};
}

bool WriteEntryName(TableFile& defaultFile, int n, const CString& identifier, std::string* error)
{
    return defaultFile.Write(kDataSection, EntryKey(n), identifier, error);
}

bool WriteComment(TableFile& defaultFile, const CString& identifier, const CString& comment, std::string* error)
{
    return defaultFile.Write(identifier, kCommentKey, comment, error);
}

bool WriteValue(TableFile& valueFile, const CString& identifier, const CString& value, std::string* error)
{
    return valueFile.Write(kDataSection, identifier, value, error);
}

// Announces sections, not keys, because each comment sits in a section named after its identifier;
// ExpectValues announces keys of "Data" instead.
void ExpectComments(const TableFile& defaultFile, const std::vector<CString>& identifiers)
{
    defaultFile.ExpectSections(identifiers);
}

void ExpectValues(const TableFile& valueFile, const std::vector<CString>& identifiers)
{
    valueFile.ExpectKeys(kDataSection, identifiers);
}

void ExpectEntryNumbers(const TableFile& defaultFile, int first, int count)
{
    // More numbers than the file has lines are not worth announcing (the engine would not keep
    // them): a million new entries into a small table make no million names for nothing.
    if (static_cast<size_t>(count) > defaultFile.textAsRead().size() / 4)
        return;
    std::vector<CString> keys;
    // A negative `first` is raised to 0 with the count unchanged: first = -2 and count = 3
    // announce 0, 1 and 2.
    for (int n = first < 0 ? 0 : first; count > 0; --count, ++n) {
        keys.push_back(EntryKey(n));
        // Stops before ++n could overflow int, which is undefined: first = INT_MAX with count = 5
        // announces a single key.
        if (n == INT_MAX)
            break;
    }
    defaultFile.ExpectKeys(kDataSection, keys);
}

// Needs no list of identifiers, unlike ExpectValues, since it names only the section.
void IndexValues(const TableFile& valueFile)
{
    valueFile.IndexKeys(kDataSection);
}

}  // namespace store
