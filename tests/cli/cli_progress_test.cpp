// copy's progress: drawn in place on standard error when that is a terminal (a pseudo-terminal
// here), gone when the copy is done, and never in a pipe, with --json or with --quiet; and the
// status line itself, taken away before anything else is written to the stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>

#include "cli/status_line.h"
#include "cli_process.h"
#include "cli_workspace.h"

namespace cli_test {
namespace {

struct TerminalRun {
    int status = -1;
    std::string out;       // standard output, a pipe
    std::string terminal;  // what standard error, a terminal, was sent
};

// Runs vellomar-cli with standard error on a new pseudo-terminal of `columns` columns (raw, so
// that what the program writes arrives as it is), standard output on a pipe and no input.
TerminalRun RunWithErrorOnTerminal(const std::vector<std::string>& args, unsigned short columns = 80)
{
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    termios raw{};
    ::cfmakeraw(&raw);
    int outPipe[2];
    if (::openpty(&master, &slave, nullptr, &raw, &size) != 0 || ::pipe(outPipe) != 0)
        return {};
    std::vector<std::string> words{VELLOMAR_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        for (int fd = 3; fd < 256; ++fd)
            ::close(fd);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    ::close(outPipe[1]);
    TerminalRun run;
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{master, POLLIN, 0}};
    std::array<std::string*, 2> into{&run.out, &run.terminal};
    // Each side is read until it ends: the pipe at its writer's exit, the terminal (EIO) once no
    // process holds its other side.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (::poll(fds.data(), fds.size(), 20000) <= 0)
            break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n > 0) {
                into[i]->append(chunk, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (const auto& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The lines drawn: each "\r<text>\x1b[K" (and "\r\x1b[K", the line taken away, as an empty one).
std::vector<std::string> DrawnLines(const std::string& terminal)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < terminal.size() && terminal[at] == '\r') {
        const std::size_t end = terminal.find("\x1b[K", at);
        if (end == std::string::npos)
            break;
        lines.push_back(terminal.substr(at + 1, end - at - 1));
        at = end + 3;
    }
    EXPECT_EQ(at, terminal.size()) << "not a line drawn in place: " << terminal.substr(at);
    return lines;
}

class CliProgress : public ::testing::Test {
protected:
    Workspace ws;
    std::string alpha = ws.Fixture("alpha");
    std::string beta = ws.Fixture("beta");
    Workspace reference;
    std::string referenceAlpha = reference.Fixture("alpha");
    std::string referenceBeta = reference.Fixture("beta");
};

// On a terminal: the phases in order, the count up to all of them, each line redrawn in place
// and the last one taken away; the report on standard output is the one a pipe gets.
TEST_F(CliProgress, ACopyOnATerminalShowsItsPhasesAndCountThenNothing)
{
    for (const bool dryRun : {true, false}) {
        std::vector<std::string> args{"copy", alpha, beta, "--all", "--mode", "overwrite"};
        if (dryRun)
            args.push_back("--dry-run");
        const TerminalRun run = RunWithErrorOnTerminal(args);
        ASSERT_EQ(run.status, 0) << run.terminal;
        const std::vector<std::string> lines = DrawnLines(run.terminal);
        std::vector<std::string> expected{"copy: reading the projects", "copy: deciding",
                                          "copy: deciding [####################] 5 of 5 (100%)"};
        if (!dryRun)
            expected.push_back("copy: writing the target files");
        expected.push_back("");  // gone when done
        // Counts between the phases are drawn as the time goes, so only the phases and the full
        // count are sure to be there.
        std::vector<std::string> phases;
        for (const auto& line : lines)
            if (!line.starts_with("copy: deciding [") || line.ends_with("(100%)"))
                phases.push_back(line);
        EXPECT_EQ(phases, expected) << run.terminal;

        std::vector<std::string> piped{"copy", referenceAlpha, referenceBeta, "--all", "--mode", "overwrite"};
        if (dryRun)
            piped.push_back("--dry-run");
        const Finished plain = RunCli(piped);
        EXPECT_EQ(plain.err, "");  // never in a pipe
        std::string out = run.out;
        const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        };
        replace(out, ws.root().string(), reference.root().string());
        EXPECT_EQ(out, plain.out);
    }
}

// An import on a terminal shows its own phases and count the same way, and with --json none.
TEST_F(CliProgress, AnImportOnATerminalShowsItsPhases)
{
    const std::string csv = ws.Path("de.csv");
    WriteBytes(csv, "Identifier,Comment,0009-English,0007-German\r\nIDS_BYE,Farewell,Bye,Tsch\xC3\xBCss\r\n");
    const TerminalRun run = RunWithErrorOnTerminal({"import", beta, csv, "--mode", "overwrite"});
    ASSERT_EQ(run.status, 0) << run.terminal;
    std::vector<std::string> phases;
    for (const auto& line : DrawnLines(run.terminal))
        if (!line.starts_with("import: deciding [") || line.ends_with("(100%)"))
            phases.push_back(line);
    EXPECT_EQ(phases, (std::vector<std::string>{"import: reading the project", "import: deciding",
                                                "import: deciding [####################] 1 of 1 (100%)",
                                                "import: writing the language files", ""}))
        << run.terminal;
    EXPECT_EQ(RunWithErrorOnTerminal({"import", beta, csv, "--json"}).terminal, "");
}

// Nothing on the terminal with --json or --quiet, whose standard output is a document or a line.
TEST_F(CliProgress, NoneWithJsonOrQuiet)
{
    for (const char* option : {"--json", "--quiet", "-q"}) {
        Workspace fresh;
        const TerminalRun run =
            RunWithErrorOnTerminal({"copy", fresh.Fixture("alpha"), fresh.Fixture("beta"), "--all", option});
        EXPECT_EQ(run.status, 0) << option << ": " << run.terminal;
        EXPECT_EQ(run.terminal, "") << option;
        if (std::string(option) != "--json") {
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        }
    }
}

// A narrow terminal: each line is cut to its width less one column, so that it never wraps and
// the carriage return redraws it.
TEST_F(CliProgress, EachLineFitsTheTerminal)
{
    const TerminalRun run = RunWithErrorOnTerminal({"copy", alpha, beta, "--all"}, 24);
    ASSERT_EQ(run.status, 0) << run.terminal;
    const std::vector<std::string> lines = DrawnLines(run.terminal);
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines)
        EXPECT_LE(line.size(), 23u) << line;
    EXPECT_EQ(lines.front(), "copy: reading the proje");
    EXPECT_EQ(lines.back(), "");
}

// An error after the progress was drawn stands on a line of its own: the line is gone first.
TEST_F(CliProgress, AMessageAfterTheProgressStandsAlone)
{
    const std::filesystem::path value = ValueFile(beta, "0009-English");
    std::filesystem::remove(value);
    std::filesystem::create_directory(value);  // unreadable as a file, even to root
    const TerminalRun run = RunWithErrorOnTerminal({"copy", alpha, beta, "--all"});
    EXPECT_EQ(run.status, 5) << run.terminal;
    const std::size_t message = run.terminal.find("vellomar-cli: cannot read");
    ASSERT_NE(message, std::string::npos) << run.terminal;
    EXPECT_EQ(DrawnLines(run.terminal.substr(0, message)).back(), "") << run.terminal;
    EXPECT_TRUE(run.terminal.ends_with("\n")) << run.terminal;
}

// The status line on a pipe: each line drawn replaces the last, and any other text (a question,
// a warning) takes it away first; taking it away twice writes it once.
TEST(StatusLine, DrawsInPlaceAndClearsBeforeOtherText)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        cli::StatusLine line(ends[1]);
        std::ostream err(&line);
        EXPECT_FALSE(line.shown());
        err << "before\n";
        line.Show("one");
        line.Show("two");
        EXPECT_TRUE(line.shown());
        err << "question? " << 42 << '\n';
        EXPECT_FALSE(line.shown());
        line.Show(std::string(200, 'x'));  // cut to 79 columns where the width is unknown
        line.Clear();
        line.Clear();
        line.Show("last");
    }  // taken away at the end
    ::close(ends[1]);
    std::string written;
    char chunk[1024];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        written.append(chunk, static_cast<std::size_t>(n));
    ::close(ends[0]);
    EXPECT_EQ(written, "before\n\rone\x1b[K\rtwo\x1b[K\r\x1b[Kquestion? 42\n\r" + std::string(79, 'x') +
                           "\x1b[K\r\x1b[K\rlast\x1b[K\r\x1b[K");
}

}  // namespace
}  // namespace cli_test
