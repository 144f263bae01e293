// The one table of vellomar-cli's commands and options. The parser reads it, --help and each
// command's help are laid out from it, the shell completions ask for it ("__complete table") and
// the manual page is written from it, so that none of them names an option another does not know.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"

namespace cli {

// A paragraph of a command's description; with a term, an item of a list ("skip: ...").
struct Paragraph {
    std::string_view term;
    std::string_view text;
};

struct Example {
    std::string_view line;  // a whole command line, "vellomar-cli ..." included
    std::string_view what;  // what it does
};

// What follows a command's folders.
enum class Rest {
    Nothing,      // no operand after the folders
    Identifiers,  // any number of identifiers
    Topic,        // help: at most one command's name
};

struct CommandInfo {
    std::string_view name;
    Command command;
    std::size_t folders;  // the leading operands that are project folders
    Rest rest;
    std::string_view operands;  // the synopsis after "[OPTION]...": "SOURCE TARGET [ID]..."
    std::string_view summary;   // its line in the overview
    std::span<const Paragraph> description;
    std::span<const Example> examples;
};

enum class OptionKind { Switch, Value, Help, Version };

// An option as one or more commands take it. A name may have a row for each group of commands
// that reads it differently (its own help there); each such row sets the same member.
struct OptionInfo {
    std::string_view name;  // "--language"
    char shortName;         // 'l', or 0 for none
    OptionKind kind;
    std::string_view value;                       // a Value's placeholder, such as "LANGUAGE"
    unsigned commands;                            // the bits (CommandBit) of the commands that take it
    bool Arguments::*flag;                        // a Switch's member
    std::optional<std::string> Arguments::*text;  // a Value's member
    std::string_view help;
};

// A word in capitals that a synopsis or an option's value stands for.
struct Placeholder {
    std::string_view name;
    std::string_view meaning;
};

constexpr unsigned CommandBit(Command command)
{
    return 1u << static_cast<unsigned>(command);
}

// In the order the overview lists them.
std::span<const CommandInfo> Commands();
// In the order each command's help lists them; --help and --version last.
std::span<const OptionInfo> Options();
std::span<const Placeholder> Placeholders();

const CommandInfo* FindCommand(std::string_view name);
// The commands' names, in table order.
std::vector<std::string_view> CommandNames();
const CommandInfo& InfoOf(Command command);
// The row of `name` (long, or "-x" short) that `command` takes; nullptr when it takes none.
const OptionInfo* FindOption(std::string_view name, Command command);
// Any row of `name`: nullptr when no command takes such an option.
const OptionInfo* FindAnyOption(std::string_view name);
// The options `command` takes, in table order.
std::vector<const OptionInfo*> OptionsOf(Command command);
// The options every command but help takes, and --help and --version: the overview's.
std::vector<const OptionInfo*> CommonOptions();
// "[OPTION]... " and the operands of `command`, and the values of its options: the text whose
// placeholders its help defines.
std::string WordsOfCommand(const CommandInfo& command);
// The placeholders `text` uses (its capitalised words of two letters or more), in table order.
std::vector<const Placeholder*> PlaceholdersIn(std::string_view text);

// "-l, --language LANGUAGE": how help and the manual page name an option.
std::string OptionLabel(const OptionInfo& option);

}  // namespace cli
