// The help made from the command table: the overview and every command's help within 80
// columns, each word in capitals its synopsis and options use defined, the same whichever way it
// is asked for; the manual page made from the same table; and "did you mean ...?" for a
// mistyped command, option or mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "cli/command_table.h"
#include "cli/did_you_mean.h"
#include "cli/exit_codes.h"
#include "cli/help.h"
#include "cli/man_page.h"
#include "cli/text_layout.h"
#include "cli_process.h"
#include "res/version.h"
#include "tests/support/file_bytes.h"

namespace cli_test {
namespace {

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The words in capitals of `text`.
std::set<std::string> Capitals(const std::string& text)
{
    static const std::regex kWord("\\b[A-Z][A-Z]+\\b");
    std::set<std::string> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kWord); it != std::sregex_iterator(); ++it)
        words.insert(it->str());
    return words;
}

// The synopsis (the "Usage:" lines up to the first blank one), the command lines of the overview
// and every option's label: the text whose words in capitals must be defined.
std::string Synopses(const std::vector<std::string>& lines)
{
    std::string used;
    bool inUsage = true;
    bool inList = false;
    for (const auto& line : lines) {
        if (line.empty())
            inUsage = false;
        if (inUsage)
            used += line + "\n";
        if (line == "Options:" || line.starts_with("Options of every command") || line.starts_with("Commands"))
            inList = true;
        else if (line.empty())
            inList = false;
        else if (inList && line.size() > 6 && line.starts_with("  ") && line.find_first_not_of(' ') < 7) {
            // The label (after "  " or "      " for an option without a short form), before its
            // text; a text continued from the line before starts further in.
            const std::size_t start = line.find_first_not_of(' ');
            used += line.substr(start, line.find("  ", start) - start) + "\n";
        }
    }
    return used;
}

// The words the section "The words in capitals:" defines.
std::set<std::string> Defined(const std::vector<std::string>& lines)
{
    std::set<std::string> defined;
    bool inSection = false;
    for (const auto& line : lines) {
        if (line == "The words in capitals:")
            inSection = true;
        else if (line.empty())
            inSection = false;
        else if (inSection && line.starts_with("  ") && line[2] != ' ')
            defined.insert(line.substr(2, line.find(' ', 2) - 2));
    }
    return defined;
}

void ExpectWithin80ColumnsAndDefined(const std::string& what, const std::string& text)
{
    const std::vector<std::string> lines = LinesOf(text);
    for (const auto& line : lines)
        EXPECT_LE(cli::Columns(line), 80u) << what << ": " << line;
    for (const auto& word : Capitals(Synopses(lines)))
        EXPECT_TRUE(Defined(lines).count(word)) << what << " uses " << word << " and does not say what it is";
    EXPECT_TRUE(text.ends_with("Report bugs to: <" + std::string(res::kBugAddress) + ">\nHome page: <" +
                               std::string(res::kHomePage) + ">\n"))
        << what;
}

// Every command of the table: its help fits, defines its words, names each of its options, and
// is what "COMMAND --help", "help COMMAND" and "COMMAND -h" print.
TEST(CliHelp, EveryCommandsHelpFitsAndDefinesItsWords)
{
    for (const cli::CommandInfo& command : cli::Commands()) {
        const std::string name(command.name);
        const std::string help = cli::CommandHelpText(command.command);
        EXPECT_TRUE(help.starts_with("Usage: vellomar-cli " + name + " [OPTION]... ")) << help;
        ExpectWithin80ColumnsAndDefined(name, help);
        for (const cli::OptionInfo* option : cli::OptionsOf(command.command))
            EXPECT_NE(help.find(std::string(option->name)), std::string::npos) << name << " " << option->name;
        EXPECT_NE(help.find("\nExamples:\n  vellomar-cli "), std::string::npos) << name;
        for (const std::vector<std::string>& words : {std::vector<std::string>{name, "--help"},
                                                      {"help", name},
                                                      {name, "-h"},
                                                      {"--json", name, "x", "--help"}}) {
            const Finished run = RunCli(words);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, help) << words[0] << " " << words[1];
        }
    }
}

TEST(CliHelp, TheOverviewFitsAndListsEveryCommandAndStatus)
{
    const std::string overview = cli::HelpText();
    ExpectWithin80ColumnsAndDefined("the overview", overview);
    for (const cli::CommandInfo& command : cli::Commands())
        EXPECT_NE(overview.find("\n  " + std::string(command.name) + " "), std::string::npos) << command.name;
    for (const cli::ExitStatusInfo& status : cli::kExitStatuses)
        EXPECT_NE(overview.find("\n  " + std::to_string(cli::ToInt(status.code)) + " "), std::string::npos)
            << cli::ToInt(status.code);
    // "--" and "--option=value" are said (tests/cli/cli_arguments_test.cpp shows they work).
    const std::string flowing = std::regex_replace(overview, std::regex("\n +"), " ");
    EXPECT_NE(flowing.find("after \"--\" every word is an operand"), std::string::npos);
    EXPECT_NE(flowing.find("its value after \"=\" or as the next word (--wait=5 or --wait 5)"), std::string::npos);
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--help"}, {"help"}, {"-h"}}) {
        const Finished run = RunCli(words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, overview);
    }
}

