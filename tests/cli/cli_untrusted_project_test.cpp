// vellomar-cli over projects from someone else: the journal command shows and discards a journal
// without doing anything of it, a project whose language folder links into another project's
// leaves that project's interrupted copy alone, writes through links out of the project wait for
// --follow-links, and messages say what happened (permission denied, escaped names).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "cli_process.h"
#include "cli_workspace.h"
#include "platform/fs/file_stamp.h"
#include "platform/fs/system_step.h"
#include "store/project_host.h"
#include "store/project_journal.h"
#include "store/project_transaction.h"
#include "tests/support/child_process.h"

using namespace store;

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using platform::fs::WriteStep;

// A copy into the project whose "String Tables" is `tables`, of `files` (relative to it) with their
// new bytes, killed right after its journal was written: the next open has it to complete.
void CopyKilledAfterItsJournal(const std::string& tables, const std::map<std::string, std::string>& files,
                               bool followLinks = false)
{
    testing_support::RunAndCrashWhen(testing_support::AfterTheFirstRename(), [&] {
        SetOutsideLinksQuestion([followLinks](const std::vector<OutsideLink>&) { return followLinks; });
        ProjectTransaction transaction;
        if (transaction.Begin(tables) != ProjectAccess::Ready)
            return;
        for (const auto& [file, bytes] : files)
            transaction.Stage(tables + file, bytes, platform::fs::StampOf(tables + file));
        transaction.Commit();
    });
}

class CliUntrusted : public ::testing::Test {
protected:
    std::string Tables(const std::string& project) const { return project + "/String Tables/"; }

    Workspace ws;
    std::string source = ws.Fixture("alpha");
    std::string target = ws.Fixture("beta");
    std::string sandbox = ws.Path("sandbox");
};

const char* const kNewDefault = "[Data]\r\nEntry0=IDS_COPIED\r\n";
const char* const kNewValue = "[Data]\r\nIDS_COPIED=copied\r\n";

