// The store's operations by path: each opens, reads or writes, and closes one file.
#include "store/string_tables.h"

#include <algorithm>
#include <cerrno>

#include "platform/fs/dir_list.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_read.h"
#include "platform/fs/listing_order.h"
#include "platform/fs/path_case.h"
#include "profile/profile.h"

namespace store {

namespace {

// Maps languages, entries, values and comments onto folders, sections and keys, and leaves the
// file work to the platform and profile calls. Entry names and values both live in section "Data",
// each in its own file, while a comment lives under "Comment" in a section named after its
// identifier. The list functions come in two forms: the bool one reports a failure through *error,
// the other gives an empty list for it.
constexpr const char* kDataSection = "Data";
constexpr const char* kEntryPrefix = "Entry";
constexpr const char* kCommentKey = "Comment";

// An absent key, an unreadable file and an empty value all come back as "", so this cannot serve
// as a test that a key exists.
CString ReadOrEmpty(const CString& file, std::string_view section, std::string_view key)
{
    return CString(profile::ReadString(section, key, file.str()).value_or(std::string()));
}

}  // namespace

std::vector<CString> ListLanguages(const CString& directory)
{
    std::vector<CString> languages;
    ListLanguages(directory, languages, nullptr);  // an unreadable folder lists no language
    return languages;
}

bool ListLanguages(const CString& directory, std::vector<CString>& languages, std::string* error)
{
    const std::string tables = platform::fs::ResolvePathCase(directory.str() + "/String Tables");
    // Emptied before the listing can fail, so a false return leaves no names from an earlier call.
    languages.clear();
    std::vector<platform::fs::DirEntry> entries;
    if (!platform::fs::ListDirectory(tables, entries, error))
        return false;
    for (auto& entry : entries) {
        // Loose files are no languages, nor are names starting with a dot, which also drops "."
        // and ".." should the listing hold them.
        if (entry.isDirectory && !entry.name.starts_with('.'))
            languages.emplace_back(std::move(entry.name));
    }
    // The first name listed can be the default language, so the order is the platform's.
    std::sort(languages.begin(), languages.end(),
              [](const CString& a, const CString& b) { return platform::fs::ListedBefore(a.view(), b.view()); });
    return true;
}

bool FilesPresent(const CString& defaultFile, const CString& valueFile, std::string* error)
{
    bool opens = false;
    for (const CString* file : {&defaultFile, &valueFile}) {
        bool thisOpens = false;
        // Both files are probed even when the first opens, so a system failure on the second makes
        // the whole answer false.
        if (!platform::fs::OpensForReading(platform::fs::ResolvePathCase(file->str()), thisOpens, error))
            return false;
        opens = opens || thisOpens;
    }
    if (!opens && error) {
        // Callers read an empty *error as both files absent, so it is cleared here and filled
        // again only for a denied file. The default file is asked first, and the first denial
        // found gives the text.
        error->clear();
        // A file that is there but may not be read is no missing file: say so.
        for (const CString* file : {&defaultFile, &valueFile}) {
            const int err = platform::fs::ReadOpenError(platform::fs::ResolvePathCase(file->str()));
            if (err == EACCES || err == EPERM) {
                *error = platform::fs::ErrorText(err);
                break;
            }
        }
    }
    return opens;
}

std::vector<CString> ListEntries(const CString& defaultFile)
{
    std::vector<CString> entries;
    ListEntries(defaultFile, entries, nullptr);
    return entries;
}

bool ListEntries(const CString& defaultFile, std::vector<CString>& entries, std::string* error,
                 platform::fs::FileStamp* stamp)
{
    entries.clear();
    // Each identifier is stored as a CString of its own because the view handed over ends with the
    // call.
    return ForEachListedEntry(
        defaultFile, [&](std::string_view identifier) { entries.emplace_back(identifier); }, error, stamp);
}

bool ForEachListedEntry(const CString& defaultFile, const std::function<void(std::string_view)>& fn, std::string* error,
                        platform::fs::FileStamp* stamp, bool* outOfMemory)
{
    // Only the first [Data] section is read: the identifiers are all there.
    return profile::ForEachListedValueInFile(defaultFile.str(), kDataSection, kEntryPrefix, fn, error, stamp,
                                             outOfMemory);
}

CString ReadValue(const CString& valueFile, const CString& identifier)
{
    return ReadOrEmpty(valueFile, kDataSection, identifier.view());
}

CString ReadComment(const CString& defaultFile, const CString& identifier)
{
    return ReadOrEmpty(defaultFile, identifier.view(), kCommentKey);
}

bool WriteEntryName(const CString& defaultFile, int n, const CString& identifier, std::string* error)
{
    // n is not checked against the list. With Entry0 to Entry2 present, writing n = 4 leaves
    // Entry3 empty; listing stops at that gap, so the new name is not listed.
    return profile::WriteString(kDataSection, EntryKey(n).view(), identifier.view(), defaultFile.str(), error);
}

bool WriteComment(const CString& defaultFile, const CString& identifier, const CString& comment, std::string* error)
{
    return profile::WriteString(identifier.view(), kCommentKey, comment.view(), defaultFile.str(), error);
}

bool WriteValue(const CString& valueFile, const CString& identifier, const CString& value, std::string* error)
{
    return profile::WriteString(kDataSection, identifier.view(), value.view(), valueFile.str(), error);
}

}  // namespace store
