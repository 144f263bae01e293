// history DIR [--clear]: the copies into the project kept for undo, newest first, each with when,
// by what and from what it was made, its languages and counts, and whether it can still be
// undone; with --clear they are removed.
#include <ostream>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/undo_report.h"
#include "platform/display_text.h"
#include "store/project_undo.h"
#include "store/string_tables.h"
#include "store/undo_folder.h"
#include "store/undo_words.h"

namespace cli {

using namespace store;

namespace {

// Shows or clears the undo copies of one project's string tables folder. RunHistory checks the
// folder, derives the tables path and then either hands over to Clear or reads an UndoHistory,
// which goes out through PrintJson or as one line a copy with a summary. The text output relies on
// the history's order, as index 0 is taken for the newest copy. A busy or failed store ends the
// run with an exception before any result is printed.
std::string Shown(const std::string& path)
{
    return "\"" + platform::EscapeControls(path) + "\"";
}

// The separator goes in front of a word once the text holds something, so "en" and "de" give "en,
// de", and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const auto& word : words)
        text += (text.empty() ? "" : ", ") + platform::EscapeControls(word);
    return text;
}

// Copies are undone from the newest back, so an undoable older copy is told to wait. For the
// others the file comes before the reason, and only when one is named.
std::string State(const KeptCopy& copy, bool newest)
{
    if (copy.undoable)
        return newest ? "can be undone" : "can be undone once the newer are";
    return "cannot be undone: " + (copy.file.empty() ? "" : Shown(copy.file) + ": ") + copy.why;
}

// The removed count is filled in even when clearing fails partway, and the error message reports
// it, so the user learns that some copies may already be gone.
ExitCode Clear(const std::string& tables, bool json, Console& console)
{
    std::size_t removed = 0;
    std::string why;
    switch (ClearUndoHistory(tables, removed, &why)) {
    case ProjectAccess::Ready:
        break;
    case ProjectAccess::Busy:
        // There is no break here: the case relies on ThrowBusy not returning, or control would run
        // on into the failure message.
        ThrowBusy(tables);
    case ProjectAccess::Failed:
        throw CliError(ExitCode::WriteFailed, "cannot remove the copies kept for undo in " + Shown(tables) + ": " +
                                                  why + " (" + std::to_string(removed) + " removed)");
    }
    if (json)
        console.out << JsonDocument({{"folder", JsonText(tables)}, {"removed", removed}});
    else
        console.out << "Removed " << removed << (removed == 1 ? " copy" : " copies") << " kept for undo from "
                    << Shown(tables) << "; nothing is left to undo.\n";
    return ExitCode::Ok;
}

void PrintJson(std::ostream& out, const std::string& tables, const UndoHistory& history)
{
    Json copies = Json::array();
    for (const KeptCopy& copy : history.copies) {
        Json item = KeptCopyJson(copy.record);
        Json files = Json::array();
        for (const auto& file : copy.record.files)
            files.push_back(JsonText(file.table));
        item["files"] = std::move(files);
        item["keptBytes"] = copy.keptBytes;
        item["undoable"] = copy.undoable;
        // An absent file is written as null, not as an empty string; "why" below is likewise null
        // for a copy that can be undone.
        item["file"] = copy.file.empty() ? Json(nullptr) : JsonText(copy.file);
        item["why"] = copy.undoable ? Json(nullptr) : JsonText(copy.why);
        copies.push_back(std::move(item));
    }
    Json notOurs = Json::array();
    for (const auto& words : history.notOurs)
        notOurs.push_back(JsonText(words));
    out << JsonDocument({{"folder", JsonText(tables)},
                         {"copies", std::move(copies)},
                         {"notOurs", std::move(notOurs)},
                         {"limits", {{"copies", CurrentUndoLimits().copies}, {"bytes", CurrentUndoLimits().bytes}}}});
}

}  // namespace

ExitCode RunHistory(const Arguments& args, Console& console)
{
    const std::string& directory = args.operands.at(0);
    RequireTablesFolder(directory);
    const std::string tables = TablesFolderOf(DefaultFilePath(CString(directory)));
    // Clearing branches off before the history is read, so --clear does not depend on
    // ReadUndoHistory succeeding.
    if (args.clear)
        return Clear(tables, args.json, console);
    UndoHistory history;
    std::string why;
    switch (ReadUndoHistory(tables, history, &why)) {
    case ProjectAccess::Ready:
        break;
    case ProjectAccess::Busy:
        ThrowBusy(tables);
    case ProjectAccess::Failed:
        throw CliError(ExitCode::ReadFailed, "cannot read the copies kept for undo in " + Shown(tables) + ": " + why);
    }
    // JSON is handled before the empty check below, so a project without copies still yields a
    // full document, with an empty "copies" array and the limits.
    if (args.json) {
        PrintJson(console.out, tables, history);
        return ExitCode::Ok;
    }
    if (history.copies.empty()) {
        console.out << "No copy is kept for undo in " << Shown(tables) << ".\n";
        return ExitCode::Ok;
    }
    // Sums keptBytes over the copies for the summary line, in 64 bits because it adds up file
    // sizes.
    std::uint64_t kept = 0;
    for (std::size_t i = 0; i < history.copies.size(); ++i) {
        const KeptCopy& copy = history.copies[i];
        const UndoRecord& record = copy.record;
        kept += copy.keptBytes;
        console.out << record.number << "  " << MadeAt(record.when) << "  " << platform::EscapeControls(record.program)
                    << "  from " << SourceWords(record.source) << "  " << Joined(record.languages) << "  "
                    << record.appended << " appended, " << record.overwritten << " overwritten  " << State(copy, i == 0)
                    << '\n';
    }
    const std::size_t count = history.copies.size();
    console.out << count << (count == 1 ? " copy" : " copies") << " kept for undo in " << Shown(history.folder) << " ("
                << platform::ByteSizeText(kept) << " of the files they replaced; the last "
                << CurrentUndoLimits().copies << " copies are kept, and no more than "
                << platform::ByteSizeText(CurrentUndoLimits().bytes) << ")\n";
    return ExitCode::Ok;
}

}  // namespace cli
