// The record of a copy kept for undo: when and by which program it was made, from what, into
// which languages, each file it wrote (how its original was kept, and the stamps that tell
// whether the file is still as the copy left it), and what happened to each identifier. Written
// into the copy's folder under "String Tables/.vellomar-undo" (store/undo_folder.h) and read back
// as untrusted input: decoding accepts only a whole record of this format, and says nothing of
// whether what it names is allowed (UndoRecordProblem does).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/file_stamp.h"

namespace store {

// Where the entries of a copy came from.
struct UndoSource {
    enum class Kind { Project, File };
    Kind kind = Kind::Project;
    std::string path;  // the source project folder, or the file imported
    std::vector<std::string> alsoImported;  // File: the other files of the same import, in order
};

enum class UndoChange { Appended, Overwritten };

// One identifier of the copy, as the copy hands it over.
struct UndoEntryView {
    std::string_view identifier;
    UndoChange change = UndoChange::Appended;
    std::int64_t entryNumber = -1;            // Appended: the entry number it was given
    std::span<const std::string_view> files;  // the string tables it was written in (relative
                                              // to "String Tables", as the record's files name them)
};
// Hands each identifier of a copy to `put`, in order; false when it cannot (or `put` said stop).
using UndoEntries = std::function<bool(const std::function<bool(const UndoEntryView&)>& put)>;

// What a copy keeps for undo, as its caller tells the transaction (ProjectTransaction::KeepForUndo).
struct UndoKeeping {
    std::string program;  // who made the copy ("vellomar-cli 1.1.0.0")
    UndoSource source;
    std::vector<std::string> languages;  // the target's language folders the copy wrote in
    UndoEntries entries;
};

// How one file's original was kept.
enum class UndoKept {
    Created,  // the copy created the file: undone by removing it
    Link,     // a second name of the very original
    Copy,     // a copy of it (the file system has no hard links)
};

struct UndoFile {
    std::string table;   // the string table or import record, relative to "String Tables" (project_names)
    std::string target;  // where it led when written: beneath the project folder, plain names
    UndoKept kept = UndoKept::Link;
    platform::fs::FileStamp after;      // the file as the copy left it
    std::string afterSha;               // its SHA-256, where its inode cannot tell (Copy, Created); else ""
    platform::fs::FileStamp before;     // the original, as it was before the copy (not Created)
    platform::fs::FileStamp keptStamp;  // the kept file in the record's folder (not Created)
    std::string keptSha;                // its SHA-256 (Copy); else ""
};

struct UndoEntry {
    std::string identifier;
    UndoChange change = UndoChange::Appended;
    std::int64_t entryNumber = -1;
    std::vector<std::uint32_t> files;  // indices into the record's files
};

struct UndoRecord {
    std::uint64_t number = 0;       // its folder's name in the undo folder
    std::uint64_t folderInode = 0;  // its folder's: a record carried elsewhere does not match
    std::int64_t when = 0;          // seconds since 1970, UTC
    std::string program;
    UndoSource source;
    std::vector<std::string> languages;
    std::vector<UndoFile> files;
    std::vector<UndoEntry> entries;  // only when read with them (DecodeUndoEntries)
    std::uint64_t appended = 0;
    std::uint64_t overwritten = 0;

    std::uint64_t count() const { return appended + overwritten; }
};

// A kept copy's record is two files: the record itself (all but the entries: small, what the
// history reads) and the list of its entries.
//
// Writes the record, its entries left out, to `write`; false when `write` fails.
bool EncodeUndoRecord(const UndoRecord& record, const std::function<bool(std::string_view)>& write);
// Writes each entry `entries` hands over to `write`, in pieces, and counts them into
// record.appended and record.overwritten. False when `write` fails, `entries` fails or an entry
// names a file `record` does not hold.
bool EncodeUndoEntries(UndoRecord& record, const UndoEntries& entries,
                       const std::function<bool(std::string_view)>& write);
// Read a whole record, or whole list of its entries (into record.entries, as many as the record
// counts), of this format; false for anything else.
bool DecodeUndoRecord(std::string_view bytes, UndoRecord& record);
bool DecodeUndoEntries(std::string_view bytes, UndoRecord& record);

// "" when the record names only files of ours: string tables of the project and import records
// (project_names::IsCommittedName), each once, with targets beneath the project folder; else what
// is wrong.
std::string UndoRecordProblem(const UndoRecord& record);

// The name of the kept file of the record's file `index` in its folder: "0", "1", ...
std::string KeptFileName(std::size_t index);

}  // namespace store
