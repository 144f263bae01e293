// __complete, the helper the shell completions run: the words it offers for a typed prefix, and
// that it reads a project as it stands, recovering, locking out and changing nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "cli_process.h"
#include "cli_workspace.h"
#include "platform/fs/folder_lock.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

class CliComplete : public testing::Test {
protected:
    void SetUp() override
    {
        WriteBytes(DefaultFile(project),
                   "[Data]\r\nEntry0=IDS_HELLO\r\nEntry1=ids_help\r\nEntry2=IDS_BYE\r\nEntry3=IDS_\"quoted\"\r\n"
                   "Entry5=IDS_HIDDEN\r\n\r\n[Later]\r\nEntry0=IDS_NOT_LISTED\r\n");
        for (const char* language : {"0009-English", "0007-German", "0007-gERMAN2", ".svn"})
            fs::create_directories(fs::path(project) / "String Tables" / language);
    }

    Workspace ws;
    const std::string project = ws.Path("p");
};

TEST_F(CliComplete, OffersWhatStartsWithThePrefixExactlyElseInOtherCase)
{
    struct Case {
        std::vector<std::string> words;
        std::string out;
    };
    const Case cases[] = {
        // Only the first [Data] section, up to the gap in its numbers, in entry order.
        {{"identifiers", project}, "IDS_HELLO\nids_help\nIDS_BYE\nIDS_\"quoted\"\n"},
        {{"identifiers", project, ""}, "IDS_HELLO\nids_help\nIDS_BYE\nIDS_\"quoted\"\n"},
        {{"identifiers", project, "IDS_"}, "IDS_HELLO\nIDS_BYE\nIDS_\"quoted\"\n"},
        // No identifier starts with "ids_h" but one: it alone is offered, not IDS_HELLO.
        {{"identifiers", project, "ids_h"}, "ids_help\n"},
        {{"identifiers", project, "ids_b"}, "IDS_BYE\n"},
        {{"identifiers", project, "IDS_\""}, "IDS_\"quoted\"\n"},
        {{"identifiers", project, "IDS_HIDDEN"}, ""},
        {{"identifiers", project, "IDS_NOT"}, ""},
        {{"languages", project}, "0007-German\n0007-gERMAN2\n0009-English\n"},
        {{"languages", project, "0007-G"}, "0007-German\n"},
        {{"languages", project, "0007-g"}, "0007-gERMAN2\n"},
        {{"languages", project, "0007-germ"}, "0007-German\n0007-gERMAN2\n"},
        {{"languages", project, "."}, ""},
        // Not a project: nothing to offer, which is no error.
        {{"identifiers", ws.Path("none")}, ""},
        {{"languages", ws.Path("none")}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"__complete"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const Finished run = RunCli(args);
        const std::string prefix = c.words.size() > 2 ? c.words[2] : "(none)";
        EXPECT_EQ(run.status, 0) << c.words[0] << " " << prefix << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.words[0] << " " << prefix;
        EXPECT_EQ(run.err, "") << c.words[0] << " " << prefix;
    }
}

TEST_F(CliComplete, FindsTheTablesFolderInOtherLetterCase)
{
    fs::rename(fs::path(project) / "String Tables", fs::path(project) / "string tables");
    fs::rename(fs::path(project) / "string tables" / "Default.shl",
               fs::path(project) / "string tables" / "DEFAULT.SHL");
    EXPECT_EQ(RunCli({"__complete", "identifiers", project, "IDS_B"}).out, "IDS_BYE\n");
    EXPECT_EQ(RunCli({"__complete", "languages", project, "0009"}).out, "0009-English\n");
}

// What a command's open would act on, the temporary files of an interrupted copy and its journal,
// is left alone, and a copy holding the project's lock neither keeps the helper waiting nor out.
TEST_F(CliComplete, ReadsTheProjectAsItStands)
{
    const fs::path tables = fs::path(project) / "String Tables";
    WriteBytes(tables / ".Default.shl.vellomar-123", "[Data]\r\nEntry0=IDS_PENDING\r\n");
    WriteBytes(tables / "0009-English" / ".value.shl.vellomar-456", "[Data]\r\n");
    const Snapshot leftovers = SnapshotOf(ws.root());
    EXPECT_EQ(RunCli({"__complete", "identifiers", project, "IDS_B"}).out, "IDS_BYE\n");
    EXPECT_EQ(RunCli({"__complete", "languages", project, "0009"}).out, "0009-English\n");
    EXPECT_EQ(SnapshotOf(ws.root()), leftovers);

    WriteBytes(tables / ".vellomar-journal", "vellomar journal 1\nforward\n");
    const Snapshot interrupted = SnapshotOf(ws.root());
    // A command's open completes the journal first, and fails on this one.
    EXPECT_EQ(RunCli({"list", project}).status, 5);
    platform::fs::FolderLock copying;
    ASSERT_EQ(copying.Acquire(tables.string(), platform::fs::LockMode::Exclusive, std::chrono::milliseconds(0)),
              platform::fs::LockResult::Locked);
    const Finished identifiers = RunCli({"__complete", "identifiers", project, "IDS_H"});
    EXPECT_EQ(identifiers.status, 0) << identifiers.err;
    EXPECT_EQ(identifiers.out, "IDS_HELLO\n");
    copying.Release();
    EXPECT_EQ(SnapshotOf(ws.root()), interrupted);
}

TEST_F(CliComplete, IsNoCommandOfTheHelp)
{
    const Finished unknown = RunCli({"__complete", "options", project});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(RunCli({"__complete"}).status, 2);
    EXPECT_EQ(RunCli({"__complete", "identifiers", project, "IDS_", "more"}).status, 2);
    // The helper's words are not a command line: "--help" there is a prefix like any other.
    EXPECT_EQ(RunCli({"__complete", "identifiers", project, "--help"}).out, "");
    const Finished help = RunCli({"--help"});
    EXPECT_EQ(help.out.find("__complete"), std::string::npos);
}

}  // namespace
}  // namespace cli_test
