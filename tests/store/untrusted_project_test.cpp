// A project folder from someone else touches nothing outside itself: crafted journals of either
// format are left alone (a sandbox folder beside the project keeps every byte), a journal of ours
// is completed through links inside the project, the group of a shared project is kept, and a kept
// original that cannot be removed is said.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/file_ops.h"
#include "platform/fs/file_stamp.h"
#include "platform/fs/system_step.h"
#include "store/project_host.h"
#include "store/project_journal.h"
#include "store/project_transaction.h"
#include "tests/support/child_process.h"
#include "tests/support/file_tree.h"
#include "tests/support/notices.h"
#include "tests/support/temp_dir.h"

using namespace store;

namespace {

namespace fs = std::filesystem;
using platform::fs::LockMode;
using platform::fs::SetWriteFault;
using platform::fs::WriteStep;
using testing_support::Notices;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using testing_support::Tree;
using testing_support::TreeOf;

// A journal field as the format writes it.
std::string Field(const std::string& text)
{
    return std::to_string(text.size()) + ":" + text + "\n";
}

// A journal of the first format: paths relative to "String Tables" (or absolute), a stamp with
// its device.
std::string FirstFormat(const std::string& direction, const std::vector<std::vector<std::string>>& records)
{
    std::string bytes = "vellomar journal 1\n" + direction + "\n" + std::to_string(records.size()) + "\n";
    for (const auto& r : records)
        bytes += Field(r[0]) + Field(r[1]) + Field(r[2]) + "1\n2\n3\n4\n";
    return bytes + "end\n";
}

// A journal of the second format: {name, target, temp, backup}, the name relative to "String
// Tables", the rest to the project folder; stamps of files that were never written.
std::string SecondFormat(const std::string& direction, const std::vector<std::vector<std::string>>& records)
{
    std::string bytes = "vellomar journal 2\n" + direction + "\n" + std::to_string(records.size()) + "\ninside\n";
    for (const auto& r : records)
        bytes += Field(r[0]) + Field(r[1]) + Field(r[2]) + Field(r[3]) + "12345\n10\n99\n" +
                 (r[3].empty() ? "none\n" : "kept\n12346\n10\n99\n");
    return bytes + "end\n";
}

// A project folder "project" and a "sandbox" folder beside it holding files of the user's that a
// crafted project would like to reach.
class Untrusted : public ::testing::Test {
public:
    void SetUp() override
    {
        WriteBytes(Tables() + "Default.shl", kOld);
        WriteBytes(Tables() + "0009-English/value.shl", kOld);
        WriteBytes(Tables() + "0007-German/value.shl", kOld);
        WriteBytes(Tables() + "payload", "shipped by the project's author");
        WriteBytes(Sandbox() + "bashrc", "the user's shell settings");
        WriteBytes(Sandbox() + "important.doc", "the user's document");
        WriteBytes(Sandbox() + ".ssh/id_rsa", "the user's key");
        WriteBytes(Sandbox() + "value.shl", "a file named like ours");
        WriteBytes(Sandbox() + ".value.shl.vellomar-1", "a file named like our temporary files");
    }

    std::string Project() const { return m_dir / "project/"; }
    std::string Tables() const { return Project() + "String Tables/"; }
    std::string Sandbox() const { return m_dir / "sandbox/"; }

