// What --help, "COMMAND --help", "help [COMMAND]" and --version print, laid out from the command
// table within 80 columns.
#pragma once

#include <string>

#include "cli/arguments.h"

namespace cli {

// The overview: the commands with their operands, the words the synopses use, the options every
// command takes, the exit statuses, and where to report bugs.
std::string HelpText();
// One command's synopsis, description, options, the words its synopsis uses, and examples.
std::string CommandHelpText(Command command);
std::string VersionText();

// The last lines of every help: where to report bugs, and the home page.
std::string BugReportLines();

}  // namespace cli
