/*
 * Turns a project folder and an optional language name into a ProjectSide, throwing a CliError
 * with a fitting exit status at the first check that fails. OpenProjectSide lists the languages,
 * chooses one, forms the two file paths from it, then takes the shared lock and reads as much as
 * SideRead asks for. The stamps it stores are what ChangedOnDisk later compares with the disk. The
 * remaining functions supply the lock, the name matching and the message texts.
 */
#include "cli/project_side.h"

#include <filesystem>

#include "cli/cli_error.h"
#include "cli/quoted.h"
#include "platform/display_text.h"
#include "platform/fs/file_read.h"
#include "platform/fs/path_case.h"
#include "res/resource.h"
#include "store/project_transaction.h"
#include "store/string_tables.h"

using namespace store;

namespace cli {

namespace {

// With role "source" the message starts with source and the quoted path; with no role, with the
// quoted path alone.
std::string Named(const std::string& role, std::string_view path)
{
    return role.empty() ? Quoted(path) : role + " " + Quoted(path);
}

// Whether `path` is a folder; throws CliError (ReadFailed) when the system cannot say, such as
// for a folder on the way that may not be searched: that is no missing folder.
bool IsFolder(const std::string& path)
{
    const std::string resolved = platform::fs::ResolvePathCase(path);
    std::error_code error;
    const bool folder = std::filesystem::is_directory(resolved, error);
    // These two errors just mean that nothing is there, so they give false; any other error leaves
    // the question open and is thrown.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw CliError(ExitCode::ReadFailed, "cannot look at " + Quoted(resolved) + ": " + error.message());
    return folder;
}

// Reads `path` into `table` (with `entryListOnly`, only as far as its entry list: see
// TableFile::OpenEntryList); throws CliError (ReadFailed) when it cannot be read.
void OpenTable(TableFile& table, platform::fs::FileStamp& stamp, const CString& path, bool entryListOnly = false)
{
    std::string why;
    // The table is asked about memory even after a failed open, because running out of it gets a
    // message with the file's size in place of `why`.
    if (!(entryListOnly ? TableFile::OpenEntryList(path, table, &why) : TableFile::Open(path, table, &why)))
        throw CliError(ExitCode::ReadFailed, table.outOfMemory()
                                                 ? OutOfMemoryMessage(table.path())
                                                 : "cannot read " + Quoted(table.path().view()) + ": " + why);
    // Read under the project's lock: the version read is the version the list comes from.
    stamp = table.stamp();
}

// Tells two failures apart by `why`: with a reason, a file could not be opened (ReadFailed); with
// none, neither file exists and the folder is taken for the wrong one (Project).
void ThrowUnlessPresent(const ProjectSide& side, const std::string& role)
{
    std::string why;
    if (FilesPresent(side.defaultFile, side.valueFile, &why))
        return;
    if (!why.empty())
        throw CliError(ExitCode::ReadFailed, "cannot open " + Quoted(side.defaultFile.view()) + " or " +
                                                 Quoted(side.valueFile.view()) + ": " + why);
    CString text;
    text.LoadString(IDS_SELECT_PROJECT_DIR);
    throw CliError(ExitCode::Project, Named(role, side.directory.str()) + ": " + text.str() + " (neither " +
                                          Quoted(side.defaultFile.view()) + " nor " + Quoted(side.valueFile.view()) +
                                          " exists)");
}

// Throws the CliError (ReadFailed) for a "Default.shl" that could not be read.
[[noreturn]] void ThrowUnreadable(const ProjectSide& side, const std::string& why, bool outOfMemory)
{
    throw CliError(ExitCode::ReadFailed, outOfMemory ? OutOfMemoryMessage(side.defaultFile)
                                                     : "cannot read " + Quoted(side.defaultFile.view()) + ": " + why);
}

}  // namespace

// An exact match wins at once, even after matches in other letter case. Given "0007-german" with
// folders "0007-German" and "0007-GERMAN", two match loosely and the answer is nullopt; given
// "0007-GERMAN", the second is returned.
std::optional<std::size_t> FindLanguage(const std::vector<CString>& languages, std::string_view name)
{
    std::optional<std::size_t> match;
    int otherCase = 0;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].view() == name)
            return i;
        if (NamesIdentifier(languages[i], name)) {
            match = match ? match : i;
            ++otherCase;
        }
    }
    if (otherCase == 1)
        return match;
    return std::nullopt;
}

CString ChooseLanguage(const std::vector<CString>& languages, const std::optional<std::string>& given,
                       const std::string& where)
{
    // Must come before the default is taken, which indexes the list without a further check.
    if (languages.empty())
        throw CliError(ExitCode::Project, where + " holds no language folder; give a project "
                                                  "folder whose \"String Tables\" has one");
    if (!given)
        return languages[static_cast<std::size_t>(DefaultLanguageIndex(languages))];
    if (const auto found = FindLanguage(languages, *given))
        return languages[*found];
    throw CliError(ExitCode::Project, where + " has no language folder " + Quoted(*given) + "; its languages are " +
                                          JoinedNames(languages));
}

