// The closed set of names this program may create, rename, remove or write in a project, written
// down in this one place. Nothing read from a project's files (its journal, its links, its
// identifiers) may make the program touch any other path.
//
// The set, relative to the project's "String Tables" folder:
//   - the string tables: "Default.shl" and "<language folder>/value.shl", where the language
//     folder is one name (not "." or "..", not starting with '.');
//   - our temporary files and kept originals, ".<name>.vellomar-<digits>", beside the file they
//     stand for (platform::fs::TempNameFor);
//   - the journal, ".vellomar-journal";
//   - the import records, ".vellomar-imports/<language folder>" (the reference text each imported
//     translation was made for, read by an export of the changed texts), and the folder's own
//     ".vellomar-imports/.gitignore" ("*"), which keeps version control from seeing them;
//   - the undo folder ".vellomar-undo" (store/undo_folder.h), holding only: ".gitignore" (of "*",
//     so that version control leaves the folder alone); one folder "<n>" per copy kept for undo
//     (n decimal, from 1, no leading zero), holding the copy's record "record", the list of its
//     entries "entries" and the files the copy replaced, each named by its place in the record
//     ("0", "1", ...); "<n>.pending", such a
//     folder while its copy is being committed (named by the copy's journal); and our temporary
//     files beside those names. A "<n>" without its record, or a "<n>.pending" that no journal
//     names, is half written or half removed, and goes in the sweep.
//
// The imports folder and the undo folder are ours, never language folders (their names start
// with '.'): they are not listed as languages, not checked, and nothing in them is read as a
// string table. The imports folder is swept of our temporary files like any folder here.
//
// The sweep. Our temporary files and kept originals that no journal names are removed (under the
// project's exclusive lock) from "String Tables" and from each folder in it that is no link: the
// sweep never enters a link to a folder. Beside the target of a string table that is a link inside
// the project it removes only the files named after that target, and not when the target lies in
// a "String Tables" of another project, whose own opens look after it.
//
// Links. A string table that is a symbolic link is written through when it leads to a file beneath
// the project folder (the folder that holds "String Tables"), step by step without leaving it:
// its target is then replaced and the link stays. The temporary file and the kept original stand
// beside that target, named after it. A journal record of such a write names both the string
// table (the link, one of the names above) and the target it resolved to (a path beneath the
// project folder, no "..", no link on the way); recovery acts on the record only while the link
// still resolves to that very target and the files there carry the stamps the record holds. So a
// crafted record can name no file but one that the project's own links already lead to, and then
// only a file of ours beside it, with an inode it cannot know. A link that leads out of the
// project folder, or to nothing, is written through only with the user's leave (see
// store/project_host.h), and a journal of such a write is completed only with the same leave.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

namespace project_names {

inline constexpr std::string_view kTablesFolder = "String Tables";
inline constexpr std::string_view kDefaultFile = "Default.shl";
inline constexpr std::string_view kValueFile = "value.shl";
inline constexpr std::string_view kJournal = ".vellomar-journal";
inline constexpr std::string_view kImportsFolder = ".vellomar-imports";
// The version-control ignore file of the imports folder and of the undo folder.
inline constexpr std::string_view kIgnoreFile = ".gitignore";
inline constexpr std::string_view kUndoFolder = ".vellomar-undo";
inline constexpr std::string_view kUndoRecord = "record";
inline constexpr std::string_view kUndoEntries = "entries";
inline constexpr std::string_view kPendingSuffix = ".pending";

// True for "Default.shl" and "<language folder>/value.shl" (relative to "String Tables").
bool IsTableName(std::string_view relative);

// True for ".vellomar-imports/<language folder>" (relative to "String Tables").
bool IsImportRecordName(std::string_view relative);

// True for a file a commit may write (relative to "String Tables"): a string table, an import
// record or the imports folder's ".gitignore".
bool IsCommittedName(std::string_view relative);

// True for a name the folder of `target` may hold as one of ours beside it: a temporary file or
// kept original (".<any name>.vellomar-<digits>"; the one of an earlier version may be named after
// another file of the folder).
bool IsOursBeside(std::string_view name);

// True for a temporary file or kept original made for the file `target` (".<target>.vellomar-<digits>").
bool IsOursFor(std::string_view name, std::string_view target);

// True for a language folder's name that may hold a string table of ours.
bool IsLanguageFolderName(std::string_view name);

// A number as the undo folder's names hold it: decimal digits, no leading zero, at most 18 of
// them. True (and `n` set) for such a name.
bool ParseUndoNumber(std::string_view name, std::uint64_t& n);
// What a name in the undo folder is.
enum class UndoName {
    Ignore,   // ".gitignore"
    Kept,     // "<n>": a copy kept for undo
    Pending,  // "<n>.pending": one being committed
    Temp,     // a temporary file of ours
    Foreign,  // anything else: not ours, never acted on
};
UndoName UndoNameKind(std::string_view name, std::uint64_t& n);
// True for a kept file's name in a record's folder: "0", "1", ... (no leading zero).
bool IsKeptFileName(std::string_view name);
// "<n>" and "<n>.pending".
std::string UndoFolderName(std::uint64_t n);
std::string PendingFolderName(std::uint64_t n);

}  // namespace project_names

}  // namespace store
