// The program from its words to its exit status: parse, dispatch, and one line for a failure.
#include <exception>
#include <ostream>

#include "cli/cli_error.h"
#include "cli/cmd_complete.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "cli/output_stream.h"
#include "platform/display_text.h"
#include "store/project_host.h"

using namespace store;

namespace cli {

namespace {

ExitCode Dispatch(const Arguments& args, Console& console)
{
    switch (args.command) {
    case Command::Languages:
        return RunLanguages(args, console);
    case Command::List:
        return RunList(args, console);
    case Command::Show:
        return RunShow(args, console);
    case Command::Diff:
        return RunDiff(args, console);
    case Command::Copy:
        return RunCopy(args, console);
    case Command::Check:
        return RunCheck(args, console);
    case Command::Journal:
        return RunJournal(args, console);
    case Command::Export:
        return RunExport(args, console);
    case Command::Import:
        return RunImport(args, console);
    case Command::Undo:
        return RunUndo(args, console);
    case Command::History:
        return RunHistory(args, console);
    }
    return ExitCode::Internal;
}

// For the run: what the store asks (may a write go through links out of the project: only with
// --follow-links) and tells (a warning on the error stream), put back as it was afterwards.
class StoreHost {
public:
    StoreHost(const Arguments& args, Console& console)
    {
        SetOutsideLinksQuestion([follow = args.followLinks](const std::vector<OutsideLink>&) { return follow; });
        SetNoticeSink([&console](const std::string& notice) {
            console.err << "vellomar-cli: warning: " << platform::EscapeControls(notice) << '\n';
        });
    }
    ~StoreHost()
    {
        SetOutsideLinksQuestion({});
        SetNoticeSink({});
    }
    StoreHost(const StoreHost&) = delete;
    StoreHost& operator=(const StoreHost&) = delete;
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& words, Console& console)
{
    try {
        // The shell completions' helper, before the command line is parsed: its words are what
        // the user typed so far, which need not make a command line (a prefix "--help" included).
        if (!words.empty() && words.front() == kCompleteCommand) {
            const ExitCode code = RunComplete({words.begin() + 1, words.end()}, console);
            RequireOutputWritten(console.out, {});
            return ToInt(code);
        }
        const ParsedCommandLine parsed = ParseCommandLine(words);
        ExitCode code = ExitCode::Ok;
        switch (parsed.request) {
        case Request::Help:
            console.out << HelpText();
            break;
        case Request::Version:
            console.out << VersionText();
            break;
        case Request::Run: {
            const StoreHost host(parsed.arguments, console);
            // A command that writes files checks its own output, to say what it wrote.
            code = Dispatch(parsed.arguments, console);
            break;
        }
        }
        RequireOutputWritten(console.out, {});
        return ToInt(code);
    } catch (const CliError& error) {
        // Names and paths from a project's files may hold line breaks or escape sequences: the
        // message stays one line and acts on no terminal.
        console.err << "vellomar-cli: " << platform::EscapeControls(error.what()) << '\n';
        return ToInt(error.code());
    } catch (const std::exception& error) {
        console.err << "vellomar-cli: internal error: " << platform::EscapeControls(error.what()) << '\n';
        return ToInt(ExitCode::Internal);
    }
}

}  // namespace cli