LockWait LockWaitOf(const Arguments& args)
{
    // Only an absent --wait takes the default; a given wait of zero stays zero.
    return args.lockWait.value_or(kProjectLockTimeout);
}

ProjectLock LockForReading(const std::string& tablesFolder, LockWait wait)
{
    ProjectLock lock;
    std::string why;
    // Ready returns the lock to the caller, who holds it as long as the object lives. The Busy
    // case cannot fall through, as ThrowBusy does not return; Failed leaves the switch for the
    // throw below, which gives the reason.
    switch (lock.Open(tablesFolder, platform::fs::LockMode::Shared, &why, wait)) {
    case ProjectAccess::Ready:
        return lock;
    case ProjectAccess::Busy:
        ThrowBusy(tablesFolder);
    case ProjectAccess::Failed:
        break;
    }
    throw CliError(ExitCode::ReadFailed, "cannot read " + Quoted(tablesFolder) + ": " + why);
}

std::string OutOfMemoryMessage(const CString& file)
{
    return "not enough memory to read " + Quoted(file.view()) + " (" + platform::fs::SizeTextOf(file.str()) + ")";
}

void ThrowBusy(const std::string& tablesFolder)
{
    CString text;
    text.LoadString(IDS_PROJECT_BUSY);
    CString message;
    // The resource text serves as the format, with the folder passed as a C string, so its
    // placeholder must match that.
    message.Format(text.GetString(), tablesFolder.c_str());
    throw CliError(ExitCode::Busy, message.str());
}

namespace {

const std::string kWhatToGive = "; give the project folder that holds the .ipr file";

void RequireFolder(const std::string& directory, const std::string& role)
{
    if (!IsFolder(directory))
        throw CliError(ExitCode::Project, (role.empty() ? "" : role + " ") + "folder " + Quoted(directory) +
                                              " does not exist" + kWhatToGive);
}

[[noreturn]] void ThrowNoTables(const std::string& directory, const std::string& role)
{
    throw CliError(ExitCode::Project, Named(role, directory) + " has no \"String Tables\" folder" + kWhatToGive);
}

}  // namespace

// Checks from the outside in, so the message names the outermost folder that is missing.
void RequireTablesFolder(const std::string& directory, const std::string& role)
{
    RequireFolder(directory, role);
    if (!IsFolder(directory + "/String Tables"))
        ThrowNoTables(directory, role);
}

// The project folder is checked before the lock is tried, so a mistyped path is reported as a
// missing folder and not as a lock failure. The lock ends on return; a caller that goes on to read
// files takes its own.
std::vector<CString> ProjectLanguages(const std::string& directory, LockWait wait, const std::string& role)
{
    RequireFolder(directory, role);
    const ProjectLock lock = LockForReading(TablesFolderOf(DefaultFilePath(CString(directory))), wait);
    std::vector<CString> languages;
    std::string why;
    if (!ListLanguages(CString(directory), languages, &why)) {
        // Looked at only after listing failed, to find out whether the folder is missing (Project)
        // or unreadable (ReadFailed).
        if (!IsFolder(directory + "/String Tables"))
            ThrowNoTables(directory, role);
        // A folder that is there but cannot be read holds languages we cannot see: that is no
        // project without languages.
        throw CliError(ExitCode::ReadFailed, "cannot read " +
                                                 Quoted(platform::fs::ResolvePathCase(directory + "/String Tables")) +
                                                 ": " + why);
    }
    return languages;
}

