#include "cli/arguments.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "cli/did_you_mean.h"
#include "cli/quoted.h"
#include "exchange/exchange_unit.h"
#include "exchange/project_export.h"

namespace cli {

namespace {

constexpr std::array<std::string_view, 3> kModes{"skip", "overwrite", "ask"};

const std::string kSeeHelp = "; run \"vellomar-cli --help\" for usage";

[[noreturn]] void UsageError(const std::string& message)
{
    throw CliError(ExitCode::Usage, message);
}

// An option as given: its name as typed ("--language", or "-l" from "-l" or a bundle "-nl"), and
// the row that first names it (nullptr: no command takes such an option).
struct GivenOption {
    std::string name;
    const OptionInfo* any;
    std::string value;
};

// The words split into operands and options, before the command is known, and what was wrong
// with them (the first fault, kept for after --help has been looked for).
struct Scanned {
    std::vector<std::string> operands;
    std::vector<GivenOption> options;
    std::optional<std::string> fault;
    bool help = false;
    bool version = false;
};

bool LooksLikeOption(const std::string& word)
{
    return word.size() > 1 && word[0] == '-';
}

void Note(Scanned& scanned, std::string fault)
{
    if (!scanned.fault)
        scanned.fault = std::move(fault);
}

void Given(Scanned& scanned, GivenOption option)
{
    if (option.any && option.any->kind == OptionKind::Help)
        scanned.help = true;
    else if (option.any && option.any->kind == OptionKind::Version)
        scanned.version = true;
    else
        scanned.options.push_back(std::move(option));
}

// "--name", "--name=value", "--name value": the value's word is taken when the option has one.
void ScanLong(const std::vector<std::string>& words, std::size_t& i, Scanned& scanned)
{
    const std::string& word = words[i];
    const std::size_t equals = word.find('=');
    GivenOption given{word.substr(0, equals), nullptr, {}};
    given.any = FindAnyOption(given.name);
    const bool takesValue = given.any && given.any->kind == OptionKind::Value;
    if (equals != std::string::npos) {
        if (given.any && !takesValue)
            Note(scanned, "option " + Quoted(given.name) + " takes no value" + kSeeHelp);
        given.value = word.substr(equals + 1);
    } else if (takesValue) {
        if (i + 1 < words.size())
            given.value = words[++i];
        else
            Note(scanned, "option " + Quoted(given.name) + " needs a value" + kSeeHelp);
    }
    Given(scanned, std::move(given));
}

// "-n", a bundle "-nq", "-l VALUE" or "-lVALUE": letters up to one that takes a value, which takes
// the rest of the word, or else the next word.
void ScanShort(const std::vector<std::string>& words, std::size_t& i, Scanned& scanned)
{
    const std::string& word = words[i];
    for (std::size_t at = 1; at < word.size(); ++at) {
        GivenOption given{std::string("-") + word[at], nullptr, {}};
        given.any = FindAnyOption(given.name);
        if (given.any && given.any->kind == OptionKind::Value) {
            if (at + 1 < word.size())
                given.value = word.substr(at + 1);
            else if (i + 1 < words.size())
                given.value = words[++i];
            else
                Note(scanned, "option " + Quoted(given.name) + " needs a value" + kSeeHelp);
            Given(scanned, std::move(given));
            return;
        }
        Given(scanned, std::move(given));
    }
}

Scanned Scan(const std::vector<std::string>& words)
{
    Scanned scanned;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || !LooksLikeOption(word))
            scanned.operands.push_back(word);
        else if (word == "--")
            optionsEnded = true;
        else if (word[1] == '-')
            ScanLong(words, i, scanned);
        else
            ScanShort(words, i, scanned);
    }
    return scanned;
}

std::string CommandList()
{
    std::string list;
    const auto names = CommandNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        list += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    return list;
}

const CommandInfo& CommandNamed(const std::string& name)
{
    if (const CommandInfo* command = FindCommand(name))
        return *command;
    const std::string nearest = DidYouMean(NearestWords(name, CommandNames()));
    if (!nearest.empty())
        UsageError("unknown command " + Quoted(name) + nearest);
    UsageError("unknown command " + Quoted(name) + "; the commands are " + CommandList() + kSeeHelp);
}

// The options `command` takes (long names), else every option: where a mistyped one is looked for.
std::vector<std::string_view> OptionNames(const CommandInfo* command)
{
    std::vector<std::string_view> names;
    for (const OptionInfo& option : Options())
        if (!command || (option.commands & CommandBit(command->command)))
            names.push_back(option.name);
    return names;
}

[[noreturn]] void UnknownOption(const std::string& name, const CommandInfo* command)
{
    std::vector<std::string_view> nearest;
    if (name.starts_with("--")) {
        nearest = NearestWords(name, OptionNames(command));
        if (nearest.empty() && command)
            nearest = NearestWords(name, OptionNames(nullptr));
    }
    UsageError("unknown option " + Quoted(name) + (nearest.empty() ? kSeeHelp : DidYouMean(nearest)));
}

void Apply(const CommandInfo& command, const std::vector<GivenOption>& options, Arguments& args)
{
    std::vector<const OptionInfo*> rows;
    for (const GivenOption& given : options) {
        if (!given.any)
            UnknownOption(given.name, &command);
        const OptionInfo* row = FindOption(given.name, command.command);
        if (!row)
            UsageError("option " + Quoted(given.any->name) + " does not apply to " + Quoted(command.name) + kSeeHelp);
        // -l and --language are one option: given twice either way.
        for (const OptionInfo* earlier : rows)
            if (earlier->name == row->name)
                UsageError("option " + Quoted(row->name) + " is given twice; give it once");
        rows.push_back(row);
        if (row->flag)
            args.*row->flag = true;
        else
            args.*row->text = given.value;
    }
}

