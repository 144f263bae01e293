#include "cli/help.h"

#include "cli/command_table.h"
#include "cli/exit_codes.h"
#include "cli/text_layout.h"
#include "res/version.h"

namespace cli {

namespace {

constexpr std::size_t kCommandColumn = 30;
constexpr std::size_t kOptionColumn = 30;
constexpr std::size_t kWordColumn = 12;
constexpr std::size_t kStatusColumn = 7;

const std::string_view kAbout =
    "Compares, checks and copies the string entries of installer projects: the identifiers, comments and texts "
    "of \"String Tables/Default.shl\" and of one \"String Tables/<language>/value.shl\" for each language, by the "
    "rules of the \">>\" button of the Vellomar dialog; exports a language's texts for translators and imports "
    "their translations. Only copy and import (which --dry-run shows first), undo, journal --discard and history "
    "--clear write into a project; export writes its file.";

const std::string_view kWordsTitle = "The words in capitals:\n";

std::string OptionsSection(const std::vector<const OptionInfo*>& options)
{
    std::string text;
    for (const OptionInfo* option : options)
        text += Item(OptionLabel(*option), option->help, kOptionColumn);
    return text;
}

// The placeholders `text` uses, as items.
std::string WordsSection(std::string_view text)
{
    std::string items;
    for (const Placeholder* placeholder : PlaceholdersIn(text))
        items += Item(placeholder->name, placeholder->meaning, kWordColumn);
    return items;
}

}  // namespace

std::string BugReportLines()
{
    return "Report bugs to: <" + std::string(res::kBugAddress) + ">\nHome page: <" + std::string(res::kHomePage) +
           ">\n";
}

std::string HelpText()
{
    const std::string_view usage = "COMMAND [OPTION]...";
    std::string text = Synopsis("Usage: vellomar-cli", usage);
    text += Synopsis("  or:  vellomar-cli", "COMMAND --help");
    text += "\n" + Wrapped(kAbout, 0);

    std::string used(usage);
    text += "\nCommands and their operands:\n";
    for (const CommandInfo& command : Commands()) {
        text += Item(std::string(command.name) + " " + std::string(command.operands), command.summary, kCommandColumn);
        used += " " + std::string(command.operands);
    }
    const std::vector<const OptionInfo*> common = CommonOptions();
    for (const OptionInfo* option : common)
        used += " " + std::string(option->value);
    text += "\n" + std::string(kWordsTitle) + WordsSection(used);

    text += "\nOptions of every command (\"vellomar-cli COMMAND --help\" lists the others):\n";
    text += OptionsSection(common);

    text += "\nExit status:\n";
    for (const ExitStatusInfo& status : kExitStatuses)
        text += Item(std::to_string(ToInt(status.code)), status.brief, kStatusColumn);
    return text + "\n" + BugReportLines();
}

std::string CommandHelpText(Command command)
{
    const CommandInfo& info = InfoOf(command);
    std::string text =
        Synopsis("Usage: vellomar-cli " + std::string(info.name), "[OPTION]... " + std::string(info.operands));
    bool inList = false;
    for (const Paragraph& paragraph : info.description) {
        const bool item = !paragraph.term.empty();
        // A list stands apart from the paragraphs around it, its items together.
        if (!(item && inList))
            text += "\n";
        text += item ? Item(paragraph.term, paragraph.text, kOptionColumn) : Wrapped(paragraph.text, 0);
        inList = item;
    }

    const std::vector<const OptionInfo*> options = OptionsOf(command);
    text += "\nOptions:\n" + OptionsSection(options);

    text += "\n" + std::string(kWordsTitle) + WordsSection(WordsOfCommand(info));

    text += "\nExamples:\n";
    for (const Example& example : info.examples)
        text += Wrapped(example.line, 2) + Wrapped(example.what, 6);
    text += "\nExit status: 0 when done; \"vellomar-cli --help\" lists the others.\n";
    return text + BugReportLines();
}

// As GNU tools print it: the name and version, the copyright, the licence and what it grants.
std::string VersionText()
{
    std::string text = "vellomar-cli " + std::string(res::kVersion) + "\n";
    text += "Copyright (C) " + std::string(res::kCopyright) + "\n";
    text += "License " + std::string(res::kLicence) + ": the MIT License <https://opensource.org/license/mit>.\n";
    text += "This is free software: you are free to change and redistribute it.\n";
    text += "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

}  // namespace cli
