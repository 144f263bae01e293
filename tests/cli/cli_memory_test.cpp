// A project file larger than the memory vellomar-cli may have: every command that reads it ends
// with exit status 5 and "not enough memory to read <file> (<size>)", writes nothing, and the
// commands that do not read it go on as ever. Run under an address-space limit (skipped in the
// sanitizer build, which reserves more than any such limit).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli_process.h"
#include "cli_workspace.h"
#include "tests/support/memory_limit.h"

namespace cli_test {
namespace {

constexpr std::uint64_t kLimit = std::uint64_t{512} << 20;
constexpr std::uint64_t kTooLarge = std::uint64_t{2} << 30;  // "2.0 GB"

Finished RunLimited(const std::vector<std::string>& args)
{
    Finished run;
    run.status = testing_support::RunProgramUnderAddressLimit(kLimit, VELLOMAR_CLI, args, &run.err);
    return run;
}

TEST(CliMemory, AFileTooLargeToReadEndsEveryCommandThatReadsIt)
{
    if (!testing_support::AddressLimitWorks())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    Workspace ws;
    const std::string source = ws.Fixture("alpha");
    const std::string target = ws.Fixture("beta");
    const Snapshot before = SnapshotOf(target);
    const std::string nothingWritten = "; nothing was written";
    struct Case {
        std::vector<std::string> args;
        std::string tail;  // after the message
    };
    // The default language's file is read by every command on its project; the other language's
    // only by the commands across every language.
    const std::vector<std::pair<std::string, std::vector<Case>>> byLanguage = {
        {"0009-English",
         {
             {{"show", source, "IDS_TITLE"}, ""},
             {{"check", source}, ""},
             {{"diff", source, target}, ""},
             {{"diff", target, source}, ""},
             {{"copy", source, target, "IDS_TITLE", "--yes"}, nothingWritten},
             {{"copy", source, target, "--all", "--yes", "--dry-run"}, nothingWritten},
             {{"copy", target, source, "IDS_TITLE", "--yes"}, nothingWritten},
         }},
        {"0007-German",
         {
             {{"check", source}, ""},
             {{"diff", source, target, "--all-languages"}, ""},
             {{"diff", target, source, "--all-languages"}, ""},
             {{"copy", source, target, "--all-languages", "--all", "--yes"}, nothingWritten},
         }},
    };
    for (const auto& [language, cases] : byLanguage) {
        const std::string value = ValueFile(source, language).string();
        const std::string kept = ReadBytes(value);
        testing_support::MakeSparseFile(value, "[Data]\r\nIDS_TITLE=Title\r\n", kTooLarge);
        const std::string message = "vellomar-cli: not enough memory to read \"" + value + "\" (2.0 GB)";
        for (const Case& c : cases) {
            const Finished run = RunLimited(c.args);
            EXPECT_EQ(run.status, 5) << c.args[0] << " " << c.args[1] << " in " << language << ": " << run.err;
            EXPECT_EQ(run.err, message + c.tail + "\n") << c.args[0] << " in " << language;
        }
        // What does not read that file goes on as ever.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list", source}, std::vector<std::string>{"languages", source}}) {
            const Finished run = RunLimited(args);
            EXPECT_EQ(run.status, 0) << args[0] << " in " << language << ": " << run.err;
        }
        WriteBytes(value, kept);
    }
    EXPECT_EQ(SnapshotOf(target), before);
}

TEST(CliMemory, AListThatCannotHoldItsSectionSaysSo)
{
    if (!testing_support::AddressLimitWorks())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    Workspace ws;
    const std::string project = ws.Fixture("alpha");
    const std::string defaultFile = DefaultFile(project).string();
    // Its [Data] runs to the end of the file, so the list needs all of it.
    testing_support::MakeSparseFile(defaultFile, "[Data]\r\nEntry0=IDS_TITLE\r\n", kTooLarge);
    const std::string message = "vellomar-cli: not enough memory to read \"" + defaultFile + "\" (2.0 GB)\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", project}, std::vector<std::string>{"show", project, "IDS_TITLE"}}) {
        const Finished run = RunLimited(args);
        EXPECT_EQ(run.status, 5) << args[0] << ": " << run.err;
        EXPECT_EQ(run.err, message) << args[0];
    }
}

}  // namespace
}  // namespace cli_test
