// One string-table file read once, for runs that read and write many entries: reads by the
// store's rules, edits applied in memory, all of them written in one atomic rewrite. Calls that
// can fail return false and say why in *error (when given), without the file's name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "profile/profile.h"

namespace store {

class TableFile {
public:
    // Reads `path` (letter case of missing components resolved) into `file`. A missing file reads
    // as empty. False when the file exists but cannot be read (*error, when given, says why); the
    // TableFile then reads as empty and refuses every edit and commit.
    static bool Open(const CString& path, TableFile& file, std::string* error = nullptr);
    // The same, reading "Default.shl" (or any file) only as far as the end of its first "Data"
    // section: what the entry list is read from, by both its rules, and nothing more. Such a file
    // answers only reads of that section and refuses every edit and commit.
    static bool OpenEntryList(const CString& path, TableFile& file, std::string* error = nullptr);
    // A table of `bytes` held in memory, not read from disk: it reads like a file of those bytes
    // (`name` in messages) that exists, and refuses every edit and commit, having no file to write.
    static TableFile InMemory(const CString& name, std::string bytes);

    bool readable() const { return !m_unreadable; }
    bool inMemory() const { return m_inMemory; }
    // Open failed because the file does not fit in memory.
    bool outOfMemory() const { return m_loaded.outOfMemory; }
    const CString& path() const { return m_path; }
    const std::string& resolvedPath() const { return m_loaded.path; }
    bool existed() const { return m_loaded.stamp.exists; }
    // The version on disk this file was read from (or last committed as).
    const profile::FileStamp& stamp() const { return m_loaded.stamp; }

    CString Read(const CString& section, const CString& key) const;  // empty on a miss
    // Holds bytes after its '=', even ones that read empty (see profile::Document::HoldsValue).
    bool HoldsValue(const CString& section, const CString& key) const;
    // In memory; false (*error says why) when the format cannot hold it, the file unchanged.
    bool Write(const CString& section, const CString& key, const CString& value, std::string* error = nullptr);
    bool Modified() const { return m_loaded.document.Modified(); }
    // "" when Write(section, key, value) would be taken; else why not (see profile::Document).
    std::string WhyNotWritable(std::string_view section, std::string_view key, std::string_view value) const;
    // Whether a Write of `key` into the first `section` of the text would add a new line there
    // (see profile::Document::IsNewKey), and whether no section `section` is there at all.
    bool IsNewKey(std::string_view section, std::string_view key) const;
    bool IsNewSection(std::string_view section) const;
    // HoldsValue and IsNewKey of one key, found once.
    profile::Document::KeyLook LookUpKey(std::string_view section, std::string_view key) const;
    // The whole file as the edits make it, with `appended` after them, handed to `write` in
    // pieces (see profile::Document::WriteWith); false when `write` refused one or the file is
    // unreadable.
    bool WriteWith(const profile::AppendedLines& appended, const std::function<bool(std::string_view)>& write) const;
    // The encoding it was read in, and its text as read (UTF-8 for UTF-16), without the edits.
    profile::Encoding encoding() const { return m_loaded.document.encoding(); }
    std::string_view textAsRead() const { return m_loaded.document.text(); }
    // The whole file as the edits make it.
    std::string Bytes() const { return m_loaded.document.ToBytes(); }

    // Writes every edit in one atomic rewrite of this one file (nothing when unmodified).
    // Refuses, writing nothing, when the file changed on disk since Open. What is on disk then is
    // the base of further edits. A run that changes several files of a project stages their
    // Bytes() in one ProjectTransaction instead.
    bool Commit(std::string* error = nullptr);

