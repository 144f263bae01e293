// How a copy kept for undo is named to a person, in the command line's reports and the dialog's
// questions alike: when it was made, from what, how many entries.
#pragma once

#include <cstdint>
#include <string>

#include "store/undo_record.h"

namespace store {

// The local date and time of `when` (seconds since 1970): "2026-12-26 14:03"; with `dateToo`
// false, "14:03".
std::string MadeAt(std::int64_t when, bool dateToo = true);

// "\"<folder>\"" for a project, "the file \"<file>\"" for a file imported, "the files \"<a>\" and
// \"<b>\"" for several imported at once (control characters shown escaped).
std::string SourceWords(const UndoSource& source);

// "1 entry", "3 entries".
std::string EntriesWords(std::uint64_t count);

// The string tables of `record` joined for a sentence, "Default.shl" first: "Default.shl",
// "Default.shl and 0009-English/value.shl", "a, b and c"; those the copy created (`created` true)
// or the others.
std::string TablesWords(const UndoRecord& record, bool created);

}  // namespace store
