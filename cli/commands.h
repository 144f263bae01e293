// The commands of vellomar-cli. Each prints its result on the console's output and returns
// the exit status; a failure is thrown as CliError before anything is written.
#pragma once

#include "cli/arguments.h"
#include "cli/console.h"
#include "cli/exit_codes.h"

namespace cli {

ExitCode RunLanguages(const Arguments& args, Console& console);
ExitCode RunList(const Arguments& args, Console& console);
ExitCode RunShow(const Arguments& args, Console& console);
// diff and copy, in the chosen language or with --all-languages in every language folder both
// projects have.
ExitCode RunDiff(const Arguments& args, Console& console);
ExitCode RunCopy(const Arguments& args, Console& console);
// One language's texts (or every language's) as an XLIFF, PO or CSV file for translators.
ExitCode RunExport(const Arguments& args, Console& console);
// Translations from such files back into the project's value.shl files, as one transaction.
ExitCode RunImport(const Arguments& args, Console& console);
// Findings when it found something wrong, Ok when it found nothing.
ExitCode RunCheck(const Arguments& args, Console& console);
// The project's journal shown, or with --discard removed (see cmd_journal.cpp).
ExitCode RunJournal(const Arguments& args, Console& console);
// The last copy kept for undo undone (see cmd_undo.cpp); the copies kept, or with --clear removed.
ExitCode RunUndo(const Arguments& args, Console& console);
ExitCode RunHistory(const Arguments& args, Console& console);

// The whole program: parses `words` (without the program name), runs the command, reports a
// failure as one line on the error stream.
int RunCommandLine(const std::vector<std::string>& words, Console& console);

}  // namespace cli
