// TableFile: one string-table file read once, edited in memory, written in one rewrite.
#include "store/table_file.h"

#include <climits>
#include <string_view>

#include "store/string_tables.h"

namespace {

constexpr const char* kDataSection = "Data";
constexpr const char* kEntryPrefix = "Entry";
constexpr const char* kCommentKey = "Comment";

}  // namespace

TableFile TableFile::Open(const CString& path)
{
    TableFile file;
    file.m_path = path;
    file.m_loaded = profile::LoadFile(path.str());
    file.m_onDisk = file.m_loaded.stamp;
    file.m_unreadable = !file.m_loaded.error.empty();
    file.m_error = file.m_loaded.error;
    return file;
}

CString TableFile::Read(const CString& section, const CString& key) const
{
    return CString(m_loaded.document.Get(section.view(), key.view()).value_or(std::string()));
}

bool TableFile::Has(const CString& section, const CString& key) const
{
    return !Read(section, key).IsEmpty();
}

bool TableFile::Write(const CString& section, const CString& key, const CString& value)
{
    if (m_unreadable)
        return false;
    if (std::string why = m_loaded.document.Set(section.view(), key.view(), value.view()); !why.empty()) {
        m_error = "cannot write \"" + m_path.str() + "\": " + why;
        return false;
    }
    return true;
}

bool TableFile::Commit()
{
    if (m_unreadable)
        return false;  // writing would replace content we never saw
    if (!Modified())
        return true;
    std::string bytes = m_loaded.document.ToBytes();
    profile::FileStamp written;
    if (std::string why = profile::ReplaceFile(m_loaded.path, bytes, &m_onDisk, &written); !why.empty()) {
        m_error = std::move(why);
        return false;
    }
    m_onDisk = written;
    m_committed = true;
    // What is on disk now is the base of any further edits.
    if (!m_asOpened)
        m_asOpened = std::move(m_loaded.document);
    m_loaded.document = profile::Document::FromBytes(std::move(bytes));
    return true;
}

bool TableFile::Restore()
{
    if (!m_committed)
        return true;
    profile::FileStamp restored;
    std::string original = m_asOpened->OriginalBytes();
    std::string why = m_loaded.stamp.exists ? profile::ReplaceFile(m_loaded.path, original, &m_onDisk, &restored)
                                            : profile::RemoveCreatedFile(m_loaded.path, m_onDisk);
    if (!why.empty()) {
        m_error = std::move(why);
        return false;
    }
    m_onDisk = restored;
    m_committed = false;
    m_loaded.document = profile::Document::FromBytes(std::move(original));
    return true;
}

std::vector<CString> TableFile::ListNumbered(const CString& section, const CString& prefix) const
{
    std::vector<CString> out;
    for (auto& value : m_loaded.document.ListNumbered(section.view(), prefix.view()))
        out.emplace_back(std::move(value));
    return out;
}

namespace {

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

std::vector<CString> ListEntries(const TableFile& defaultFile)
{
    return defaultFile.ListNumbered(kDataSection, kEntryPrefix);
}

CString ReadValue(const TableFile& valueFile, const CString& identifier)
{
    return valueFile.Read(kDataSection, identifier);
}

CString ReadComment(const TableFile& defaultFile, const CString& identifier)
{
    return defaultFile.Read(identifier, kCommentKey);
}

bool EntryNumberUsed(const TableFile& defaultFile, int n)
{
    return defaultFile.Has(kDataSection, EntryKey(n));
}

bool WriteEntryName(TableFile& defaultFile, int n, const CString& identifier)
{
    return defaultFile.Write(kDataSection, EntryKey(n), identifier);
}

bool WriteComment(TableFile& defaultFile, const CString& identifier, const CString& comment)
{
    return defaultFile.Write(identifier, kCommentKey, comment);
}

bool WriteValue(TableFile& valueFile, const CString& identifier, const CString& value)
{
    return valueFile.Write(kDataSection, identifier, value);
}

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
    std::vector<CString> keys;
    for (int n = first < 0 ? 0 : first; count > 0; --count, ++n) {
        keys.push_back(EntryKey(n));
        if (n == INT_MAX)
            break;
    }
    defaultFile.ExpectKeys(kDataSection, keys);
}
