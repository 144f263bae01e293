// Where an import writes its records: "String Tables/.vellomar-imports/<language folder>", beside
// a ".gitignore" of "*" that keeps version control from seeing them. The folder is made here, under
// the project's exclusive lock, never through a link; the records themselves are staged in the
// import's project transaction like any file it writes.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/file_stamp.h"

namespace store {

struct ImportRecordsSpot {
    std::string recordPath;               // ".vellomar-imports/<language>" beneath "String Tables"
    platform::fs::FileStamp recordStamp;  // the record's version now (exists false: none yet)
    std::string ignorePath;               // ".vellomar-imports/.gitignore"
    bool ignoreMissing = false;           // to be staged too, with kImportsIgnore
};

inline constexpr std::string_view kImportsIgnore = "*\n";

// Makes ".vellomar-imports" in the project whose "String Tables" is `tablesFolder` when it is
// missing, and finds where the record of `language` (a language folder's name) and the folder's
// ".gitignore" stand. False (*error says why), with nothing made, when "String Tables" cannot be
// opened without leaving the project, or when the folder, the record or the ".gitignore" is a
// link or anything else not ours; the caller then writes no record. Call it holding the
// project's exclusive lock.
bool PrepareImportRecords(const std::string& tablesFolder, std::string_view language, ImportRecordsSpot& spot,
                          std::string* error);

}  // namespace store
