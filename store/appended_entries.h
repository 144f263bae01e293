// New entries written as lines after every edit of a target's "Default.shl" and "value.shl",
// instead of kept in memory as three edits each: for runs that add a great many entries at once.
// The bytes are those WriteEntryName, WriteComment and WriteValue would have made.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "store/table_file.h"

namespace store {

struct AppendedEntry {
    int number = 0;  // its "Entry%d"
    std::string_view identifier;
    std::string_view comment;
    std::string_view text;
};
// Visits the appended entries in the order they were added; the views need live only during
// their visit.
using AppendedEntries = std::function<void(const std::function<void(const AppendedEntry&)>& visit)>;

// Whether `identifier` can be listed in appended lines, its number being a new key already (see
// LookUpEntryNumber): "Default.shl" has a "Data" section in its text and no section of that
// name. And whether its text can be an appended line of a "value.shl": the file has a "Data"
// section in its text and `identifier` is a new key of it. An identifier appended already does
// not count as there: the caller appends each identifier once, letter case aside.
bool CanAppendListing(const TableFile& defaultFile, std::string_view identifier);
bool CanAppendText(const TableFile& valueFile, std::string_view identifier);

// "" when the entry's lines in "Default.shl" (its entry key and its comment) can be written, or
// its text line in a "value.shl"; else why not. The checks run in the order WriteEntryName,
// WriteComment and WriteValue make them.
std::string WhyListingNotWritable(const TableFile& defaultFile, const AppendedEntry& entry);
std::string WhyTextNotWritable(const TableFile& valueFile, const AppendedEntry& entry);

// The new content of each file: its edits, then `entries` as each is appended. False as soon as
// `write` refuses a piece.
bool WriteDefaultWith(const TableFile& defaultFile, const AppendedEntries& entries,
                      const std::function<bool(std::string_view)>& write);
bool WriteValueWith(const TableFile& valueFile, const AppendedEntries& entries,
                    const std::function<bool(std::string_view)>& write);

}  // namespace store