    // The entry list of `section` by its two rules (see profile::Document::ListedValues and
    // ForEachNumberedValue): up to the gap, or every numbered entry past it.
    std::vector<CString> ListedValues(const CString& section, const CString& prefix) const;
    void ForEachListedValue(const CString& section, const CString& prefix,
                            const std::function<void(std::string_view)>& visit) const;
    void ForEachNumberedValue(const CString& section, const CString& prefix,
                              const std::function<void(profile::EntryNumber, std::string_view)>& visit) const;
    // The same values each where the file holds it; returns the length of the list by the first
    // rule (see profile::Document::ForEachNumberedValueInFileOrder).
    size_t
    ForEachNumberedValueInFileOrder(const CString& section, const CString& prefix,
                                    const std::function<void(profile::EntryNumber, std::string_view)>& visit) const;

    // Announces lookups about to come, so that one pass over the file answers them all (see
    // profile::Document::ExpectSections). Answers do not change.
    void ExpectSections(const std::vector<CString>& sections) const;
    void ExpectKeys(const CString& section, const std::vector<CString>& keys) const;
    // Indexes every key of `section` now, so that each later read in it is one lookup wherever
    // the key stands (see profile::Document::IndexKeys).
    void IndexKeys(const CString& section) const;
    // Frees what reads built to answer lookups (see profile::Document::DropLookups).
    void DropLookups() const { m_loaded.document.DropLookups(); }

private:
    CString m_path;
    profile::LoadedFile m_loaded;  // as read at Open, then as last committed
    bool m_unreadable = false;     // Open found the file but could not read it
    bool m_partial = false;        // OpenEntryList read only its first "Data" section
    bool m_inMemory = false;       // made by InMemory: no file behind it
};

// The store's operations over a file read once.
// The listed entries: the identifiers of the entry list, up to the first gap in the numbers.
std::vector<CString> ListEntries(const TableFile& defaultFile);
// The same identifiers handed to `visit` one by one; the view is valid during the call only.
void ForEachListedEntry(const TableFile& defaultFile, const std::function<void(std::string_view)>& visit);
CString ReadValue(const TableFile& valueFile, const CString& identifier);
CString ReadComment(const TableFile& defaultFile, const CString& identifier);
// Every numbered entry: each identifier under an "Entry%d" key, by number, past any gap in the
// numbers (the list of ListEntries ends at the first gap); the view is valid during the call only.
void ForEachNumberedEntry(const TableFile& defaultFile, const std::function<void(std::string_view)>& visit);
// The same identifiers in the order the file holds them, for a reader of the set of them: no list
// of a million entries is made and sorted first. Returns how many entries the list holds (what
// ForEachListedEntry hands on), from the same pass.
size_t ForEachNumberedEntryInFileOrder(const TableFile& defaultFile,
                                       const std::function<void(std::string_view)>& visit);
// "Entry%d" holds a value: one that reads empty but holds bytes (a NUL first) is in use too, so
// that a new entry never overwrites it.
bool EntryNumberUsed(const TableFile& defaultFile, int n);
// EntryNumberUsed, and whether "Entry<n>" is a new key of "Data" (see TableFile::IsNewKey), from
// one lookup.
struct EntryNumberLook {
    bool used = false;
    bool isNew = false;
};
EntryNumberLook LookUpEntryNumber(const TableFile& defaultFile, int n);
bool WriteEntryName(TableFile& defaultFile, int n, const CString& identifier, std::string* error = nullptr);
bool WriteComment(TableFile& defaultFile, const CString& identifier, const CString& comment,
                  std::string* error = nullptr);
bool WriteValue(TableFile& valueFile, const CString& identifier, const CString& value, std::string* error = nullptr);
// Announce what a run is about to read or write: the comments (or the texts) of `identifiers`,
// and the entry numbers from `first` on that it may probe.
void ExpectComments(const TableFile& defaultFile, const std::vector<CString>& identifiers);
void ExpectValues(const TableFile& valueFile, const std::vector<CString>& identifiers);
void ExpectEntryNumbers(const TableFile& defaultFile, int first, int count);
// Prepares `valueFile` for reads of texts one at a time in any order (see TableFile::IndexKeys).
void IndexValues(const TableFile& valueFile);

}  // namespace store
