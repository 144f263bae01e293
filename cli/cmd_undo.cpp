// undo DIR [--dry-run]: the last copy into the project that is kept for undo, undone as one
// transaction (store/project_undo.h), and said: what each identifier had, which files went back.
#include <ostream>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/output_stream.h"
#include "cli/project_side.h"
#include "cli/report.h"
#include "cli/undo_report.h"
#include "platform/display_text.h"
#include "store/project_undo.h"
#include "store/string_tables.h"
#include "store/undo_words.h"

namespace cli {

using namespace store;

namespace {

// Control characters are escaped before the quotes go on, so a line break or escape sequence in a
// folder name cannot split the message or act on the terminal.
std::string Shown(const std::string& path)
{
    return "\"" + platform::EscapeControls(path) + "\"";
}

// "IDS_A appended as entry 7, IDS_B overwritten"
std::string EntriesText(const UndoRecord& record)
{
    std::string text;
    for (const UndoEntry& entry : record.entries) {
        // The separator goes in front of every entry but the first, so one entry stands alone and
        // an empty record gives an empty text.
        if (!text.empty())
            text += ", ";
        text += platform::EscapeControls(Display(CString(entry.identifier)));
        // The entry number is read just for an appended identifier; an overwritten one kept its
        // place in the list, so there is no new number to tell.
        text += entry.change == UndoChange::Appended ? " appended as entry " + std::to_string(entry.entryNumber)
                                                     : std::string(" overwritten");
    }
    return text;
}

// "Default.shl and 0009-English/value.shl put back; 000C-French/value.shl removed"
std::string FilesText(const UndoRecord& record, bool dryRun)
{
    // The same word goes into both clauses: a dry run with one file of each kind gives "A would be
    // put back; B would be removed", the real undo "A put back; B removed".
    const std::string would = dryRun ? " would be" : "";
    const std::string putBack = TablesWords(record, false);
    const std::string removed = TablesWords(record, true);
    std::string text = putBack.empty() ? "" : putBack + would + " put back";
    // An empty text from TablesWords means no file of that kind, and its clause is dropped; "; "
    // joins the two when both are there.
    if (!removed.empty())
        text += (text.empty() ? "" : "; ") + removed + would + " removed";
    return text;
}

void PrintJson(std::ostream& out, const UndoRecord& record, bool dryRun)
{
    Json entries = Json::array();
    for (const UndoEntry& entry : record.entries) {
        Json files = Json::array();
        // An entry names its files by index into record.files, with no bounds check here, so each
        // index must be below that list's size.
        for (const std::uint32_t index : entry.files)
            files.push_back(JsonText(record.files[index].table));
        const bool appended = entry.change == UndoChange::Appended;
        // "entry" is present for both kinds of change, null when overwritten, so a reader of the
        // document finds the same members in each element.
        entries.push_back({{"identifier", JsonText(entry.identifier)},
                           {"change", appended ? "appended" : "overwritten"},
                           {"entry", appended ? Json(entry.entryNumber) : Json(nullptr)},
                           {"files", std::move(files)}});
    }
    Json files = Json::array();
    for (const auto& file : record.files)
        files.push_back(
            {{"file", JsonText(file.table)}, {"action", file.kept == UndoKept::Created ? "remove" : "put back"}});
    out << JsonDocument({{"dryRun", dryRun},
                         {"undone", !dryRun},
                         {"copy", KeptCopyJson(record)},
                         {"entries", std::move(entries)},
                         {"files", std::move(files)}});
}

}  // namespace

ExitCode RunUndo(const Arguments& args, Console& console)
{
    const std::string& directory = args.operands.at(0);
    RequireTablesFolder(directory);
    const std::string tables = TablesFolderOf(DefaultFilePath(CString(directory)));
    UndoOptions options;
    options.dryRun = args.dryRun;
    UndoRecord record;
    std::string file;
    std::string why;
    // UndoLastCopy fills record, file and why, and the messages below are built from them. Done
    // alone leaves the switch; the other cases throw, so the report is printed for a finished undo
    // or dry run.
    switch (UndoLastCopy(tables, options, record, &file, &why)) {
    case UndoStatus::Done:
        break;
    case UndoStatus::Busy:
        // Must not return: there is no break, and control would run on into the next case and
        // report a busy project as nothing to undo.
        ThrowBusy(tables);
    case UndoStatus::Nothing:
        throw CliError(ExitCode::NothingToUndo, why);
    case UndoStatus::Changed:
        throw CliError(ExitCode::UndoRefused,
                       "cannot undo " + TheCopy(record) + ": " + Shown(file) + ": " + why + "; nothing was written");
    case UndoStatus::Unreadable:
        throw CliError(ExitCode::ReadFailed, "cannot undo the last copy into " + Shown(tables) + ": " + why);
    case UndoStatus::WriteFailed:
        throw CliError(ExitCode::WriteFailed,
                       "cannot undo " + TheCopy(record) + ": " + Shown(file) + ": " + why + "; nothing was written");
    case UndoStatus::NotCompleted:
        // Kept apart from WriteFailed, with its own exit status, because some files may already be
        // back: the message may not claim that nothing was written.
        throw CliError(ExitCode::WriteNotUndone, "the undo of " + TheCopy(record) + " stopped midway: " + why +
                                                     "; the next command that opens the project puts the rest back");
    }
    if (args.json) {
        PrintJson(console.out, record, args.dryRun);
    } else {
        console.out << (args.dryRun ? "Dry run, nothing written: would undo " : "undid ") << TheCopy(record) << ": "
                    << EntriesText(record) << "; " << FilesText(record, args.dryRun) << '\n';
    }
    // Runs after the report, when the files are already back, so a failed write to the output is
    // reported with words that keep it from being taken for a failed undo.
    RequireOutputWritten(console.out, args.dryRun ? "nothing was written (dry run)"
                                                  : "the undo itself was done: the files are back");
    return ExitCode::Ok;
}

}  // namespace cli
