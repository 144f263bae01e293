// journal DIR [--discard]: the journal an interrupted copy left in the project, shown without
// doing anything of it (its direction, each record, whether it is ours and can be completed), and
// with --discard removed when it is foreign, damaged or cannot be completed.
#include <ostream>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "platform/display_text.h"
#include "store/journal_recovery.h"
#include "store/journal_survey.h"
#include "store/project_transaction.h"
#include "store/string_tables.h"

using namespace store;

namespace cli {

namespace {

// Surveys the journal in a project's string tables folder under a lock and prints what it finds.
// For a journal of ours, AssessJournal supplies a state per record, which the small functions here
// turn into words; a foreign, damaged or unreadable one is shown without states, as far as it was
// decoded. Without --discard the run ends after printing. With it, control leaves the switch for
// the one DiscardJournal call at the end, except for a journal of ours that can be completed,
// which is refused.
const char* TargetState(const RecordState& state)
{
    if (state.targetNew)
        return "the new version";
    if (state.targetAsBefore)
        return "as before the copy";
    return "changed since";
}

// The order of the tests matters: a file that is ours is also there, so testing tempThere first
// would report it as a stranger's.
const char* TempState(const RecordState& state)
{
    if (state.tempOurs)
        return "there, as the copy wrote it";
    if (state.tempThere)
        return "not the one the copy wrote";
    return "gone";
}

// An empty backup path is decided first, since the state's flags say nothing useful when no
// original was kept. Either flag alone is enough for "there, as kept".
const char* BackupState(const JournalEntry& entry, const RecordState& state)
{
    if (entry.backup.empty())
        return "none: the copy created the file";
    if (state.backupOurs || state.backupIsTarget)
        return "there, as kept";
    return "gone or changed";
}

// Each record of the journal; with `states`, what each of its files is now.
void PrintRecords(std::ostream& out, const Journal& journal, const std::vector<RecordState>* states)
{
    // The states are matched to the entries by position and without a bounds check, so a non-null
    // vector must hold at least one state for each entry.
    for (size_t i = 0; i < journal.entries.size(); ++i) {
        const JournalEntry& entry = journal.entries[i];
        const RecordState* state = states ? &(*states)[i] : nullptr;
        out << "  record " << i + 1 << ": " << Quoted(entry.table()) << '\n';
        if (!entry.name.empty())
            out << "    through a link to " << Quoted(entry.target) << '\n';
        out << "    file:          " << Quoted(entry.target)
            << (state ? std::string(" (") + TargetState(*state) + ")" : "") << '\n';
        out << "    new file:      " << Quoted(entry.temp) << (state ? std::string(" (") + TempState(*state) + ")" : "")
            << '\n';
        // Left out only when there is neither a backup nor a state. With a state and no backup the
        // line reads "none (none: the copy created the file)".
        if (!entry.backup.empty() || state)
            out << "    kept original: " << (entry.backup.empty() ? "none" : Quoted(entry.backup))
                << (state ? std::string(" (") + BackupState(entry, *state) + ")" : "") << '\n';
        if (state && !state->problem.empty())
            out << "    cannot be carried out: " << platform::EscapeControls(state->problem) << '\n';
    }
}

// The journal's step in the undo folder, when it has one.
void PrintUndoStep(std::ostream& out, const Journal& journal)
{
    // Record 3, for example, is shown as ".vellomar-undo/3" in quotes. A journal of any other kind
    // than the two below prints nothing.
    const std::string copy = "\".vellomar-undo/" + std::to_string(journal.undo.record) + "\"";
    if (journal.undo.kind == JournalUndo::Kind::Keep)
        out << "  the files it replaces are kept for undo as " << copy << '\n';
    else if (journal.undo.kind == JournalUndo::Kind::Undoes)
        out << "  it undoes the copy kept as " << copy << '\n';
}

std::string Direction(const Journal& journal)
{
    return journal.direction == JournalDirection::Forward ? "going forward (its new files are renamed into place)"
                                                          : "going back (the originals are put back)";
}

}  // namespace

ExitCode RunJournal(const Arguments& args, Console& console)
{
    const std::string& directory = args.operands.at(0);
    RequireTablesFolder(directory);
    const std::string tables = TablesFolderOf(DefaultFilePath(CString(directory)));
    // Declared at function level so that the lock is held until the return, over the survey, the
    // assessment and the removal alike.
    ProjectLock lock;
    // Looking needs only a shared lock; removing the journal needs the exclusive one.
    const auto mode = args.discard ? platform::fs::LockMode::Exclusive : platform::fs::LockMode::Shared;
    // An ordinary opening of the project would complete the journal first, and there would be
    // nothing left to show or discard.
    if (lock.OpenWithoutRecovery(tables, mode, LockWaitOf(args)) == ProjectAccess::Busy)
        ThrowBusy(tables);
    JournalSurvey survey = SurveyJournal(tables);
    // Messages fall back to the folder when the survey gives no path for the journal.
    const std::string named = survey.journalPath.empty() ? tables : survey.journalPath;
    const FoundJournal& found = survey.found;
    if (found.kind == FoundJournal::Kind::None) {
        console.out << "No journal in " << Quoted(tables) << ": no interrupted copy to complete.\n";
        return ExitCode::Ok;
    }
    // A journal of ours is counted even with no entries; any other only when some entries could be
    // read from it. One entry gives ", 1 record", two give ", 2 records", and an undecoded journal
    // adds nothing to the sentence.
    const bool decoded = found.kind == FoundJournal::Kind::Ours || !found.journal.entries.empty();
    const std::string counted = decoded ? ", " + std::to_string(found.journal.entries.size()) + " record" +
                                              (found.journal.entries.size() == 1 ? "" : "s")
                                        : "";
    switch (found.kind) {
    // Already returned above; the case keeps the switch complete over the kinds.
    case FoundJournal::Kind::None:
        break;
    case FoundJournal::Kind::Ours: {
        JournalAssessment assessment;
        std::string why;
        if (!AssessJournal(survey.place, found.journal, assessment, &why))
            throw CliError(ExitCode::ReadFailed,
                           "cannot look at the files of " + Quoted(named) + ": " + platform::EscapeControls(why));
        // An empty problem text is what marks the journal as one that can be completed.
        const bool completable = assessment.problem.empty();
        console.out << "Journal " << Quoted(named) << ": an interrupted copy " << Direction(found.journal) << counted
                    << "; ours, and "
                    << (completable ? "it can be completed: the next command that opens the project completes it"
                                    : "it cannot be completed")
                    << ".\n";
        PrintRecords(console.out, found.journal, &assessment.records);
        PrintUndoStep(console.out, found.journal);
        if (!args.discard)
            return ExitCode::Ok;
        // Refused after the report is printed, so the user still sees the records. Discarding here
        // would throw away a copy that can still be finished.
        if (completable)
            throw CliError(ExitCode::Usage, "the journal " + Quoted(named) +
                                                " is ours and can be completed (any command that opens the "
                                                "project completes it); it was not removed");
        // Reached only with --discard and a journal of ours that cannot be completed.
        break;
    }
    case FoundJournal::Kind::Foreign:
    case FoundJournal::Kind::Damaged:
    case FoundJournal::Kind::Unreadable: {
        const char* what = found.kind == FoundJournal::Kind::Foreign   ? "is not one of ours"
                           : found.kind == FoundJournal::Kind::Damaged ? "is damaged"
                                                                       : "cannot be read";
        console.out << "Journal " << Quoted(named) << " " << what << " (" << platform::EscapeControls(found.why) << ")"
                    << counted << "; nothing of it is done" << (args.discard ? "" : "; --discard removes it") << ".\n";
        if (decoded) {
            console.out << "  " << Direction(found.journal) << ", naming:\n";
            // No states are passed: only a journal of ours is assessed against the files on disk.
            PrintRecords(console.out, found.journal, nullptr);
        }
        if (!args.discard)
            return ExitCode::Ok;
        break;
    }
    }
    std::string why;
    // Takes the survey made above under the same exclusive lock, so what is removed is what was
    // just shown.
    if (!DiscardJournal(survey, &why))
        throw CliError(ExitCode::WriteFailed, "cannot remove " + Quoted(named) + ": " + why);
    console.out << "Removed " << Quoted(named)
                << "; temporary files left in the string tables are removed by the next command that opens the "
                   "project.\n";
    return ExitCode::Ok;
}

}  // namespace cli
