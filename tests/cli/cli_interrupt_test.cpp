// Ctrl-C during copy (and import), sent at each stage by a hook rather than by timing: at every step of the file
// layer (the seam of platform/fs/system_step.h), at a question, and as the report is written. An
// interrupt before the commit writes nothing, one at any step of the commit is held until the
// commit is done, one after it leaves the copy written; the message says which, the status is 130.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <streambuf>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli_workspace.h"
#include "platform/fs/system_step.h"
#include "res/string_table.h"

namespace cli_test {
namespace {

using platform::fs::WriteStep;

const std::string kNothingWritten = "vellomar-cli: interrupted: nothing was written\n";
const std::string kCopyWritten = "vellomar-cli: interrupted: the copy itself was written: the target files hold it\n";
const std::string kImportWritten =
    "vellomar-cli: interrupted: the import itself was written: the language files hold it\n";

// Sends this process SIGINT, the first time only.
class OneInterrupt {
public:
    void Send()
    {
        if (!m_sent) {
            m_sent = true;
            ::raise(SIGINT);
        }
    }

private:
    bool m_sent = false;
};

// Answers that are read only after SIGINT was sent, as a person's typing would be.
class InterruptingInput : public std::streambuf {
public:
    explicit InterruptingInput(std::string text) : m_text(std::move(text)) {}

protected:
    int_type underflow() override
    {
        m_interrupt.Send();
        if (gptr() == egptr() && !m_given) {
            m_given = true;
            setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
        }
        return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

private:
    std::string m_text;
    bool m_given = false;
    OneInterrupt m_interrupt;
};

// A report that sends SIGINT as its first bytes are written.
class InterruptingOutput : public std::stringbuf {
protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        m_interrupt.Send();
        return std::stringbuf::xsputn(text, count);
    }
    int_type overflow(int_type c) override
    {
        m_interrupt.Send();
        return std::stringbuf::overflow(c);
    }

private:
    OneInterrupt m_interrupt;
};

struct Interrupted {
    int status = -1;   // the exit status, or -1 when the child did not exit
    std::string said;  // what it wrote to its standard error
    // Of a run that was not interrupted: each step of the file layer it took, in order.
    std::vector<WriteStep> steps;
};

// Where the child sends itself SIGINT.
struct Hook {
    std::optional<std::size_t> atStep;  // before the n-th step of the file layer (1-based)
    bool atQuestion = false;            // when it reads an answer
    bool atReport = false;              // when it writes its report
};

// Runs vellomar-cli with `words` in a child process, interrupted as `hook` says (an uninterrupted
// run when it says nothing).
Interrupted RunInterrupted(const std::vector<std::string>& words, const Hook& hook)
{
    int errPipe[2];
    int countPipe[2];
    if (::pipe(errPipe) != 0 || ::pipe(countPipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(errPipe[1], STDERR_FILENO);
        res::RegisterStrings();
        std::vector<WriteStep> steps;
        platform::fs::SetWriteFault([&](WriteStep step) {
            steps.push_back(step);
            if (steps.size() == hook.atStep)
                ::raise(SIGINT);
            return 0;
        });
        InterruptingOutput outBuffer;
        std::stringbuf plainOut;
        InterruptingInput inBuffer("y\ny\ny\ny\n");
        std::stringbuf plainIn("y\ny\ny\ny\n");
        std::ostream out(hook.atReport ? static_cast<std::streambuf*>(&outBuffer) : &plainOut);
        std::istream in(hook.atQuestion ? static_cast<std::streambuf*>(&inBuffer) : &plainIn);
        std::ostringstream err;
        cli::Console console{out, err, in, false, nullptr};
        const int status = cli::RunCommandLine(words, console);
        platform::fs::SetWriteFault({});
        const std::size_t count = steps.size();
        (void)!::write(countPipe[1], &count, sizeof count);
        (void)!::write(countPipe[1], steps.data(), count * sizeof(WriteStep));
        ::_exit(status);
    }
    ::close(errPipe[1]);
    ::close(countPipe[1]);
    Interrupted result;
    char chunk[512];
    for (ssize_t n; (n = ::read(errPipe[0], chunk, sizeof chunk)) > 0;)
        result.said.append(chunk, static_cast<std::size_t>(n));
    std::size_t count = 0;
    if (::read(countPipe[0], &count, sizeof count) == sizeof count) {
        result.steps.resize(count);
        auto* into = reinterpret_cast<char*>(result.steps.data());
        std::size_t left = count * sizeof(WriteStep);
        for (ssize_t n; left > 0 && (n = ::read(countPipe[0], into, left)) > 0; into += n)
            left -= static_cast<std::size_t>(n);
    }
    ::close(errPipe[0]);
    ::close(countPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class CliInterrupt : public ::testing::Test {
protected:
    // A fresh source and target for one run, and the target as an uninterrupted copy leaves it.
    struct Projects {
        Workspace ws;
        std::string alpha = ws.Fixture("alpha");
        std::string beta = ws.Fixture("beta");
    };

    static std::vector<std::string> CopyWords(const Projects& p, std::vector<std::string> more)
    {
        std::vector<std::string> words{"copy", p.alpha, p.beta};
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }

    // The target's files after a copy that was not interrupted, and the steps of that copy.
    void SetUp() override
    {
        Projects p;
        const Interrupted run = RunInterrupted(CopyWords(p, {"--all", "--mode", "overwrite"}), Hook{});
        ASSERT_EQ(run.status, 0) << run.said;
        m_written = ProjectFilesOf(p.beta);
        m_steps = run.steps;
    }

    Snapshot m_written;
    std::vector<WriteStep> m_steps;
};

// The steps to interrupt at: where the commit writes (its first temporary file, every rename,
// removal, link and folder made), its last step, the steps just before its first temporary file,
// where the commit starts, and a sample of the reads before them.
std::vector<std::size_t> StepsToInterrupt(const std::vector<WriteStep>& steps, std::size_t& firstTemporary)
{
    const auto first = std::find(steps.begin(), steps.end(), WriteStep::CreateTemp);
    firstTemporary = static_cast<std::size_t>(first - steps.begin()) + 1;
    std::vector<std::size_t> chosen;
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        const WriteStep step = steps[n - 1];
        const bool writes = step == WriteStep::CreateTemp || step == WriteStep::Rename || step == WriteStep::Remove ||
                            step == WriteStep::Link || step == WriteStep::MakeFolder;
        const bool justBefore = n < firstTemporary && n + 24 >= firstTemporary;
        if ((n >= firstTemporary && writes) || justBefore || n % 32 == 1 || n == steps.size())
            chosen.push_back(n);
    }
    return chosen;
}

// At steps of the file layer throughout the copy: each run either writes nothing and says so, or
// writes the whole copy and says so, never a part; once a step is in the commit every later one
// is; and from the commit's first temporary file on (the journal written, the files renamed, the
// journal removed, the undo folder pruned) the interrupt waits until the commit is done.
TEST_F(CliInterrupt, AtEachStepNothingOrAllIsWrittenAndSaid)
{
    std::size_t firstTemporary = 0;
    const std::vector<std::size_t> chosen = StepsToInterrupt(m_steps, firstTemporary);
    ASSERT_LT(firstTemporary, m_steps.size());
    bool writtenYet = false;
    for (const std::size_t step : chosen) {
        Projects p;
        const Snapshot before = ProjectFilesOf(p.beta);
        Hook hook;
        hook.atStep = step;
        const Interrupted run = RunInterrupted(CopyWords(p, {"--all", "--mode", "overwrite"}), hook);
        EXPECT_EQ(run.status, 130) << "step " << step << ": " << run.said;
        const bool written = run.said == kCopyWritten;
        if (written) {
            EXPECT_EQ(ProjectFilesOf(p.beta), m_written) << "step " << step;
        } else {
            EXPECT_EQ(run.said, kNothingWritten) << "step " << step;
            EXPECT_EQ(ProjectFilesOf(p.beta), before) << "step " << step;
            EXPECT_FALSE(std::filesystem::exists(p.beta + "/String Tables/.vellomar-undo")) << "step " << step;
        }
        EXPECT_TRUE(written || !writtenYet) << "step " << step << " wrote nothing, after a step that wrote";
        EXPECT_TRUE(written || step < firstTemporary) << "step " << step << " is in the commit";
        writtenYet = writtenYet || written;
    }
}

struct StageCase {
    const char* name;
    std::vector<std::string> options;
    Hook hook;
    bool written;  // the target holds the copy afterwards
};

class CliInterruptStage : public CliInterrupt, public ::testing::WithParamInterface<StageCase> {};

TEST_P(CliInterruptStage, SaysWhatTheTargetHolds)
{
    Projects p;
    const Snapshot before = ProjectFilesOf(p.beta);
    const Interrupted run = RunInterrupted(CopyWords(p, GetParam().options), GetParam().hook);
    EXPECT_EQ(run.status, 130) << run.said;
    EXPECT_EQ(run.said, GetParam().written ? kCopyWritten : kNothingWritten);
    if (GetParam().written)
        EXPECT_EQ(ProjectFilesOf(p.beta), m_written);
    else
        EXPECT_EQ(ProjectFilesOf(p.beta), before);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, CliInterruptStage,
    ::testing::Values(
        // A question waits for a person: an interrupt there ends the copy at once.
        StageCase{"AtAQuestion", {"--all", "--mode", "ask"}, Hook{std::nullopt, true, false}, false},
        // The report of a copy that was written, and of a dry run.
        StageCase{"AtTheReport", {"--all", "--mode", "overwrite"}, Hook{std::nullopt, false, true}, true},
        StageCase{
            "AtTheReportInJson", {"--all", "--mode", "overwrite", "--json"}, Hook{std::nullopt, false, true}, true},
        StageCase{"AtTheReportOfADryRun",
                  {"--all", "--mode", "overwrite", "--dry-run"},
                  Hook{std::nullopt, false, true},
                  false}),
    [](const auto& test) { return test.param.name; });

// An import is watched as a copy is: before its commit nothing is written, at the commit's first
// and last step the interrupt waits until the language files hold the import, and at the report
// they hold it; the message names the import.
TEST(CliImportInterrupt, NothingOrTheWholeImportIsWrittenAndSaid)
{
    struct Import {
        Workspace ws;
        std::string beta = ws.Fixture("beta");
        std::string csv = ws.Path("de.csv");
        std::vector<std::string> words{"import", beta, csv, "--mode", "overwrite"};
        Import()
        {
            WriteBytes(csv, "Identifier,Comment,0009-English,0007-German\r\nIDS_BYE,Farewell,Bye,Tsch\xC3\xBCss\r\n"
                            "IDS_TITLE,Window title,Vellomar Demo,Vellomar-Vorf\xC3\xBChrung\r\n");
        }
    };
    Import plain;
    const Interrupted uninterrupted = RunInterrupted(plain.words, Hook{});
    ASSERT_EQ(uninterrupted.status, 0) << uninterrupted.said;
    const Snapshot written = ProjectFilesOf(plain.beta);
    const std::vector<WriteStep>& steps = uninterrupted.steps;
    const std::size_t firstTemporary =
        static_cast<std::size_t>(std::find(steps.begin(), steps.end(), WriteStep::CreateTemp) - steps.begin()) + 1;
    ASSERT_GT(firstTemporary, 1u);
    ASSERT_LE(firstTemporary, steps.size());

    struct Case {
        Hook hook;
        bool written;
    };
    for (const Case& c : {Case{Hook{1}, false}, Case{Hook{firstTemporary}, true}, Case{Hook{steps.size()}, true},
                          Case{Hook{std::nullopt, false, true}, true}}) {
        Import p;
        const Snapshot before = ProjectFilesOf(p.beta);
        const Interrupted run = RunInterrupted(p.words, c.hook);
        const std::string where = c.hook.atStep ? "step " + std::to_string(*c.hook.atStep) : "the report";
        EXPECT_EQ(run.status, 130) << where << ": " << run.said;
        EXPECT_EQ(run.said, c.written ? kImportWritten : kNothingWritten) << where;
        EXPECT_EQ(ProjectFilesOf(p.beta), c.written ? written : before) << where;
    }
}

}  // namespace
}  // namespace cli_test
