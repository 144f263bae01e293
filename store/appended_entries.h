// New entries written as lines after every edit of a target's "Default.shl" and "value.shl",
// instead of kept in memory as three edits each: for runs that add a great many entries at once.
// The bytes are those WriteEntryName, WriteComment and WriteValue would have made.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "store/table_file.h"

struct AppendedEntry {
    int number = 0;  // its "Entry%d"
    std::string_view identifier;
    std::string_view comment;
    std::string_view text;
};
// Visits the appended entries in the order they were added; the views need live only during
// their visit.
using AppendedEntries = std::function<void(const std::function<void(const AppendedEntry&)>& visit)>;

// Whether `identifier` can be added in appended lines, its number being a new key already (see
// LookUpEntryNumber): each file has a "Data" section in its text, `identifier` is a new key of
// the value file's, and "Default.shl" has no section of that name. An identifier appended already
// does not count as there: the caller appends each identifier once, letter case aside.
bool CanAppendIdentifier(const TableFile& defaultFile, const TableFile& valueFile, std::string_view identifier);

// "" when the entry's three lines can be written; else why not, and *inValueFile says which file
// refused. The checks run in the order WriteEntryName, WriteComment, WriteValue make them.
std::string WhyEntryNotWritable(const TableFile& defaultFile, const TableFile& valueFile, const AppendedEntry& entry,
                                bool* inValueFile);

// The new content of each file: its edits, then `entries` as each is appended. False as soon as
// `write` refuses a piece.
bool WriteDefaultWith(const TableFile& defaultFile, const AppendedEntries& entries,
                      const std::function<bool(std::string_view)>& write);
bool WriteValueWith(const TableFile& valueFile, const AppendedEntries& entries,
                    const std::function<bool(std::string_view)>& write);
