// help [COMMAND]: the overview, or one command's help, as --help prints them.
#include <ostream>

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/did_you_mean.h"
#include "cli/help.h"
#include "cli/quoted.h"

namespace cli {

// Looks the first operand up among the known commands and prints that command's help, or the
// general help when there is no operand. A name that is not found ends in a usage error instead of
// output.
ExitCode RunHelp(const Arguments& args, Console& console)
{
    if (args.operands.empty()) {
        console.out << HelpText();
        return ExitCode::Ok;
    }
    const std::string& name = args.operands.front();
    const CommandInfo* command = FindCommand(name);
    if (!command) {
        // The result is appended straight to the message, so it must bring its own separator, as
        // the fallback does with "; ".
        const std::string nearest = DidYouMean(NearestWords(name, CommandNames()));
        throw CliError(ExitCode::Usage,
                       "no command " + Quoted(name) + " to help with" +
                           (nearest.empty() ? "; run \"vellomar-cli --help\" for the commands" : nearest));
    }
    console.out << CommandHelpText(command->command);
    return ExitCode::Ok;
}

}  // namespace cli