// The manual page: every section, every command with its description and options, every exit
// status and example; and man(1) reads it without a warning.
TEST(CliManPage, HoldsEveryCommandOptionAndStatusAndReadsCleanly)
{
    const std::string page = cli::ManPage();
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "\"EXIT STATUS\"", "FILES",
                                "EXAMPLES", "\"REPORTING BUGS\"", "COPYRIGHT", "\"SEE ALSO\""})
        EXPECT_NE(page.find("\n.SH " + std::string(section) + "\n"), std::string::npos) << section;
    const auto roff = [](std::string_view text) {
        return std::regex_replace(std::string(text), std::regex("-"), "\\-");
    };
    for (const cli::CommandInfo& command : cli::Commands()) {
        EXPECT_NE(page.find("\n.SS \"" + std::string(command.name) + " "), std::string::npos) << command.name;
        EXPECT_NE(page.find("\n.B vellomar-cli " + std::string(command.name) + "\n"), std::string::npos)
            << command.name;
        for (const cli::OptionInfo* option : cli::OptionsOf(command.command))
            EXPECT_NE(page.find("\\fB" + roff(option->name) + "\\fR"), std::string::npos) << option->name;
        for (const cli::Example& example : command.examples)
            EXPECT_NE(page.find(std::string(example.what)), std::string::npos) << example.line;
    }
    for (const cli::ExitStatusInfo& status : cli::kExitStatuses)
        EXPECT_NE(page.find(".TP\n\\fB" + std::to_string(cli::ToInt(status.code)) + "\\fR\n"), std::string::npos)
            << cli::ToInt(status.code);
    for (const char* file : {".vellomar-journal", ".vellomar-undo/", ".vellomar-imports/"})
        EXPECT_NE(page.find("\\fIDIR/String Tables/" + std::string(file) + "\\fR"), std::string::npos) << file;

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vellomar-cli-test.1";
    testing_support::WriteBytes(file, page);
    const std::string command = "man --warnings -E UTF-8 -l -Tutf8 -Z '" + file.string() + "' 2>&1 >/dev/null";
    std::string warnings;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[512];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            warnings.append(chunk, n);
        EXPECT_EQ(::pclose(pipe), 0) << warnings;
    }
    std::filesystem::remove(file);
    EXPECT_EQ(warnings, "");
}

TEST(DidYouMean, CountsSwapsAsOneEditAndNamesEveryNearest)
{
    EXPECT_EQ(cli::EditDistance("copy", "copy"), 0u);
    EXPECT_EQ(cli::EditDistance("cpoy", "copy"), 1u);
    EXPECT_EQ(cli::EditDistance("cpy", "copy"), 1u);
    EXPECT_EQ(cli::EditDistance("colour", "clear"), 3u);
    EXPECT_EQ(cli::EditDistance("", "abc"), 3u);
    // All at the least distance are named; none beyond a third of the letters typed.
    EXPECT_EQ(cli::DidYouMean(cli::NearestWords("cat", {"bat", "dog", "cap"})), "; did you mean \"bat\" or \"cap\"?");
    EXPECT_EQ(cli::NearestWords("catalog", {"cat", "dialog"}), std::vector<std::string_view>{});
    EXPECT_EQ(cli::DidYouMean({}), "");
}

struct Mistyped {
    std::vector<std::string> args;
    std::string says;  // the end of the one-line message
};

class CliMistyped : public ::testing::TestWithParam<Mistyped> {};

TEST_P(CliMistyped, GetsTheNearestWordOrNone)
{
    const Finished run = RunCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.ends_with(GetParam().says + "\n")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliMistyped,
    ::testing::Values(
        Mistyped{{"cpy", "a", "b"}, "unknown command \"cpy\"; did you mean \"copy\"?"},
        Mistyped{{"lsit", "a"}, "unknown command \"lsit\"; did you mean \"list\"?"},
        Mistyped{{"histroy", "a"}, "unknown command \"histroy\"; did you mean \"history\"?"},
        Mistyped{{"merge", "a"},
                 "the commands are languages, list, show, diff, copy, check, journal, export, import, undo, "
                 "history and help; run \"vellomar-cli --help\" for usage"},
        Mistyped{{"list", "a", "--josn"}, "unknown option \"--josn\"; did you mean \"--json\"?"},
        Mistyped{{"copy", "a", "b", "--all", "--dry-rn"}, "unknown option \"--dry-rn\"; did you mean \"--dry-run\"?"},
        // The start of an option's name.
        Mistyped{{"diff", "a", "b", "--exit"}, "unknown option \"--exit\"; did you mean \"--exit-code\"?"},
        Mistyped{{"copy", "a", "b", "--all", "--mde", "skip"}, "unknown option \"--mde\"; did you mean \"--mode\"?"},
        // Nearest among the command's own options first, then among all.
        Mistyped{{"list", "a", "--clera"}, "unknown option \"--clera\"; did you mean \"--clear\"?"},
        Mistyped{{"list", "a", "--colour"}, "unknown option \"--colour\"; run \"vellomar-cli --help\" for usage"},
        Mistyped{{"copy", "a", "b", "--all", "--mode", "overwirte"},
                 "unknown mode \"overwirte\"; did you mean "
                 "\"overwrite\"?"},
        Mistyped{{"help", "chek"}, "no command \"chek\" to help with; did you mean \"check\"?"}));

}  // namespace
}  // namespace cli_test