// The order matters: the value file's path depends on the chosen language, and the language must
// be one that ProjectLanguages found. Each read mode then returns from its own branch, the last
// three sharing the code at the end.
ProjectSide OpenProjectSide(const std::string& directory, const std::optional<std::string>& language, LockWait wait,
                            const std::string& role, SideRead read, const IdentifierFilter& keep)
{
    ProjectSide side;
    side.directory = directory;
    const auto languages = ProjectLanguages(directory, wait, role);
    side.language = ChooseLanguage(languages, language, Named(role, directory + "/String Tables"));
    side.defaultFile = DefaultFilePath(side.directory);
    side.valueFile = ValueFilePath(side.directory, side.language);
    // Held until the function returns, on every branch, so that the contents and stamps of both
    // files belong to one state of the project.
    const ProjectLock lock = LockForReading(TablesFolderOf(side.defaultFile), wait);
    if (read == SideRead::ChecksOnly) {
        ThrowUnlessPresent(side, role);
        return side;
    }
    if (read == SideRead::StampsOnly) {
        ThrowUnlessPresent(side, role);
        // Its first piece fails as the whole file would fail to open or read, and its stamp is
        // that of the version read; the rest is left to the run.
        platform::fs::FileContent content;
        std::string why;
        if (!platform::fs::ReadFileUntil(
                platform::fs::ResolvePathCase(side.defaultFile.str()), [](std::string_view) { return true; }, content,
                &why))
            ThrowUnreadable(side, why, content.outOfMemory);
        side.defaultStamp = content.stamp;
        // The value file is not opened in this mode, so its stamp is taken from the disk while the
        // lock is still held.
        side.valueStamp = platform::fs::StampOf(platform::fs::ResolvePathCase(side.valueFile.str()));
        return side;
    }
    if (read == SideRead::IdentifiersOnly) {
        ThrowUnlessPresent(side, role);
        std::string why;
        bool outOfMemory = false;
        // Streams the list from the file without filling defaultTable, and sets the default file's
        // stamp on the way.
        const bool listed = ForEachListedEntry(
            side.defaultFile,
            [&](std::string_view identifier) {
                // An empty filter keeps everything; it must be tested first, since calling an
                // empty std::function throws.
                if (!keep || keep(identifier))
                    side.identifiers.emplace_back(identifier);
            },
            &why, &side.defaultStamp, &outOfMemory);
        if (!listed)
            ThrowUnreadable(side, why, outOfMemory);
        side.valueStamp = platform::fs::StampOf(platform::fs::ResolvePathCase(side.valueFile.str()));
        return side;
    }
    // Only Everything reads the default file whole; ListAndTexts and ListOnly stop after its entry
    // list.
    OpenTable(side.defaultTable, side.defaultStamp, side.defaultFile, read != SideRead::Everything);
    if (read == SideRead::ListOnly)
        side.valueStamp = platform::fs::StampOf(platform::fs::ResolvePathCase(side.valueFile.str()));
    else
        OpenTable(side.valueTable, side.valueStamp, side.valueFile);
    // Here the check follows the opens, so a file that cannot be read is reported by OpenTable
    // with its own reason first.
    ThrowUnlessPresent(side, role);
    ForEachListedEntry(side.defaultTable, [&](std::string_view identifier) {
        if (!keep || keep(identifier))
            side.identifiers.emplace_back(identifier);
    });
    return side;
}

// A side's own language option goes before the shared one, and with neither the side takes its
// default. The braces evaluate left to right, so a fault in the source is reported before the
// target is looked at, and the source's lock is released before the target's is taken.
// `sourceKeep` filters the source alone; the target keeps all its identifiers.
SourceAndTarget OpenSourceAndTarget(const std::string& sourceDirectory, const std::string& targetDirectory,
                                    const std::optional<std::string>& bothLanguages,
                                    const std::optional<std::string>& sourceLanguage,
                                    const std::optional<std::string>& targetLanguage, LockWait wait, SideRead read,
                                    std::optional<SideRead> targetRead, const IdentifierFilter& sourceKeep)
{
    return {OpenProjectSide(sourceDirectory, sourceLanguage ? sourceLanguage : bothLanguages, wait, "source", read,
                            sourceKeep),
            OpenProjectSide(targetDirectory, targetLanguage ? targetLanguage : bothLanguages, wait, "target",
                            targetRead.value_or(read))};
}

bool ProjectSide::ChangedOnDisk() const
{
    return ChangedOnDisk(defaultFile) || ChangedOnDisk(valueFile);
}

// Compares the present stamp with the one stored at opening, so it needs a side whose stamps were
// set: ChecksOnly leaves them unset. Both spellings of a path are accepted because the table's own
// path may differ from the formed one.
bool ProjectSide::ChangedOnDisk(const CString& file) const
{
    using platform::fs::ResolvePathCase;
    using platform::fs::StampOf;
    if (file == defaultFile || file == defaultTable.path())
        return StampOf(ResolvePathCase(defaultFile.str())) != defaultStamp;
    if (file == valueFile || file == valueTable.path())
        return StampOf(ResolvePathCase(valueFile.str())) != valueStamp;
    return false;
}

// Shows names in the display form that NamesIdentifier also accepts, so a language copied from the
// message can be given back as an option.
std::string JoinedNames(const std::vector<CString>& names)
{
    std::string joined;
    for (const auto& name : names)
        joined += (joined.empty() ? "" : ", ") + platform::DisplayUtf8(name.view());
    return joined;
}

bool NamesIdentifier(const CString& listed, std::string_view given)
{
    // The display form is built and compared only for names that are not valid UTF-8, which could
    // not be typed as their raw bytes.
    return EqualsNoCase(listed.view(), given) ||
           (!platform::IsValidUtf8(listed.view()) && EqualsNoCase(platform::DisplayUtf8(listed.view()), given));
}

}  // namespace cli
