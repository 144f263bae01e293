// The command line itself: --help, --version, and every kind of bad command line refused with
// one line on standard error, exit status 2 and nothing on standard output.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli_process.h"
#include "cli_workspace.h"

namespace cli_test {
namespace {

// Runs the program through RunCli with one argument list after another and judges each run by the
// exit status and the two output texts in Finished. Help and version have to succeed. The table of
// BadCommandLine entries feeds a single parameterized test, which holds each refusal to the same
// form. Only the last test sets up a Workspace, because it reads a project; the bad command lines
// get by with folder names such as "a", as the words themselves are what is refused.
TEST(CliArguments, HelpListsEveryCommandAndExitStatus)
{
    for (const char* help : {"--help", "-h"}) {
        const Finished run = RunCli({help});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        // With position 0, rfind tries only the start of the text, so the usage line has to come
        // first and not merely appear somewhere.
        EXPECT_EQ(run.out.rfind("Usage: vellomar-cli COMMAND", 0), 0u) << run.out;
        for (const char* word : {"languages DIR", "list DIR", "show DIR", "diff SOURCE TARGET", "copy SOURCE TARGET",
                                 "--dry-run", "--ids-from FILE", "--json", "--wait SECONDS"})
            EXPECT_NE(run.out.find(word), std::string::npos) << word;
        // The line break and two blanks before the number and the blank after it keep codes apart:
        // "\n  1 " is not found in "\n  11 ", so status 1 needs a line of its own.
        for (int code = 0; code <= 11; ++code)
            EXPECT_NE(run.out.find("\n  " + std::to_string(code) + " "), std::string::npos) << code;
    }
    // Asked for anywhere, help wins over the rest of a command line, even a wrong one.
    EXPECT_EQ(RunCli({"copy", "--bogus", "--help"}).status, 0);
}

// The compared text runs up to and including the first line break. If the output had none, npos +
// 1 would wrap to 0, the text would be empty and the comparison would fail.
TEST(CliArguments, VersionIsTheFileVersion)
{
    const Finished run = RunCli({"--version"});
    EXPECT_EQ(run.status, 0);
    // The first line as GNU tools print it, before the copyright and the licence.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "vellomar-cli 1.2.0.0\n");
}

// One refused command line. The message is given in part, so an entry can leave out the prefix and
// wording that do not matter to it.
struct BadCommandLine {
    // The words after the program name; the first entry leaves them empty to run the program with
    // none.
    std::vector<std::string> args;
    std::string says;  // part of the one-line message
};

// Holds no state; it only ties the parameter type to the test below.
class CliBadCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(CliBadCommandLine, RefusedWithOneLineAndStatus2)
{
    const Finished run = RunCli(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Checks the start of the message only; the reason is looked for separately below.
    EXPECT_EQ(run.err.rfind("vellomar-cli: ", 0), 0u) << run.err;
    // Counting line breaks catches both faults: a message without a final line break gives 0, and
    // one followed by a usage text gives 2 or more.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
}

// "-1" after --wait is taken as its value and not as another option, so the complaint is about the
// number. 86400.001 lies just above the upper limit of 86400, and is joined with "=" so that this
// spelling is covered as well. The "only one of the three" entries pair --all once with a named
// identifier and once with --ids-from.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadCommandLine,
    ::testing::Values(BadCommandLine{{}, "no command given; run \"vellomar-cli --help\""},
                      BadCommandLine{{"merge", "a", "b"}, "unknown command \"merge\""},
                      BadCommandLine{{"list", "a", "--colour"}, "unknown option \"--colour\""},
                      BadCommandLine{{"list", "a", "--mode", "ask"}, "option \"--mode\" does not apply to \"list\""},
                      BadCommandLine{{"languages", "a", "--language", "x"}, "\"--language\" does not apply"},
                      BadCommandLine{{"show", "a", "--language"}, "option \"--language\" needs a value"},
                      BadCommandLine{{"list", "a", "--json=yes"}, "option \"--json\" takes no value"},
                      BadCommandLine{{"list", "a", "--json", "--json"}, "\"--json\" is given twice"},
                      BadCommandLine{{"list"}, "\"list\" needs a project folder"},
                      BadCommandLine{{"list", "a", "b"}, "\"b\" is one too many"},
                      BadCommandLine{{"diff", "a"}, "needs SOURCE and TARGET"},
                      BadCommandLine{{"show", "a"}, "\"show\" needs at least one identifier"},
                      BadCommandLine{{"diff", "a", "b", "--language", "x", "--target-language", "y"},
                                     "give --language, or --source-language and --target-language, not both"},
                      BadCommandLine{{"copy", "a", "b", "--all", "--mode", "always"}, "unknown mode \"always\""},
                      BadCommandLine{{"copy", "a", "b"}, "\"copy\" needs the identifiers to copy"},
                      BadCommandLine{{"copy", "a", "b", "ID", "--all"}, "only one of the three"},
                      BadCommandLine{{"copy", "a", "b", "--all", "--ids-from", "f"}, "only one of the three"},
                      BadCommandLine{{"copy", "a", "b", "--ids-from", "-", "--mode", "ask"},
                                     "give the identifiers in a file"},
                      BadCommandLine{{"list", "a", "--wait"}, "option \"--wait\" needs a value"},
                      BadCommandLine{{"list", "a", "--wait", "-1"}, "\"-1\" is no such number"},
                      BadCommandLine{{"list", "a", "--wait", "5s"}, "--wait takes the seconds to wait"},
                      BadCommandLine{{"list", "a", "--wait", "1e3"}, "\"1e3\" is no such number"},
                      BadCommandLine{{"list", "a", "--wait", "."}, "\".\" is no such number"},
                      BadCommandLine{{"list", "a", "--wait=86400.001"}, "from 0 to 86400"}));

TEST(CliArguments, OptionsMayStandAnywhereAndDoubleDashEndsThem)
{
    Workspace ws;
    const std::string alpha = ws.Fixture("alpha");
    // One option stands before the command and one after the folder, and both must take effect:
    // the output searched below is JSON and names the language.
    const Finished before = RunCli({"--json", "list", alpha, "--language=0007-German"});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_NE(before.out.find("\"language\": \"0007-German\""), std::string::npos) << before.out;

    // After "--" a word that looks like an option is an identifier.
    const Finished named = RunCli({"show", alpha, "--", "--json"});
    // Status 4 instead of 2 shows that the command line was accepted and that it was the lookup in
    // the project that failed.
    EXPECT_EQ(named.status, 4) << named.err;
    EXPECT_NE(named.err.find("\"--json\" is not listed"), std::string::npos) << named.err;
}

}  // namespace
}  // namespace cli_test