// "journal" shows a journal of ours without completing it, refuses to discard it, and the next
// command completes it; a foreign one is shown, reported by the other commands naming "journal",
// and discarded with --discard, the sandbox beside the project keeping every byte.
TEST_F(CliUntrusted, TheJournalCommandShowsAndDiscards)
{
    Finished run = RunCli({"journal", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "No journal in \"" + Tables(target) + "\": no interrupted copy to complete.\n");

    CopyKilledAfterItsJournal(Tables(target), {{"Default.shl", kNewDefault}, {"0009-English/value.shl", kNewValue}});
    const Snapshot pending = SnapshotOf(ws.root());
    run = RunCli({"journal", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("an interrupted copy going forward"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 records; ours, and it can be completed"), std::string::npos) << run.out;
    for (const std::string file : {"Default.shl", "0009-English/value.shl"})
        EXPECT_NE(run.out.find(": \"" + Tables(target) + file + "\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(there, as the copy wrote it)"), std::string::npos) << run.out;
    run = RunCli({"journal", target, "--discard"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("is ours and can be completed"), std::string::npos) << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), pending) << "journal completed or removed what it showed";
    run = RunCli({"list", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "IDS_COPIED\n");

    WriteBytes(sandbox + "/bashrc", "the user's shell settings");
    WriteBytes(Tables(target) + "payload", "shipped");
    WriteBytes(JournalPath(Tables(target)),
               "vellomar journal 1\nforward\n1\n20:../../sandbox/bashrc\n7:payload\n0:\n1\n2\n3\n4\nend\n");
    const Snapshot crafted = SnapshotOf(ws.root());
    run = RunCli({"journal", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("is not one of ours"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("../../sandbox/bashrc\", which is outside the project folder"), std::string::npos)
        << run.out;
    run = RunCli({"list", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "IDS_COPIED\n");
    EXPECT_NE(
        run.err.find("vellomar-cli: warning: the journal \"" + JournalPath(Tables(target)) + "\" is not one of ours"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("vellomar-cli journal \"" + target + "\" shows it"), std::string::npos) << run.err;
    run = RunCli({"copy", source, target, "IDS_NEW_ONE"});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("the journal \"" + JournalPath(Tables(target)) + "\" is not one of ours"), std::string::npos)
        << run.err;
    EXPECT_EQ(SnapshotOf(ws.root()), crafted);
    run = RunCli({"journal", target, "--discard"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Removed \"" + JournalPath(Tables(target)) + "\""), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(JournalPath(Tables(target))));
    EXPECT_EQ(ReadBytes(sandbox + "/bashrc"), "the user's shell settings");

    WriteBytes(JournalPath(Tables(target)), "vellomar journal 2\nback\n");
    run = RunCli({"journal", target, "--discard"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("is damaged"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(JournalPath(Tables(target))));
}

// Project A's language folder is a link to project B's. A copy into B killed after its journal is
// B's to complete: "list A" (holding A's lock only) leaves B's files as they are, and "list B" then
// completes the copy whole.
TEST_F(CliUntrusted, ALanguageFolderLinkedIntoAnotherProjectIsLeftAlone)
{
    const std::string a = source;
    const std::string b = target;
    fs::remove_all(Tables(a) + "0009-English");
    fs::create_directory_symlink("../../beta/String Tables/0009-English", Tables(a) + "0009-English");
    CopyKilledAfterItsJournal(Tables(b), {{"Default.shl", kNewDefault}, {"0009-English/value.shl", kNewValue}});
    const Snapshot pending = SnapshotOf(b);
    Finished run = RunCli({"list", a, "--language", "0009-English"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(SnapshotOf(b), pending) << "list A touched B's interrupted copy";
    run = RunCli({"list", b});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(DefaultFile(b)), kNewDefault);
    EXPECT_EQ(ReadBytes(ValueFile(b, "0009-English")), kNewValue);
    for (const auto& [name, bytes] : SnapshotOf(b))
        EXPECT_FALSE(fs::path(name).filename().string().starts_with('.')) << name;
}

// A target "value.shl" that links to a file outside the project, or to nothing, is refused naming
// the link and where it leads, nothing written; --follow-links writes through it, the link kept.
// Reading through it needs no leave.
TEST_F(CliUntrusted, WritesThroughLinksOutOfTheProjectWaitForLeave)
{
    const fs::path value = ValueFile(target, "0009-English");
    const std::string outside = sandbox + "/english.shl";
    WriteBytes(outside, ReadBytes(value));
    fs::remove(value);
    fs::create_symlink(outside, value);
    const Snapshot before = SnapshotOf(ws.root());
    Finished run = RunCli({"copy", source, target, "--mode", "overwrite", "IDS_BYE"});
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(run.err, "vellomar-cli: cannot write \"" + value.string() + "\": it is a symbolic link to \"" + outside +
                           "\", which lies outside the project folder; a copy writes through such a link only when "
                           "allowed to (vellomar-cli --follow-links, or Yes when the dialog asks); nothing was "
                           "written\n");
    EXPECT_EQ(SnapshotOf(ws.root()), before);
    run = RunCli({"show", target, "IDS_BYE"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("text: Bye"), std::string::npos) << run.out;

    run = RunCli({"copy", source, target, "--mode", "overwrite", "IDS_BYE", "--follow-links"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(value));
    EXPECT_NE(ReadBytes(outside).find("IDS_BYE=Goodbye"), std::string::npos) << ReadBytes(outside);

    fs::remove(value);
    fs::create_symlink(sandbox + "/made-by-a-copy.shl", value);
    run = RunCli({"copy", source, target, "--mode", "overwrite", "IDS_BYE"});
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_NE(run.err.find("made-by-a-copy.shl\", which does not exist"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(sandbox + "/made-by-a-copy.shl"));
}

// A copy that went through a link out of the project with leave and was killed after its journal
// is completed only by a run given the same leave; others read past it, warned.
TEST_F(CliUntrusted, AJournalWrittenThroughALinkOutNeedsTheSameLeave)
{
    const fs::path value = ValueFile(target, "0009-English");
    const std::string outside = sandbox + "/english.shl";
    const std::string old = ReadBytes(value);
    WriteBytes(outside, old);
    fs::remove(value);
    fs::create_symlink(outside, value);
    CopyKilledAfterItsJournal(Tables(target), {{"Default.shl", kNewDefault}, {"0009-English/value.shl", kNewValue}},
                              true);
    ASSERT_TRUE(fs::exists(JournalPath(Tables(target))));
    Finished run = RunCli({"list", target});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("links that lead out of the project, which this run may not follow"), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(outside), old);
    run = RunCli({"list", target, "--follow-links"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "IDS_COPIED\n");
    EXPECT_EQ(ReadBytes(outside), kNewValue);
    EXPECT_FALSE(fs::exists(JournalPath(Tables(target))));
}

// Runs vellomar-cli as an unprivileged user (who may not read what root made unreadable);
// skipped where the test cannot change its user.
Finished RunCliAsAnotherUser(const std::vector<std::string>& args, const Workspace& ws)
{
    const std::string out = ws.Path("out.txt");
    const std::string err = ws.Path("err.txt");
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Finished run;
    run.status = testing_support::RunAs(54330, 54330, {}, [&] {
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(VELLOMAR_CLI)};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(VELLOMAR_CLI, argv.data());
        return 127;
    });
    ::close(outFd);
    ::close(errFd);
    run.out = ReadBytes(out);
    run.err = ReadBytes(err);
    return run;
}

// Files or a "String Tables" that may not be read say "Permission denied" (status 5), neither
// "neither ... exists" nor "an interrupted copy".
TEST_F(CliUntrusted, WhatMayNotBeReadIsPermissionDenied)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run as another user";
    fs::permissions(ws.root(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(DefaultFile(target), fs::perms::none);
    fs::permissions(ValueFile(target, "0009-English"), fs::perms::none);
    Finished run = RunCliAsAnotherUser({"list", target}, ws);
    if (run.status == testing_support::kCannotDropPrivileges)
        GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("exists"), std::string::npos) << run.err;

    fs::permissions(Tables(target), fs::perms::none);
    run = RunCliAsAnotherUser({"list", target}, ws);
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("interrupted copy"), std::string::npos) << run.err;

    // A project in a folder that may not be searched is not missing either.
    const std::string locked = ws.Fixture("alpha", "locked");
    fs::permissions(locked, fs::perms::owner_all, fs::perm_options::replace);
    run = RunCliAsAnotherUser({"list", locked + "/inner"}, ws);
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("does not exist"), std::string::npos) << run.err;
}

// A name holding a line break or an escape sequence stays within the one line of the message.
TEST_F(CliUntrusted, ControlCharactersInMessagesAreEscaped)
{
    const Finished run = RunCli({"show", source, "IDS_\n\x1b[2JX"});
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("IDS_\\n\\x1B[2JX"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

}  // namespace
}  // namespace cli_test
