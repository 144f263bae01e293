// One string-table file read once, for runs that read and write many entries: reads by the
// store's rules, edits applied in memory, all of them written in one atomic rewrite.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "profile/profile.h"

class TableFile {
public:
    // Reads `path` (letter case of missing components resolved). A missing file reads as empty.
    static TableFile Open(const CString& path);

    bool ok() const { return m_error.empty(); }  // false: exists but unreadable, or a write failed
    const std::string& error() const { return m_error; }
    const CString& path() const { return m_path; }
    bool existed() const { return m_loaded.stamp.exists; }

    CString Read(const CString& section, const CString& key) const;  // empty on a miss
    bool Has(const CString& section, const CString& key) const;      // reads non-empty
    // In memory; false (and error()) when the format cannot hold it, the file unchanged.
    bool Write(const CString& section, const CString& key, const CString& value);
    bool Modified() const { return m_loaded.document.Modified(); }

    // Writes every edit in one atomic rewrite (nothing when unmodified). Refuses, writing
    // nothing, when the file changed on disk since Open.
    bool Commit();
    // After a Commit that wrote: puts back the bytes read at Open (removes a file Open found
    // missing), unless the file changed again since.
    bool Restore();

    std::vector<CString> ListNumbered(const CString& section, const CString& prefix) const;

    // Announces lookups about to come, so that one pass over the file answers them all (see
    // profile::Document::ExpectSections). Answers do not change.
    void ExpectSections(const std::vector<CString>& sections) const;
    void ExpectKeys(const CString& section, const std::vector<CString>& keys) const;

private:
    CString m_path;
    profile::LoadedFile m_loaded;  // as read at Open, then as last committed
    // After the first Commit that wrote: the document as read at Open, whose original bytes are
    // what Restore puts back (kept instead of a copy of the bytes, which a run seldom needs).
    std::optional<profile::Document> m_asOpened;
    profile::FileStamp m_onDisk;  // the version on disk as we last read or wrote it
    bool m_committed = false;     // a Commit wrote since Open (or the last Restore)
    bool m_unreadable = false;    // Open found the file but could not read it
    std::string m_error;
};

// The store's operations over a file read once.
std::vector<CString> ListEntries(const TableFile& defaultFile);
CString ReadValue(const TableFile& valueFile, const CString& identifier);
CString ReadComment(const TableFile& defaultFile, const CString& identifier);
bool EntryNumberUsed(const TableFile& defaultFile, int n);  // "Entry%d" reads non-empty
bool WriteEntryName(TableFile& defaultFile, int n, const CString& identifier);
bool WriteComment(TableFile& defaultFile, const CString& identifier, const CString& comment);
bool WriteValue(TableFile& valueFile, const CString& identifier, const CString& value);
// Announce what a run is about to read or write: the comments (or the texts) of `identifiers`,
// and the entry numbers from `first` on that it may probe.
void ExpectComments(const TableFile& defaultFile, const std::vector<CString>& identifiers);
void ExpectValues(const TableFile& valueFile, const std::vector<CString>& identifiers);
void ExpectEntryNumbers(const TableFile& defaultFile, int first, int count);
