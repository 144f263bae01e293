// One project folder as a command sees it: its language folders, the chosen language, the
// paths the store forms for it, and its two files read once. Every check the dialog makes
// before listing a side is made here, and each failure names the folder or file.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "platform/cstring.h"
#include "platform/fs/file_stamp.h"
#include "store/project_transaction.h"
#include "store/table_file.h"

namespace cli {

// How long a command waits for a project another copy is changing: --wait, else the project's
// own kProjectLockTimeout.
using LockWait = std::chrono::milliseconds;
LockWait LockWaitOf(const Arguments& args);

// Opens the project whose "String Tables" is `tablesFolder` for reading (its shared lock, held by
// the result, after completing any interrupted copy found there). Throws CliError: Busy when
// another copy holds it for the whole `wait`, ReadFailed when an interrupted copy cannot be
// completed.
store::ProjectLock LockForReading(const std::string& tablesFolder, LockWait wait);
// Throws the CliError (Busy) that says the project is being changed by another copy.
[[noreturn]] void ThrowBusy(const std::string& tablesFolder);
// The message for a read of `file` that failed because the file does not fit in memory:
// "not enough memory to read "<file>" (<its size>)"; its exit status is ReadFailed.
std::string OutOfMemoryMessage(const CString& file);

// Throws CliError (Project) when `directory` or its "String Tables" folder is missing; opens
// nothing (so completes no interrupted copy).
void RequireTablesFolder(const std::string& directory, const std::string& role = {});

// The language folders of `directory`; throws CliError (Project) when the folder or its
// "String Tables" folder is missing, ReadFailed when it cannot be read. An empty list is no error
// here. `role` ("source", "target" or empty) starts the messages.
std::vector<CString> ProjectLanguages(const std::string& directory, LockWait wait, const std::string& role = {});

// The language folder `name` names among `languages`: exactly, else the one folder it names in
// other letter case (or as the folder's name shows as UTF-8); nullopt when none or several do.
std::optional<std::size_t> FindLanguage(const std::vector<CString>& languages, std::string_view name);

// The language folder that `given` names among `languages` (exactly, or else in other letter case
// when only one folder matches so), or with no `given` the default language. Throws CliError
// (Project) when there is none; `where` names the "String Tables" folder in the message.
CString ChooseLanguage(const std::vector<CString>& languages, const std::optional<std::string>& given,
                       const std::string& where);

struct ProjectSide {
    CString directory;
    CString language;
    CString defaultFile;
    CString valueFile;
    store::TableFile defaultTable;
    store::TableFile valueTable;
    platform::fs::FileStamp defaultStamp;  // the versions read, under the project's shared lock
    platform::fs::FileStamp valueStamp;
    std::vector<CString> identifiers;  // the entry list of "Default.shl"

    // True when either file on disk is no longer the one that was read.
    bool ChangedOnDisk() const;
    // The same for one of the two, named by its path as formed or as read; false for others.
    bool ChangedOnDisk(const CString& file) const;
};

// What a side reads when it is opened: both files whole and the identifiers; the entry list and
// the texts (defaultTable only through the first [Data] section of "Default.shl", which is what
// the entry list by either rule is read from, and valueTable whole); the entry list alone (the
// same defaultTable, the value table left unopened); only the identifiers (that
// first [Data] section, the tables left unopened, the stamps those of the versions on disk), for a
// command whose run reads the files itself; or nothing beyond the checks (the stamps and
// identifiers unset either), for a command that reads what it needs itself; or the checks, the
// stamps and only as much of "Default.shl" as shows that it can be read, for a run that reads
// and counts the list itself (no identifiers, no count).
enum class SideRead { Everything, ListAndTexts, ListOnly, IdentifiersOnly, StampsOnly, ChecksOnly };

// Whether a listed identifier is kept in `identifiers` (all are counted).
using IdentifierFilter = std::function<bool(std::string_view identifier)>;

// `language` empty: the default
// language. Throws CliError: Project for a missing folder, language or both files (where the
// dialog says "You must select the directory where the .ipr file is located."), ReadFailed for a
// file that exists but cannot be read.
ProjectSide OpenProjectSide(const std::string& directory, const std::optional<std::string>& language, LockWait wait,
                            const std::string& role = {}, SideRead read = SideRead::Everything,
                            const IdentifierFilter& keep = {});

struct SourceAndTarget {
    ProjectSide source;
    ProjectSide target;
};

// Both sides of diff and copy, each in the language its options give (--language for both) or
// else in its default language.
SourceAndTarget OpenSourceAndTarget(const std::string& sourceDirectory, const std::string& targetDirectory,
                                    const std::optional<std::string>& bothLanguages,
                                    const std::optional<std::string>& sourceLanguage,
                                    const std::optional<std::string>& targetLanguage, LockWait wait,
                                    SideRead read = SideRead::Everything, std::optional<SideRead> targetRead = {},
                                    const IdentifierFilter& sourceKeep = {});

// The names as a message lists them: "0007-German, 0009-English".
std::string JoinedNames(const std::vector<CString>& names);

// Whether `given` names the listed identifier: equal without regard to ASCII letter case, or equal
// to the listed bytes shown as UTF-8 (so that a name printed by "list" names the entry again).
bool NamesIdentifier(const CString& listed, std::string_view given);

}  // namespace cli