void CheckOperands(const CommandInfo& command, const Arguments& args)
{
    const std::size_t count = args.operands.size();
    if (count < command.folders)
        UsageError(Quoted(command.name) +
                   (command.folders == 1 ? " needs a project folder" : " needs SOURCE and TARGET project folders") +
                   kSeeHelp);
    const std::size_t most =
        command.rest == Rest::Identifiers ? count : command.folders + (command.rest == Rest::Topic);
    if (count > most)
        UsageError(Quoted(command.name) +
                   (command.rest == Rest::Topic ? " takes one command; " : " takes one folder; ") +
                   Quoted(args.operands[most]) + " is one too many" + kSeeHelp);
    if (command.command == Command::Show && count == command.folders)
        UsageError("\"show\" needs at least one identifier after the folder" + kSeeHelp);
    if (command.command == Command::Import && count == command.folders)
        UsageError("\"import\" needs the translation files to import after the folder" + kSeeHelp);
}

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
    if (!args.allLanguages && !args.language)
        UsageError("\"export\" needs the language to export: --language L, or --all-languages -o DIR");
    if (args.json && !args.output)
        UsageError("--json describes the files export writes, and standard output cannot be both: give --output PATH");
    if (args.allLanguages && !args.output)
        UsageError("--all-languages writes one file per language: give the folder for them with -o DIR");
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
    const auto digitsOnly = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && fraction.empty()) || !digitsOnly(whole) || !digitsOnly(fraction) || whole.size() > 5)
        return std::nullopt;
    long long milliseconds = 0;
    for (const char c : whole)
        milliseconds = milliseconds * 10 + (c - '0');
    milliseconds *= 1000;
    long long scale = 100;
    for (std::size_t i = 0; i < fraction.size() && i < 3; ++i, scale /= 10)
        milliseconds += (fraction[i] - '0') * scale;
    if (milliseconds > kLongestWaitSeconds * 1000)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

void CheckCombinations(Arguments& args)
{
    if (args.wait) {
        args.lockWait = SecondsIn(*args.wait);
        if (!args.lockWait)
            UsageError("--wait takes the seconds to wait for a project another copy is changing, from 0 to " +
                       std::to_string(kLongestWaitSeconds) + " (such as 5 or 0.5); " + Quoted(*args.wait) +
                       " is no such number");
    }
    if (args.command == Command::Export) {
        CheckExport(args);
        return;
    }
    if (args.language && (args.sourceLanguage || args.targetLanguage))
        UsageError("give --language, or --source-language and --target-language, not both");
    if (args.allLanguages && (args.language || args.sourceLanguage || args.targetLanguage))
        UsageError("--all-languages takes every language both projects have; give it without --language, "
                   "--source-language or --target-language");
    if (args.mode && std::find(kModes.begin(), kModes.end(), *args.mode) == kModes.end()) {
        const std::string nearest = DidYouMean(NearestWords(*args.mode, {kModes.begin(), kModes.end()}));
        UsageError("unknown mode " + Quoted(*args.mode) + (nearest.empty() ? "; use skip, overwrite or ask" : nearest));
    }
    if (args.quiet && args.json)
        UsageError("--quiet prints " + std::string(args.command == Command::Diff ? "nothing" : "the summary alone") +
                   " and --json a document; give one of them");
    // As git's: a quiet diff says what it found by its status alone.
    if (args.quiet && args.command == Command::Diff)
        args.exitCode = true;
    if (args.command != Command::Copy)
        return;
    const bool named = args.operands.size() > FolderCount(Command::Copy);
    const int ways = int{named} + int{args.all} + int{args.idsFrom.has_value()};
    if (ways == 0)
        UsageError("\"copy\" needs the identifiers to copy: name them, or give --all or --ids-from FILE");
    if (ways > 1)
        UsageError("name identifiers, or give --all, or --ids-from FILE: only one of the three");
    if (args.idsFrom == "-" && args.mode == "ask")
        UsageError("--mode ask reads its answers from standard input, so --ids-from cannot read "
                   "it too; give the identifiers in a file");
}

}  // namespace

std::size_t FolderCount(Command command)
{
    return InfoOf(command).folders;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& words)
{
    ParsedCommandLine parsed;
    const Scanned scanned = Scan(words);
    // Asked for anywhere, help and the version win over the rest of the line, however wrong.
    if (scanned.help || scanned.version) {
        parsed.request = scanned.help ? Request::Help : Request::Version;
        if (!scanned.operands.empty())
            if (const CommandInfo* command = FindCommand(scanned.operands.front()))
                parsed.helpTopic = command->command;
        return parsed;
    }
    if (scanned.fault)
        UsageError(*scanned.fault);
    if (scanned.operands.empty()) {
        for (const GivenOption& given : scanned.options)
            if (!given.any)
                UnknownOption(given.name, nullptr);
        UsageError("no command given" + kSeeHelp);
    }

    const CommandInfo& command = CommandNamed(scanned.operands.front());
    Arguments& args = parsed.arguments;
    args.command = command.command;
    args.operands.assign(scanned.operands.begin() + 1, scanned.operands.end());
    Apply(command, scanned.options, args);
    CheckOperands(command, args);
    CheckCombinations(args);
    return parsed;
}

}  // namespace cli
