/*
 * Turns the words of a command line into a request for help or version, or into a command with
 * checked arguments. The work goes in passes that must keep their order: the words are split into
 * operands and options, the first operand picks the command, the options are stored if they apply
 * to it, and then the operand count and the combinations are checked. Two constant tables, of
 * commands and of options, drive the passes. Each mistake found ends parsing at once with a
 * CliError for wrong usage.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/cli_error.h"
#include "cli/quoted.h"
#include "exchange/exchange_unit.h"
#include "exchange/project_export.h"

namespace cli {

namespace {

struct CommandDef {
    std::string_view name;
    Command command;
    // The least number of operands after the command name, and the exact number when
    // takesIdentifiers is false.
    std::size_t folders;
    // Whether operands may follow the folders; for import these are the translation files.
    bool takesIdentifiers;
};

// A new row also has to be named in the message of FindCommand, which spells the commands out by
// hand.
constexpr std::array kCommands{
    CommandDef{"languages", Command::Languages, 1, false},
    CommandDef{"list", Command::List, 1, false},
    CommandDef{"show", Command::Show, 1, true},
    CommandDef{"diff", Command::Diff, 2, true},
    CommandDef{"copy", Command::Copy, 2, true},
    CommandDef{"check", Command::Check, 1, false},
    CommandDef{"journal", Command::Journal, 1, false},
    CommandDef{"export", Command::Export, 1, true},
    CommandDef{"import", Command::Import, 1, true},
    CommandDef{"undo", Command::Undo, 1, false},
    CommandDef{"history", Command::History, 1, false},
};

// Gives each command its own bit, so that a set of commands is one number: an enum value of 3
// gives 8. The values must stay below the bit width of unsigned.
constexpr unsigned Bit(Command command)
{
    return 1u << static_cast<unsigned>(command);
}
// The commands over string tables, each of which takes --json; journal is about the journal alone.
constexpr unsigned kAnyCommand = Bit(Command::Languages) | Bit(Command::List) | Bit(Command::Show) |
                                 Bit(Command::Diff) | Bit(Command::Copy) | Bit(Command::Check);
constexpr unsigned kUndoCommands = Bit(Command::Undo) | Bit(Command::History);
// Export is left out, so an option meant for it as well has to add its bit, as --wait does.
constexpr unsigned kEveryCommand = kAnyCommand | Bit(Command::Journal) | Bit(Command::Import) | kUndoCommands;
// The commands that write a project's string tables.
constexpr unsigned kWriting = Bit(Command::Copy) | Bit(Command::Import);
constexpr unsigned kTwoSides = Bit(Command::Diff) | Bit(Command::Copy);

// Exactly one of `flag` and `value` is set: the option is a switch or takes a value.
struct OptionDef {
    // The name as typed, dashes included; two names may share one member, as -o and --output do.
    std::string_view name;
    unsigned commands;
    bool Arguments::*flag;
    std::optional<std::string> Arguments::*value;
};

const std::array kOptions{
    OptionDef{"--language", (kAnyCommand & ~Bit(Command::Languages)) | Bit(Command::Export) | Bit(Command::Import),
              nullptr, &Arguments::language},
    OptionDef{"--source-language", kTwoSides, nullptr, &Arguments::sourceLanguage},
    OptionDef{"--target-language", kTwoSides, nullptr, &Arguments::targetLanguage},
    OptionDef{"--mode", kWriting, nullptr, &Arguments::mode},
    OptionDef{"--ids-from", Bit(Command::Copy) | Bit(Command::Export), nullptr, &Arguments::idsFrom},
    OptionDef{"--format", Bit(Command::Export), nullptr, &Arguments::format},
    OptionDef{"--reference", Bit(Command::Check) | Bit(Command::Export) | Bit(Command::Import), nullptr,
              &Arguments::reference},
    OptionDef{"--only", Bit(Command::Check) | Bit(Command::Export), nullptr, &Arguments::only},
    OptionDef{"--ignore", Bit(Command::Check), nullptr, &Arguments::ignore},
    OptionDef{"--with", Bit(Command::Check), nullptr, &Arguments::with},
    OptionDef{"--ignore-from", Bit(Command::Check), nullptr, &Arguments::ignoreFrom},
    OptionDef{"-o", Bit(Command::Export), nullptr, &Arguments::output},
    OptionDef{"--output", Bit(Command::Export), nullptr, &Arguments::output},
    OptionDef{"--bom", Bit(Command::Export), &Arguments::bom, nullptr},
    OptionDef{"--dry-run", kWriting | Bit(Command::Undo), &Arguments::dryRun, nullptr},
    OptionDef{"--no-undo", kWriting, &Arguments::noUndo, nullptr},
    OptionDef{"--yes", Bit(Command::Copy), &Arguments::yes, nullptr},
    OptionDef{"--all", Bit(Command::Copy), &Arguments::all, nullptr},
    OptionDef{"--all-languages", kTwoSides | Bit(Command::Export), &Arguments::allLanguages, nullptr},
    OptionDef{"--json", kAnyCommand | Bit(Command::Import) | kUndoCommands, &Arguments::json, nullptr},
    OptionDef{"--wait", kEveryCommand | Bit(Command::Export), nullptr, &Arguments::wait},
    OptionDef{"--discard", Bit(Command::Journal), &Arguments::discard, nullptr},
    OptionDef{"--clear", Bit(Command::History), &Arguments::clear, nullptr},
    OptionDef{"--follow-links", kEveryCommand, &Arguments::followLinks, nullptr},
};

constexpr std::array<std::string_view, 3> kModes{"skip", "overwrite", "ask"};

// Brings its own semicolon, so the message before it ends without punctuation.
const std::string kSeeHelp = "; run \"vellomar-cli --help\" for usage";

// Being noreturn lets callers go on as if the check had passed, and lets FindCommand end without a
// return.
[[noreturn]] void UsageError(const std::string& message)
{
    throw CliError(ExitCode::Usage, message);
}

// `def` points into kOptions, which outlives every parse; `value` stays empty for a switch.
struct GivenOption {
    const OptionDef* def;
    std::string value;
};

// Names must match in full: "--lang" does not find "--language".
const OptionDef* FindOption(std::string_view name)
{
    for (const auto& option : kOptions)
        if (option.name == name)
            return &option;
    return nullptr;
}

const CommandDef& FindCommand(const std::string& name)
{
    for (const auto& command : kCommands)
        if (command.name == name)
            return command;
    UsageError(
        "unknown command " + Quoted(name) +
        "; the commands are languages, list, show, diff, copy, check, journal, export, import, undo and history" +
        kSeeHelp);
}

// Runs before anything is checked, so --help works even beside a wrong command or option. It knows
// nothing of option values: in "--format --help" the second word still asks for help. The first
// such word wins, and words after "--" are not looked at.
std::optional<Request> InformationRequest(const std::vector<std::string>& words)
{
    for (const auto& word : words) {
        if (word == "--")
            break;
        if (word == "--help" || word == "-h")
            return Request::Help;
        if (word == "--version")
            return Request::Version;
    }
    return std::nullopt;
}

// A lone "-" is an operand, while "--" does count as an option, which is why Scan handles it
// separately.
bool LooksLikeOption(const std::string& word)
{
    return word.size() > 1 && word[0] == '-';
}

// Splits the words into operands and options, before the command is known.
void Scan(const std::vector<std::string>& words, std::vector<std::string>& operands, std::vector<GivenOption>& options)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || !LooksLikeOption(word)) {
            operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        // For "--mode=ask" the sign is at 6, giving the name "--mode" and the value "ask". With no
        // sign, npos makes substr take the whole word. Further signs belong to the value, and
        // "--mode=" gives an empty one.
        const std::string name = word.substr(0, equals);
        const OptionDef* def = FindOption(name);
        if (!def)
            UsageError("unknown option " + Quoted(name) + kSeeHelp);
        GivenOption given{def, {}};
        if (def->flag) {
            if (equals != std::string::npos)
                UsageError("option " + Quoted(name) + " takes no value" + kSeeHelp);
        } else if (equals != std::string::npos) {
            given.value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken whatever it looks like, so "--ids-from -" gets "-", and
            // "--mode --json" gets "--json", which the mode check later refuses. Advancing i keeps
            // it from being scanned again.
            given.value = words[++i];
        } else {
            UsageError("option " + Quoted(name) + " needs a value" + kSeeHelp);
        }
        options.push_back(std::move(given));
    }
}

// Stores the options in `args` through their member pointers, once each is known to apply to the
// command and to be given once.
void Apply(const CommandDef& command, const std::vector<GivenOption>& options, Arguments& args)
{
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionDef& def = *options[i].def;
        if (!(def.commands & Bit(command.command)))
            UsageError("option " + Quoted(def.name) + " does not apply to " + Quoted(command.name) + kSeeHelp);
        // Compares the members rather than the names, so "-o a --output b" counts as given twice.
        // The null tests are needed: --mode and --format both have a null flag and would otherwise
        // look like the same option.
        for (std::size_t j = 0; j < i; ++j)
            if ((def.flag && options[j].def->flag == def.flag) || (def.value && options[j].def->value == def.value))
                UsageError("option " + Quoted(def.name) + " is given twice; give it once");
        if (def.flag)
            args.*def.flag = true;
        else
            args.*def.value = options[i].value;
    }
}

void CheckOperands(const CommandDef& command, const Arguments& args)
{
    const std::size_t count = args.operands.size();
    if (count < command.folders)
        UsageError(Quoted(command.name) +
                   (command.folders == 1 ? " needs a project folder" : " needs SOURCE and TARGET project folders") +
                   kSeeHelp);
    // The wording "takes one folder" holds because each command without further operands has a
    // folder count of 1. The index is in range, as count is greater than it.
    if (!command.takesIdentifiers && count > command.folders)
        UsageError(Quoted(command.name) + " takes one folder; " + Quoted(args.operands[command.folders]) +
                   " is one too many" + kSeeHelp);
    // Copy with folders alone passes here, because --all or --ids-from may name its entries;
    // CheckCombinations decides that.
    if (command.command == Command::Show && count == command.folders)
        UsageError("\"show\" needs at least one identifier after the folder" + kSeeHelp);
    if (command.command == Command::Import && count == command.folders)
        UsageError("\"import\" needs the translation files to import after the folder" + kSeeHelp);
}

// The format is checked first because the --bom test reads it without looking whether it is set.
void CheckExport(const Arguments& args)
{
    if (!args.format)
        UsageError("\"export\" needs --format xliff, po or csv" + kSeeHelp);
    if (!exchange::FormatNamed(*args.format))
        UsageError("unknown format " + Quoted(*args.format) + "; use xliff, po or csv");
    if (args.only && !exchange::ExportOnlyNamed(*args.only))
        UsageError("unknown --only " + Quoted(*args.only) + "; use missing, changed or all");
    if (args.bom && *args.format != "csv")
        UsageError("--bom is for --format csv alone");
    if (args.allLanguages && args.language)
        UsageError("--all-languages exports every language but the reference; give it without --language");
    // Past this test exactly one of --language and --all-languages is given.
    if (!args.allLanguages && !args.language)
        UsageError("\"export\" needs the language to export: --language L, or --all-languages -o DIR");
    if (args.allLanguages && !args.output)
        UsageError("--all-languages writes one file per language: give the folder for them with -o DIR");
    // Giving neither is accepted.
    if (args.idsFrom && args.operands.size() > FolderCount(Command::Export))
        UsageError("name identifiers, or give --ids-from FILE: not both");
}

// The longest --wait: a day, far past any wait for a person, short of any overflow.
constexpr long long kLongestWaitSeconds = 24 * 60 * 60;

// "5", "0", "0.25": whole seconds with a fraction, to the millisecond (further digits are cut);
// nullopt for anything else, a sign or an exponent included.
std::optional<std::chrono::milliseconds> SecondsIn(const std::string& text)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = std::string_view(text).substr(0, point);
    const std::string_view fraction =
        point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
    // True for an empty part as well, so ".5" and "5." pass; the test below refuses text with both
    // parts empty.
    const auto digitsOnly = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Five digits are enough for 86400 and keep the sums far from overflow. Leading zeros count,
    // so "000005" is refused.
    if ((whole.empty() && fraction.empty()) || !digitsOnly(whole) || !digitsOnly(fraction) || whole.size() > 5)
        return std::nullopt;
    long long milliseconds = 0;
    for (const char c : whole)
        milliseconds = milliseconds * 10 + (c - '0');
    milliseconds *= 1000;
    long long scale = 100;
    // Each digit is worth a tenth of the one before: "0.25" gives 2 * 100 + 5 * 10 = 250
    // milliseconds.
    for (std::size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
        milliseconds += (fraction[i] - '0') * scale;
    // "86400.5" is 86,400,500 and is refused, while "86400.0009" is cut to exactly a day and
    // passes.
    if (milliseconds > kLongestWaitSeconds * 1000)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

void CheckCombinations(Arguments& args)
{
    // Comes before the early return for export, which takes --wait too. Without the option
    // lockWait is not set here.
    if (args.wait) {
        args.lockWait = SecondsIn(*args.wait);
        if (!args.lockWait)
            UsageError("--wait takes the seconds to wait for a project another copy is changing, from 0 to " +
                       std::to_string(kLongestWaitSeconds) + " (such as 5 or 0.5); " + Quoted(*args.wait) +
                       " is no such number");
    }
    // Export has its own rules for languages and identifiers, so the ones below are passed over.
    if (args.command == Command::Export) {
        CheckExport(args);
        return;
    }
    if (args.language && (args.sourceLanguage || args.targetLanguage))
        UsageError("give --language, or --source-language and --target-language, not both");
    if (args.allLanguages && (args.language || args.sourceLanguage || args.targetLanguage))
        UsageError("--all-languages takes every language both projects have; give it without --language, "
                   "--source-language or --target-language");
    if (args.mode) {
        bool known = false;
        for (const auto mode : kModes)
            known = known || *args.mode == mode;
        if (!known)
            UsageError("unknown mode " + Quoted(*args.mode) + "; use skip, overwrite or ask");
    }
    if (args.command != Command::Copy)
        return;
    const bool named = args.operands.size() > FolderCount(Command::Copy);
    // Counts the ways used to pick entries: "copy A B ID --all" has three operands, more than two
    // folders, so named and all make 2, and it is refused.
    const int ways = int{named} + int{args.all} + int{args.idsFrom.has_value()};
    if (ways == 0)
        UsageError("\"copy\" needs the identifiers to copy: name them, or give --all or --ids-from FILE");
    if (ways > 1)
        UsageError("name identifiers, or give --all, or --ids-from FILE: only one of the three");
    // An option not given compares unequal to the text, so both must really be present.
    if (args.idsFrom == "-" && args.mode == "ask")
        UsageError("--mode ask reads its answers from standard input, so --ids-from cannot read "
                   "it too; give the identifiers in a file");
}

}  // namespace

// Also tells whether identifiers were named, by comparing it with the operand count. A command
// without a row gives 0.
std::size_t FolderCount(Command command)
{
    for (const auto& def : kCommands)
        if (def.command == command)
            return def.folders;
    return 0;
}

// Options may stand before the command: "--json copy A B ID" gives the command copy and the
// operands A, B and ID.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words)
{
    ParsedCommandLine parsed;
    if (const auto request = InformationRequest(words)) {
        parsed.request = *request;
        return parsed;
    }
    std::vector<std::string> operands;
    std::vector<GivenOption> options;
    Scan(words, operands, options);
    if (operands.empty())
        UsageError("no command given" + kSeeHelp);

    const CommandDef& command = FindCommand(operands.front());
    Arguments& args = parsed.arguments;
    args.command = command.command;
    // The command name is dropped, so the folders start at index 0, as CheckOperands expects.
    args.operands.assign(operands.begin() + 1, operands.end());
    // Must precede both checks below, since CheckCombinations reads the options stored here.
    Apply(command, options, args);
    CheckOperands(command, args);
    CheckCombinations(args);
    return parsed;
}

}  // namespace cli