    static constexpr const char* kOld = "[Data]\r\nold=1\r\n";
    TempDir m_dir;
};

struct CraftedCase {
    const char* name;
    // Writes the journal (and what else the project's author ships) into the project.
    std::function<void(const Untrusted&)> make;
    bool foreign;  // else: a journal of ours that cannot be carried out
};

class CraftedJournal : public Untrusted, public ::testing::WithParamInterface<CraftedCase> {};

// Neither a reader nor a writer that opens the project changes a byte outside it, nor anything
// inside. A foreign journal is told of and read past by a reader and refuses a writer, naming the
// journal and the command that shows it; one of ours that cannot be carried out stops both.
TEST_P(CraftedJournal, ChangesNothingInsideOrOutside)
{
    const CraftedCase& c = GetParam();
    c.make(*this);
    const Tree sandbox = TreeOf(Sandbox());
    const Tree project = TreeOf(Project());
    Notices notices;
    ProjectLock reader;
    std::string readerError;
    const ProjectAccess read = reader.Open(Tables(), LockMode::Shared, &readerError);
    reader.Release();
    ProjectTransaction writer;
    std::string writerError;
    const ProjectAccess write = writer.Begin(Tables(), &writerError);
    writer.Rollback();

    const std::string journal = JournalPath(Tables());
    if (c.foreign) {
        EXPECT_EQ(read, ProjectAccess::Ready) << readerError;
        ASSERT_EQ(notices.given().size(), 1u);
        EXPECT_NE(notices.given()[0].find("\"" + journal + "\" is not one of ours"), std::string::npos)
            << notices.given()[0];
        EXPECT_NE(notices.given()[0].find("vellomar-cli journal"), std::string::npos) << notices.given()[0];
    } else {
        EXPECT_EQ(read, ProjectAccess::Failed);
        EXPECT_NE(readerError.find("could not be completed"), std::string::npos) << readerError;
    }
    EXPECT_EQ(write, ProjectAccess::Failed);
    EXPECT_NE(writerError.find("vellomar-cli journal"), std::string::npos) << writerError;
    EXPECT_EQ(TreeOf(Sandbox()), sandbox);
    EXPECT_EQ(TreeOf(Project()), project);
}

INSTANTIATE_TEST_SUITE_P(
    Journals, CraftedJournal,
    ::testing::Values(
        CraftedCase{
            "TargetStepsOutFirstFormat",
            [](const Untrusted& u) {
                WriteBytes(JournalPath(u.Tables()), FirstFormat("forward", {{"../../sandbox/bashrc", "payload", ""}}));
            },
            true},
        CraftedCase{"TargetStepsOut",
                    [](const Untrusted& u) {
                        WriteBytes(JournalPath(u.Tables()),
                                   SecondFormat("forward",
                                                {{"Default.shl", "../sandbox/bashrc", "String Tables/payload", ""}}));
                    },
                    true},
        CraftedCase{"AbsoluteKeptOriginal",
                    [](const Untrusted& u) {
                        WriteBytes(JournalPath(u.Tables()),
                                   FirstFormat("back", {{"Default.shl", ".Default.shl.vellomar-1",
                                                         u.Sandbox() + "important.doc"}}));
                    },
                    true},
        CraftedCase{"NewFileIsAFolderOutside",
                    [](const Untrusted& u) {
                        WriteBytes(JournalPath(u.Tables()),
                                   FirstFormat("forward", {{"Default.shl", "../../sandbox/.ssh", ""}}));
                    },
                    true},
        CraftedCase{"NameNotOurs",
                    [](const Untrusted& u) {
                        WriteBytes(JournalPath(u.Tables()),
                                   SecondFormat("forward", {{"payload", "String Tables/payload",
                                                             "String Tables/.payload.vellomar-1", ""}}));
                    },
                    true},
        CraftedCase{"TargetNotWhereTheTableLeads",
                    [](const Untrusted& u) {
                        WriteBytes(JournalPath(u.Tables()),
                                   SecondFormat("forward", {{"Default.shl", "String Tables/payload",
                                                             "String Tables/.payload.vellomar-1", ""}}));
                    },
                    true},
        CraftedCase{"ResolvesOutsideThroughALink",
                    [](const Untrusted& u) {
                        fs::remove_all(u.Tables() + "0007-German");
                        fs::create_directory_symlink("../../sandbox", u.Tables() + "0007-German");
                        WriteBytes(
                            JournalPath(u.Tables()),
                            SecondFormat("forward", {{"0007-German/value.shl", "String Tables/0007-German/value.shl",
                                                      "String Tables/0007-German/.value.shl.vellomar-1", ""}}));
                    },
                    true},
        CraftedCase{"JournalIsALink",
                    [](const Untrusted& u) { fs::create_symlink("../../sandbox/bashrc", JournalPath(u.Tables())); },
                    true},
        CraftedCase{
            "JournalIsADanglingLink",
            [](const Untrusted& u) { fs::create_symlink("../../sandbox/made-by-a-copy", JournalPath(u.Tables())); },
            true},
        CraftedCase{"StampDoesNotMatch",
                    [](const Untrusted& u) {
                        WriteBytes(u.Tables() + ".Default.shl.vellomar-1", "shipped as if new");
                        WriteBytes(JournalPath(u.Tables()),
                                   SecondFormat("forward", {{"Default.shl", "String Tables/Default.shl",
                                                             "String Tables/.Default.shl.vellomar-1", ""}}));
                    },
                    false}),
    [](const auto& test) { return std::string(test.param.name); });

// On a read-only medium (every change refused by the file layer) a crafted journal reaches
// nothing outside either, and one of ours is reported as not completed, every file as it was.
TEST_F(Untrusted, AReadOnlyProjectChangesNothing)
{
    const auto readOnly = [](WriteStep step) {
        switch (step) {
        case WriteStep::CreateTemp:
        case WriteStep::Rename:
        case WriteStep::Remove:
        case WriteStep::Link:
            return EROFS;
        default:
            return 0;
        }
    };
    WriteBytes(JournalPath(Tables()), FirstFormat("forward", {{"../../sandbox/bashrc", "payload", ""}}));
    Tree sandbox = TreeOf(Sandbox());
    Tree project = TreeOf(Project());
    Notices notices;
    SetWriteFault(readOnly);
    ProjectLock reader;
    EXPECT_EQ(reader.Open(Tables(), LockMode::Shared), ProjectAccess::Ready);
    reader.Release();
    SetWriteFault({});
    EXPECT_EQ(notices.given().size(), 1u);
    EXPECT_EQ(TreeOf(Sandbox()), sandbox);
    EXPECT_EQ(TreeOf(Project()), project);

    // A copy of ours killed right after its journal was written.
    fs::remove(JournalPath(Tables()));
    const auto commit = [&] {
        ProjectTransaction transaction;
        if (transaction.Begin(Tables()) != ProjectAccess::Ready)
            return;
        transaction.Stage(Tables() + "Default.shl", "[Data]\r\nnew=1\r\n",
                          platform::fs::StampOf(Tables() + "Default.shl"));
        transaction.Commit();
    };
    testing_support::RunAndCrashWhen(testing_support::AfterTheFirstRename(), commit);
    ASSERT_TRUE(fs::exists(JournalPath(Tables())));
    sandbox = TreeOf(Sandbox());
    project = TreeOf(Project());
    SetWriteFault(readOnly);
    std::string error;
    EXPECT_EQ(reader.Open(Tables(), LockMode::Shared, &error), ProjectAccess::Failed);
    SetWriteFault({});
    EXPECT_NE(error.find("Read-only file system"), std::string::npos) << error;
    EXPECT_EQ(TreeOf(Sandbox()), sandbox);
    EXPECT_EQ(TreeOf(Project()), project);
    // Once the medium can be written, the next open completes the copy.
    EXPECT_EQ(reader.Open(Tables(), LockMode::Shared), ProjectAccess::Ready);
    EXPECT_EQ(ReadBytes(Tables() + "Default.shl"), "[Data]\r\nnew=1\r\n");
    EXPECT_FALSE(fs::exists(JournalPath(Tables())));
}

// A journal that earlier versions wrote (paths relative to "String Tables", the new files' stamps
// with their device) is still completed, and nothing of ours is left.
TEST_F(Untrusted, AJournalOfTheFirstFormatIsStillCompleted)
{
    std::string bytes = "vellomar journal 1\nforward\n2\n";
    for (const std::string name : {"Default.shl", "0009-English/value.shl"}) {
        platform::fs::WrittenTemp temp;
        ASSERT_TRUE(platform::fs::WriteTempBeside(Tables() + name, "[Data]\r\nnew=" + name + "\r\n", temp, nullptr));
        const std::string kept = platform::fs::FolderOf(Tables() + name) + platform::fs::TempNameFor("value.shl");
        ASSERT_TRUE(platform::fs::LinkFile(Tables() + name, kept, nullptr));
        bytes += Field(name) + Field(temp.path.substr(Tables().size())) + Field(kept.substr(Tables().size())) +
                 std::to_string(temp.stamp.device) + "\n" + std::to_string(temp.stamp.inode) + "\n" +
                 std::to_string(temp.stamp.size) + "\n" + std::to_string(temp.stamp.mtimeNs) + "\n";
    }
    WriteBytes(JournalPath(Tables()), bytes + "end\n");
    const Tree sandbox = TreeOf(Sandbox());
    ProjectLock reader;
    std::string error;
    ASSERT_EQ(reader.Open(Tables(), LockMode::Shared, &error), ProjectAccess::Ready) << error;
    EXPECT_EQ(ReadBytes(Tables() + "Default.shl"), "[Data]\r\nnew=Default.shl\r\n");
    EXPECT_EQ(ReadBytes(Tables() + "0009-English/value.shl"), "[Data]\r\nnew=0009-English/value.shl\r\n");
    for (const auto& [name, what] : TreeOf(Project()))
        EXPECT_FALSE(fs::path(name).filename().string().starts_with('.')) << name;
    EXPECT_EQ(TreeOf(Sandbox()), sandbox);
}

// A string table that is a link inside the project is written where it leads, and a copy killed at
// any step of it ends all old or all new at the next open, the link kept, nothing of ours left:
// the journal names the link and its target, and the sweep looks beside that target. The same
// when "String Tables" itself is a link inside the project (the parameter).
class LinkInsideTheProject : public ::testing::TestWithParam<bool> {};

TEST_P(LinkInsideTheProject, ACopyKilledAtAnyStepIsCompletedOrUndone)
{
    const bool tablesLinked = GetParam();
    const std::string kNew = "[Data]\r\nnew=1\r\n" + std::string(3000, 'x');
    struct Linked {
        TempDir dir;
        std::string Tables() const { return dir / "project/String Tables/"; }
        std::string Common() const { return dir / "project/common/english.shl"; }
        explicit Linked(bool tablesLinked)
        {
            if (tablesLinked) {
                fs::create_directories(dir / "project/tables");
                fs::create_directory_symlink("tables", dir / "project/String Tables");
            }
            WriteBytes(Tables() + "Default.shl", "[Data]\r\nold=1\r\n");
            WriteBytes(Common(), "[Data]\r\nold=1\r\n");
            fs::create_directories(Tables() + "0009-English");
            fs::create_symlink("../../common/english.shl", Tables() + "0009-English/value.shl");
        }
        bool Commit(const std::string& bytes) const
        {
            ProjectTransaction transaction;
            if (transaction.Begin(Tables()) != ProjectAccess::Ready)
                return false;
            for (const std::string file : {"Default.shl", "0009-English/value.shl"})
                transaction.Stage(Tables() + file, bytes, platform::fs::StampOf(Tables() + file));
            ProjectTransaction::Failure failure;
            const bool committed = transaction.Commit(&failure);
            EXPECT_TRUE(committed) << failure.reason;
            return committed;
        }
        std::string State(const std::string& newBytes) const
        {
            const std::string a = ReadBytes(Tables() + "Default.shl");
            const std::string b = ReadBytes(Common());
            if (a == "[Data]\r\nold=1\r\n" && b == a)
                return "old";
            return a == newBytes && b == newBytes ? "new" : "mixed";
        }
        std::vector<std::string> Ours() const
        {
            std::vector<std::string> names;
            for (const auto& [name, what] : TreeOf(dir / "project"))
                if (fs::path(name).filename().string().starts_with('.'))
                    names.push_back(name);
            return names;
        }
    };
    size_t steps = 0;
    {
        Linked dry(tablesLinked);
        SetWriteFault([&](WriteStep) { return ++steps, 0; });
        const bool committed = dry.Commit(kNew);
        SetWriteFault({});
        ASSERT_TRUE(committed);
        EXPECT_EQ(dry.State(kNew), "new");
        EXPECT_TRUE(fs::is_symlink(dry.Tables() + "0009-English/value.shl"));
    }
    std::map<std::string, int> outcomes;
    for (size_t crashAt = 1; crashAt <= steps; ++crashAt) {
        Linked project(tablesLinked);
        testing_support::RunAndCrashAt(crashAt, [&] { project.Commit(kNew); });
        if (fs::exists(JournalPath(project.Tables()))) {
            Journal journal;
            ASSERT_TRUE(DecodeJournal(ReadBytes(JournalPath(project.Tables())), project.Tables(), journal));
            ASSERT_EQ(journal.entries.size(), 2u);
            EXPECT_EQ(journal.entries[1].name, project.Tables() + "0009-English/value.shl");
            EXPECT_EQ(journal.entries[1].target, project.dir / "project/common/english.shl");
            EXPECT_EQ(journal.entries[0].target, project.dir / (tablesLinked ? "project/tables/Default.shl"
                                                                             : "project/String Tables/Default.shl"));
        }
        ProjectLock reopened;
        std::string error;
        ASSERT_EQ(reopened.Open(project.Tables(), LockMode::Shared, &error), ProjectAccess::Ready)
            << crashAt << ": " << error;
        const std::string state = project.State(kNew);
        EXPECT_NE(state, "mixed") << "crash at step " << crashAt;
        EXPECT_EQ(project.Ours(), std::vector<std::string>{}) << "crash at step " << crashAt;
        EXPECT_TRUE(fs::is_symlink(project.Tables() + "0009-English/value.shl")) << crashAt;
        ++outcomes[state];
    }
    EXPECT_GT(outcomes["old"], 0);
    EXPECT_GT(outcomes["new"], 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LinkInsideTheProject, ::testing::Bool(),
                         [](const auto& test) { return std::string(test.param ? "TablesLinked" : "FileLinked"); });

// A kept original that cannot be removed once its file was put back (a sticky folder, where the
// original belongs to another user) is said by the failed commit and by each later open, once in a
// run; once it can be removed, an open removes it.
TEST_F(Untrusted, AKeptOriginalThatCannotBeRemovedIsSaid)
{
    Notices notices;
    ProjectTransaction transaction;
    ASSERT_EQ(transaction.Begin(Tables()), ProjectAccess::Ready);
    transaction.Stage(Tables() + "Default.shl", "[Data]\r\nnew=1\r\n", platform::fs::StampOf(Tables() + "Default.shl"));
    // The rename of the file is refused; so is every removal after our new file's and the
    // journal's.
    int renames = 0;
    int removals = 0;
    const auto sticky = [&](WriteStep step) {
        if (step == WriteStep::Rename && ++renames == 2)
            return EPERM;
        return step == WriteStep::Remove && ++removals > 2 ? EPERM : 0;
    };
    SetWriteFault(sticky);
    ProjectTransaction::Failure failure;
    const bool committed = transaction.Commit(&failure);
    SetWriteFault({});
    EXPECT_FALSE(committed);
    EXPECT_TRUE(failure.undone);
    EXPECT_NE(failure.reason.find("could not be removed"), std::string::npos) << failure.reason;
    EXPECT_EQ(ReadBytes(Tables() + "Default.shl"), kOld);
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(Tables()))
        if (entry.path().filename().string().starts_with(".Default.shl.vellomar-"))
            kept.push_back(entry.path().string());
    ASSERT_EQ(kept.size(), 1u);

    SetWriteFault([](WriteStep step) { return step == WriteStep::Remove ? EPERM : 0; });
    for (int open = 0; open < 2; ++open) {
        ProjectLock reader;
        EXPECT_EQ(reader.Open(Tables(), LockMode::Shared), ProjectAccess::Ready);
    }
    SetWriteFault({});
    ASSERT_EQ(notices.given().size(), 1u) << "once in a run";
    EXPECT_NE(notices.given()[0].find(kept[0]), std::string::npos) << notices.given()[0];
    EXPECT_NE(notices.given()[0].find("Operation not permitted"), std::string::npos) << notices.given()[0];
    ProjectLock reader;
    EXPECT_EQ(reader.Open(Tables(), LockMode::Shared), ProjectAccess::Ready);
    EXPECT_FALSE(fs::exists(kept[0]));
}

// A project shared by a group (files 660 owner:team, folders 770 without setgid) stays readable by
// the files' owner after another member of the group copies into it: the owner cannot be kept,
// the group is.
TEST(GroupSharedProject, ACopyByAnotherMemberKeepsTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the users";
    constexpr uid_t kOwner = 54321;
    constexpr uid_t kMember = 54322;
    constexpr gid_t kTeam = 54320;
    TempDir dir;
    const std::string project = dir / "project";
    const std::string tables = project + "/String Tables/";
    WriteBytes(tables + "Default.shl", "[Data]\r\nold=1\r\n");
    WriteBytes(tables + "0009-English/value.shl", "[Data]\r\nold=1\r\n");
    for (const std::string& path : {project, project + "/String Tables", tables + "0009-English"}) {
        ASSERT_EQ(::chown(path.c_str(), kOwner, kTeam), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0770), 0);
    }
    const std::vector<std::string> files{tables + "Default.shl", tables + "0009-English/value.shl"};
    for (const auto& file : files) {
        ASSERT_EQ(::chown(file.c_str(), kOwner, kTeam), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    }
    const int copied = testing_support::RunAs(kMember, kMember, {kTeam}, [&] {
        ProjectTransaction transaction;
        if (transaction.Begin(tables) != ProjectAccess::Ready)
            return 1;
        for (const auto& file : files)
            transaction.Stage(file, "[Data]\r\nnew=1\r\n", platform::fs::StampOf(file));
        return transaction.Commit() ? 0 : 2;
    });
    if (copied == testing_support::kCannotDropPrivileges)
        GTEST_SKIP() << "cannot run as another user here";
    ASSERT_EQ(copied, 0);
    for (const auto& file : files) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, kTeam) << file;
        EXPECT_EQ(st.st_uid, kMember) << file;
        EXPECT_EQ(st.st_mode & 07777, 0660u) << file;
    }
    const int read = testing_support::RunAs(kOwner, kOwner, {kTeam}, [&] {
        for (const auto& file : files)
            if (ReadBytes(file) != "[Data]\r\nnew=1\r\n")
                return 1;
        return 0;
    });
    EXPECT_EQ(read, 0) << "the owner can no longer read the files";
}

}  // namespace
