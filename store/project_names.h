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
//   - records that later work adds here (undo, import) are to be added to this list.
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

#include <string_view>

namespace store {

namespace project_names {

inline constexpr std::string_view kTablesFolder = "String Tables";
inline constexpr std::string_view kDefaultFile = "Default.shl";
inline constexpr std::string_view kValueFile = "value.shl";
inline constexpr std::string_view kJournal = ".vellomar-journal";

// True for "Default.shl" and "<language folder>/value.shl" (relative to "String Tables").
bool IsTableName(std::string_view relative);

// True for a name the folder of `target` may hold as one of ours beside it: a temporary file or
// kept original (".<any name>.vellomar-<digits>"; the one of an earlier version may be named after
// another file of the folder).
bool IsOursBeside(std::string_view name);

// True for a temporary file or kept original made for the file `target` (".<target>.vellomar-<digits>").
bool IsOursFor(std::string_view name, std::string_view target);

// True for a language folder's name that may hold a string table of ours.
bool IsLanguageFolderName(std::string_view name);

}  // namespace project_names

}  // namespace store
