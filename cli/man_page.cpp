/*
 * Builds the whole man page as one roff string, section by section in the order it is printed,
 * from the command table, the exit statuses, the version strings and the constants here.
 * Descriptive text goes in through Escaped, Synopsis or Item, so that its characters are not taken
 * for roff commands, while the requests and font changes around it are written as they stand. A
 * request works only at the start of a line, which is why the pieces end in a line break.
 */
#include "cli/man_page.h"

#include <string_view>

#include "cli/command_table.h"
#include "cli/exit_codes.h"
#include "cli/help.h"
#include "res/version.h"

namespace cli {

namespace {

// `text` for roff: a backslash as \e, a line that would start with a control character guarded,
// and the hyphens of a word that starts with one (an option, "--") as minus signs, so that they
// can be copied and searched for.
std::string Escaped(std::string_view text)
{
    std::string out;
    bool wordStart = true;
    bool optionWord = false;
    for (const char c : text) {
        // The choice is made at the first character of a word and holds to the next word:
        // "--dry-run" becomes \-\-dry\-run, while "0009-English" keeps its plain hyphen.
        if (wordStart)
            optionWord = c == '-';
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && optionWord)
            out += "\\-";
        else
            out += c;
        wordStart = c == ' ' || c == '(' || c == '"' || c == '\n' || c == '[' || c == '|';
    }
    // \& prints nothing, but keeps roff from reading a leading dot or apostrophe as the start of a
    // request.
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

// A synopsis with its words in capitals in italics and the rest in roman.
std::string Synopsis(std::string_view text)
{
    std::string out;
    // Cuts the text into runs of capitals and the stretches between them: "[OPTION]... DIR" gives
    // "[", OPTION in italics, "]... " and DIR in italics.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && text[end] >= 'A' && text[end] <= 'Z')
            ++end;
        if (end - i >= 2) {
            out += "\\fI" + std::string(text.substr(i, end - i)) + "\\fR";
            i = end;
            continue;
        }
        // A lone capital lands here and stays roman. Starting one past i takes it in and makes
        // sure that the loop moves on.
        end = i + 1;
        while (end < text.size() && !(text[end] >= 'A' && text[end] <= 'Z'))
            ++end;
        out += Escaped(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string OptionTag(const OptionInfo& option)
{
    // A zero shortName means there is no short form. With 'x', "--abc" and the value NUM the tag
    // is \fB\-x\fR, \fB\-\-abc\fR \fINUM\fR.
    std::string tag = option.shortName ? "\\fB\\-" + std::string(1, option.shortName) + "\\fR, " : "";
    tag += "\\fB" + Escaped(option.name) + "\\fR";
    if (!option.value.empty())
        tag += " \\fI" + std::string(option.value) + "\\fR";
    return tag;
}

// .TP takes the next line as the tag and indents what follows, so `tag` must be a single line. It
// arrives with its fonts set and its escapes done; only `text` is escaped here.
std::string Item(const std::string& tag, std::string_view text)
{
    return ".TP\n" + tag + "\n" + Escaped(text) + "\n";
}

bool IsCommon(const OptionInfo& option)
{
    // Options are compared by address, not by name, so this relies on CommonOptions and OptionsOf
    // pointing at the same objects.
    for (const OptionInfo* common : CommonOptions())
        if (common == &option)
            return true;
    return false;
}

// Runs on from the bold program name printed before it under DESCRIPTION, hence the verb in lower
// case at the start.
const std::string_view kAbout =
    "compares, checks and copies the string entries of installer projects: the identifiers, comments and texts of "
    "\"String Tables/Default.shl\" and of one \"String Tables/LANGUAGE/value.shl\" for each language, by the rules "
    "of the \">>\" button of the Vellomar dialog, vellomar(1); exports a language's texts for translators and "
    "imports their translations. Only copy and import (which --dry-run shows first), undo, journal --discard and "
    "history --clear write into a project, and export its file; every write is atomic and keeps every byte it does "
    "not change.";

struct FileInfo {
    std::string_view path;
    std::string_view what;
};

// Printed in this order under FILES. The rows are plain text without roff, since ManPage escapes
// both columns.
constexpr FileInfo kFiles[] = {
    {"DIR/String Tables/Default.shl",
     "the identifiers in entry order (the keys Entry0, Entry1, ... of section [Data]) and a section with the "
     "comment of each"},
    {"DIR/String Tables/LANGUAGE/value.shl",
     "the texts of one language (section [Data], one key per identifier), one folder per language such as "
     "0009-English"},
    {"DIR/String Tables/.vellomar-journal",
     "the journal of a copy or undo while it renames its files into place; one that an interrupted run left is "
     "completed by the next command that opens the project (see journal)"},
    {"DIR/String Tables/.vellomar-undo/",
     "the copies kept for undo: a folder for each (its record, its entries and the files it replaced), the last 10 "
     "up to 1 GiB (see undo and history)"},
    {"DIR/String Tables/.vellomar-imports/", "the records of what import brought into the project"},
    {"DIR/String Tables/",
     "locked (flock(2)) while a command reads the project (shared) or a copy, undo or discard writes it "
     "(exclusive); a command waits --wait seconds for a project another copy holds, then gives up with status 12"},
    {"DIR/String Tables/.NAME.vellomar-DIGITS",
     "a temporary file or a kept original beside the file it stands for, while a copy writes; one no journal names "
     "is removed by the next copy"},
};

}  // namespace

std::string ManPage()
{
    // The empty argument of .TH is the date, which the page leaves blank.
    std::string page =
        ".TH VELLOMAR-CLI 1 \"\" \"vellomar-cli " + std::string(res::kVersion) + "\" \"User Commands\"\n";
    // No word is broken across lines: names of files and options are looked for as they stand.
    page += ".nh\n";
    // whatis and apropos take the name and the summary from this line and split it at the \-, so
    // it keeps this form.
    page += ".SH NAME\nvellomar-cli \\- compare, check and copy string entries between installer projects' "
            "string tables\n";

    page += ".SH SYNOPSIS\n";
    // .B covers its own line only, so the operands go on the next one in their own fonts, and .br
    // makes the following command start on a new line.
    for (const CommandInfo& command : Commands())
        page += ".B vellomar-cli " + std::string(command.name) + "\n" +
                Synopsis("[OPTION]... " + std::string(command.operands)) + "\n.br\n";
    page += ".B vellomar-cli\n" + Escaped("--version") + "\n";

    page += ".SH DESCRIPTION\n.B vellomar-cli\n" + Escaped(kAbout) + "\n.PP\n";
    page += "The words in capitals stand for:\n";
    for (const Placeholder& placeholder : Placeholders())
        page += Item("\\fI" + std::string(placeholder.name) + "\\fR", placeholder.meaning);

    page += ".SH COMMANDS\n";
    for (const CommandInfo& command : Commands()) {
        // The quotes make the heading one argument of .SS. Escaped leaves double quotes alone, so
        // the operands must hold none.
        page += ".SS \"" + std::string(command.name) + " " + Escaped(command.operands) + "\"\n";
        bool inList = false;
        // A paragraph without a term is running text, and its .PP also ends the indentation of a
        // list before it; one with a term becomes a list item.
        for (const Paragraph& paragraph : command.description) {
            if (paragraph.term.empty()) {
                page += (inList ? ".PP\n" : ".PP\n") + Escaped(paragraph.text) + "\n";
                inList = false;
            } else {
                page += Item("\\fB" + Escaped(paragraph.term) + "\\fR", paragraph.text);
                inList = true;
            }
        }
        // Gathered before the sentence that introduces it, because the wording depends on whether
        // the command has options beyond the common ones.
        std::string own;
        for (const OptionInfo* option : OptionsOf(command.command))
            if (!IsCommon(*option))
                own += Item(OptionTag(*option), option->help);
        page += ".PP\n" +
                std::string(own.empty() ? "It takes the options of every command (see OPTIONS)."
                                        : "Its options, beside those of every command (see OPTIONS):") +
                "\n" + own;
    }

    page += ".SH OPTIONS\nThe options of every command:\n";
    for (const OptionInfo* option : CommonOptions())
        page += Item(OptionTag(*option), option->help);

    page += ".SH \"EXIT STATUS\"\n";
    for (const ExitStatusInfo& status : kExitStatuses)
        page += Item("\\fB" + std::to_string(ToInt(status.code)) + "\\fR", status.detail);

    page += ".SH FILES\nIn a project folder DIR:\n";
    for (const FileInfo& file : kFiles)
        page += Item("\\fI" + Escaped(file.path) + "\\fR", file.what);

    page += ".SH EXAMPLES\n";
    for (const CommandInfo& command : Commands())
        for (const Example& example : command.examples)
            page += Item("\\fB" + Escaped(example.line) + "\\fR", example.what);

    page += ".SH \"REPORTING BUGS\"\nReport bugs to <" + Escaped(res::kBugAddress) + ">.\n.br\nHome page: <" +
            Escaped(res::kHomePage) + ">.\n";
    page += ".SH COPYRIGHT\nCopyright (C) " + Escaped(res::kCopyright) + ".\n.br\nLicense " +
            std::string(res::kLicence) +
            ": the MIT License <https://opensource.org/license/mit>.\n.br\nThis is free software: you are free to "
            "change and redistribute it. There is NO WARRANTY, to the extent permitted by law.\n";
    // .BR and .IR change font from one argument to the next and join them, so the space before
    // "(1)," and before the last dot is not printed.
    page += ".SH \"SEE ALSO\"\n.BR vellomar (1),\n.BR flock (2).\n.PP\nThe JSON documents of \\-\\-json are "
            "described in\n.IR /usr/share/doc/vellomar/json.md .\n";
    return page;
}

}  // namespace cli
