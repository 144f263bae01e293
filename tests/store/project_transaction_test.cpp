// The project transaction: all files old or all new after a crash at any step, interruptions
// retried, the flushes in their order, originals put back as the very files, the lock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/fs/atomic_write.h"
#include "platform/fs/dir_list.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/file_read.h"
#include "platform/fs/folder_lock.h"
#include "store/project_journal.h"
#include "store/project_transaction.h"
#include "tests/support/temp_dir.h"

using namespace store;

namespace {

namespace fs = std::filesystem;
using platform::fs::LockMode;
using platform::fs::SetWriteFault;
using platform::fs::WriteStep;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const std::vector<std::string> kFiles = {"Default.shl", "0009-English/value.shl", "0007-German/value.shl"};

// A project whose "String Tables" holds three files, each with an old and a new content; a
// fourth file, the string table of a language folder that has none yet, is created by the commit.
class Project {
public:
    Project()
    {
        fs::create_directories(m_dir.path() / "String Tables/0009-English");
        fs::create_directories(m_dir.path() / "String Tables/0007-German");
        fs::create_directories(m_dir.path() / "String Tables/000C-French");
        for (const auto& file : kFiles)
            WriteBytes(Path(file), Old(file));
    }
    std::string Tables() const { return m_dir / "String Tables/"; }
    std::string Path(const std::string& file) const { return Tables() + file; }
    static std::string Old(const std::string& file) { return "[Data]\r\nold=" + file + "\r\n"; }
    static std::string New(const std::string& file)
    {
        return "[Data]\r\nnew=" + file + "\r\n" + std::string(5000, 'x');
    }
    static std::string Created() { return "000C-French/value.shl"; }

    // Begins, stages every file (the created one at `createdAt` among them, last by default) and
    // commits; the transaction's result.
    bool Commit(ProjectTransaction::Failure* failure = nullptr, size_t createdAt = kFiles.size()) const
    {
        ProjectTransaction transaction;
        if (transaction.Begin(Tables()) != ProjectAccess::Ready)
            return false;
        for (size_t i = 0; i <= kFiles.size(); ++i) {
            if (i == createdAt)
                transaction.Stage(Path(Created()), New(Created()), {});
            if (i < kFiles.size())
                transaction.Stage(Path(kFiles[i]), New(kFiles[i]), platform::fs::StampOf(Path(kFiles[i])));
        }
        return transaction.Commit(failure);
    }

    // "old", "new" or "mixed", from the bytes of every file.
    std::string State() const
    {
        int olds = 0;
        int news = 0;
        for (const auto& file : kFiles) {
            const std::string bytes = ReadBytes(Path(file));
            olds += bytes == Old(file);
            news += bytes == New(file);
        }
        const bool created = fs::exists(Path(Created()));
        if (olds == 3 && !created)
            return "old";
        if (news == 3 && created && ReadBytes(Path(Created())) == New(Created()))
            return "new";
        return "mixed";
    }

    // Names in "String Tables" and its folders that are not the project's own files.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(Tables()))
            if (entry.path().filename().string().starts_with('.'))
                names.push_back(entry.path().string());
        return names;
    }

private:
    TempDir m_dir;
};

// The folders this process holds open, by descriptor, as the system names them (the listing's
// own descriptor left out).
std::map<std::string, std::string> OpenFolders()
{
    std::map<std::string, std::string> folders;
    std::error_code error;
    for (const auto& descriptor : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code lookError;
        const fs::path named = fs::read_symlink(descriptor.path(), lookError);
        if (!lookError && !named.string().starts_with("/proc/") && fs::is_directory(named, lookError))
            folders[descriptor.path().filename().string()] = named.string();
    }
    return folders;
}

// Every step of the file layer `run` takes, in order. With `flushedFolders`, also the folder each
// folder flush touched (at its step's place; "" for other steps): the folder its descriptor names
// that was not open, as that, before the step that opened it.
std::vector<WriteStep> StepsOf(const std::function<void()>& run, std::vector<std::string>* flushedFolders = nullptr)
{
    std::vector<WriteStep> steps;
    std::map<std::string, std::string> beforeOpen;
    SetWriteFault([&](WriteStep step) {
        if (flushedFolders && step == WriteStep::Open)
            beforeOpen = OpenFolders();
        if (flushedFolders) {
            std::string flushed;
            if (step == WriteStep::FlushFolder)
                for (const auto& [descriptor, named] : OpenFolders())
                    if (!beforeOpen.contains(descriptor) || beforeOpen.at(descriptor) != named)
                        flushed = named;
            flushedFolders->push_back(flushed);
        }
        steps.push_back(step);
        return 0;
    });
    run();
    SetWriteFault({});
    return steps;
}

// Every step of the file layer a commit takes, in order.
std::vector<WriteStep> StepsOfACommit(const Project& project, ProjectTransaction::Failure* failure = nullptr)
{
    return StepsOf([&] { project.Commit(failure); });
}

// Runs a commit in a child process that dies at the `crashAt`-th step of the file layer, as a
// kill -9 would: no destructor, no clean-up. `failRename` (1-based) makes that rename fail
// first, so that the crash lands in putting the originals back. The file the commit creates is
// staged at `createdAt`.
void CommitAndCrash(const Project& project, size_t crashAt, int failRename = 0, size_t createdAt = kFiles.size())
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        size_t calls = 0;
        int renames = 0;
        SetWriteFault([&](WriteStep step) {
            if (++calls == crashAt)
                ::_exit(0);
            return step == WriteStep::Rename && ++renames == failRename ? EIO : 0;
        });
        project.Commit(nullptr, createdAt);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// After a crash at any step of a commit, the next open finds every file old or every file new,
// and leaves no file of ours behind. Crashes late in the commit must end new, early ones old.
// The file the commit creates is staged at each place in turn, so that it is renamed into place
// before, between and after the others.
TEST(ProjectTransaction, ACrashAtAnyStepEndsAllOldOrAllNew)
{
    const size_t steps = [] {
        Project dry;
        return StepsOfACommit(dry).size();
    }();
    ASSERT_GT(steps, 20u);
    for (size_t createdAt = 0; createdAt <= kFiles.size(); ++createdAt) {
        SCOPED_TRACE("the created file staged at " + std::to_string(createdAt));
        std::map<std::string, int> outcomes;
        for (size_t crashAt = 1; crashAt <= steps; ++crashAt) {
            Project project;
            CommitAndCrash(project, crashAt, 0, createdAt);
            ProjectLock reopened;
            ASSERT_EQ(reopened.Open(project.Tables(), LockMode::Shared), ProjectAccess::Ready) << crashAt;
            const std::string state = project.State();
            EXPECT_NE(state, "mixed") << "crash at step " << crashAt;
            EXPECT_EQ(project.Leftovers(), std::vector<std::string>{}) << "crash at step " << crashAt;
            ++outcomes[state];
        }
        EXPECT_GT(outcomes["old"], 0);
        EXPECT_GT(outcomes["new"], 0);
    }
}

// The same while a failed rename has the run putting every original back: it ends old, and so
// does a crash at any step of putting back. With the created file staged first, it is in place
// before the rename fails, and putting back removes it.
TEST(ProjectTransaction, ACrashWhilePuttingBackEndsAllOld)
{
    const int failRename = 3;  // the journal, the first file, then the second file's rename fails
    for (size_t createdAt = 0; createdAt <= kFiles.size(); ++createdAt) {
        SCOPED_TRACE("the created file staged at " + std::to_string(createdAt));
        Project dry;
        std::vector<WriteStep> steps;
        int renames = 0;
        SetWriteFault([&](WriteStep step) {
            steps.push_back(step);
            return step == WriteStep::Rename && ++renames == failRename ? EIO : 0;
        });
        ProjectTransaction::Failure failure;
        EXPECT_FALSE(dry.Commit(&failure, createdAt));
        SetWriteFault({});
        EXPECT_TRUE(failure.undone);
        EXPECT_EQ(dry.State(), "old");
        EXPECT_EQ(dry.Leftovers(), std::vector<std::string>{});
        const auto firstRename = std::find(steps.begin(), steps.end(), WriteStep::Rename) - steps.begin();
        for (size_t crashAt = static_cast<size_t>(firstRename) + 1; crashAt <= steps.size(); ++crashAt) {
            Project project;
            CommitAndCrash(project, crashAt, failRename, createdAt);
            ProjectLock reopened;
            ASSERT_EQ(reopened.Open(project.Tables(), LockMode::Shared), ProjectAccess::Ready) << crashAt;
            EXPECT_NE(project.State(), "mixed") << "crash at step " << crashAt;
            EXPECT_EQ(project.Leftovers(), std::vector<std::string>{}) << "crash at step " << crashAt;
        }
    }
}

// An interrupting signal at any step of a commit is retried, not a failure.
TEST(ProjectTransaction, AnInterruptionAtEachStepIsRetried)
{
    const size_t steps = [] {
        Project dry;
        return StepsOfACommit(dry).size();
    }();
    for (size_t interruptAt = 1; interruptAt <= steps; ++interruptAt) {
        Project project;
        size_t calls = 0;
        SetWriteFault([&](WriteStep) { return ++calls == interruptAt ? EINTR : 0; });
        ProjectTransaction::Failure failure;
        const bool committed = project.Commit(&failure);
        SetWriteFault({});
        EXPECT_TRUE(committed) << "EINTR at step " << interruptAt << ": " << failure.reason;
        EXPECT_EQ(project.State(), "new") << interruptAt;
        EXPECT_EQ(project.Leftovers(), std::vector<std::string>{}) << interruptAt;
    }
}

// The same for an open that has an interrupted commit to complete, and for the reads after it.
TEST(ProjectTransaction, AnInterruptionAtEachStepOfAnOpenIsRetried)
{
    const auto openAndRead = [](const Project& project, std::string& bytes, size_t& listed) {
        ProjectLock lock;
        platform::fs::FileContent content;
        std::vector<platform::fs::DirEntry> entries;
        const bool ok = lock.Open(project.Tables(), LockMode::Shared) == ProjectAccess::Ready &&
                        platform::fs::ReadWholeFile(project.Path("Default.shl"), content) &&
                        platform::fs::ListDirectory(project.Tables(), entries);
        bytes = content.bytes;
        listed = entries.size();
        return ok;
    };
    const size_t afterJournal = [] {
        Project dry;
        const std::vector<WriteStep> all = StepsOfACommit(dry);
        return static_cast<size_t>(std::find(all.begin(), all.end(), WriteStep::Rename) - all.begin()) + 3;
    }();
    // Killed just after its journal was written: the open has the commit to complete.
    const auto crashed = [&](const Project& project) { CommitAndCrash(project, afterJournal); };
    size_t steps = 0;
    {
        Project dry;
        crashed(dry);
        SetWriteFault([&](WriteStep) { return ++steps, 0; });
        std::string bytes;
        size_t listed = 0;
        ASSERT_TRUE(openAndRead(dry, bytes, listed));
        SetWriteFault({});
    }
    ASSERT_GT(steps, 10u);
    for (size_t interruptAt = 1; interruptAt <= steps; ++interruptAt) {
        Project project;
        crashed(project);
        size_t calls = 0;
        SetWriteFault([&](WriteStep) { return ++calls == interruptAt ? EINTR : 0; });
        std::string bytes;
        size_t listed = 0;
        const bool ok = openAndRead(project, bytes, listed);
        SetWriteFault({});
        EXPECT_TRUE(ok) << "EINTR at step " << interruptAt;
        EXPECT_EQ(bytes, Project::New("Default.shl")) << interruptAt;
        EXPECT_EQ(listed, 4u) << interruptAt;  // Default.shl and three language folders: no journal
        EXPECT_EQ(project.State(), "new") << interruptAt;
    }
}

// Every file's data is flushed before the journal names it, the folders before the journal is
// written, and the folders again after the renames, before the journal goes: each of them,
// "String Tables" and both language folders; one replacement flushes its temporary file before
// the rename and its folder after.
TEST(ProjectTransaction, FlushesComeInTheirOrder)
{
    Project project;
    std::vector<std::string> folders;
    const std::vector<WriteStep> steps = StepsOf([&] { project.Commit(); }, &folders);
    ASSERT_EQ(project.State(), "new");
    ASSERT_EQ(folders.size(), steps.size());
    const std::set<std::string> everyFolder{fs::canonical(project.Tables()).string(),
                                            fs::canonical(project.Path("0009-English")).string(),
                                            fs::canonical(project.Path("0007-German")).string()};
    // The folders flushed from step `from` up to step `to`.
    const auto flushedIn = [&](size_t from, size_t to) {
        std::set<std::string> flushed;
        for (size_t i = from; i < to && i < steps.size(); ++i)
            if (steps[i] == WriteStep::FlushFolder)
                flushed.insert(folders[i]);
        return flushed;
    };
    const auto holdsEveryFolder = [&](const std::set<std::string>& flushed) {
        return std::includes(flushed.begin(), flushed.end(), everyFolder.begin(), everyFolder.end());
    };
    const auto at = [&](WriteStep step, size_t nth) {
        size_t seen = 0;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i] == step && ++seen == nth)
                return i;
        return steps.size();
    };
    const size_t journalRename = at(WriteStep::Rename, 1);
    const size_t lastRename = at(WriteStep::Rename, 5);  // the journal, then the four files
    ASSERT_LT(lastRename, steps.size());
    EXPECT_EQ(at(WriteStep::Rename, 6), steps.size());
    for (size_t n = 1; n <= 4; ++n)
        EXPECT_LT(at(WriteStep::Flush, n), at(WriteStep::FlushFolder, 1)) << "data of file " << n;
    EXPECT_LT(at(WriteStep::Flush, 5), journalRename);  // the journal's own data
    EXPECT_LT(at(WriteStep::FlushFolder, 1), journalRename);
    const size_t firstRemove = at(WriteStep::Remove, 1);
    const auto flushedBetween =
        std::find(steps.begin() + static_cast<std::ptrdiff_t>(lastRename),
                  steps.begin() + static_cast<std::ptrdiff_t>(firstRemove), WriteStep::FlushFolder);
    EXPECT_NE(flushedBetween, steps.begin() + static_cast<std::ptrdiff_t>(firstRemove))
        << "no folder flush between the last rename and the journal's removal";
    EXPECT_TRUE(holdsEveryFolder(flushedIn(0, journalRename)))
        << "a folder of the new files is not flushed before the journal names them";
    EXPECT_TRUE(holdsEveryFolder(flushedIn(lastRename, firstRemove)))
        << "a folder of the renames is not flushed before the journal goes";

    bool replaced = false;
    std::vector<std::string> oneFolders;
    const std::vector<WriteStep> one =
        StepsOf([&] { replaced = platform::fs::ReplaceAtomically(project.Path("Default.shl"), "x"); }, &oneFolders);
    ASSERT_TRUE(replaced);
    const auto flush = std::find(one.begin(), one.end(), WriteStep::Flush);
    const auto rename = std::find(one.begin(), one.end(), WriteStep::Rename);
    const auto folder = std::find(one.begin(), one.end(), WriteStep::FlushFolder);
    ASSERT_TRUE(flush < rename && rename < folder && folder != one.end());
    EXPECT_EQ(oneFolders[static_cast<size_t>(folder - one.begin())], fs::canonical(project.Tables()).string());
}

// A run that fails puts back the original files themselves: same inode, and a second name of the
// file still names the file the project uses.
TEST(ProjectTransaction, AFailedCommitPutsBackTheFilesThemselves)
{
    Project project;
    const std::string value = project.Path("0009-English/value.shl");
    const std::string other = project.Tables() + "0009-English/link-to-value";
    ASSERT_EQ(::link(value.c_str(), other.c_str()), 0);
    const auto inode = platform::fs::StampOf(value).inode;
    int renames = 0;
    SetWriteFault([&](WriteStep step) { return step == WriteStep::Rename && ++renames == 4 ? EIO : 0; });
    ProjectTransaction::Failure failure;
    const bool committed = project.Commit(&failure);
    SetWriteFault({});
    EXPECT_FALSE(committed);
    EXPECT_TRUE(failure.undone);
    EXPECT_EQ(failure.reason, "replacing the file: Input/output error");
    EXPECT_EQ(project.State(), "old");
    EXPECT_EQ(platform::fs::StampOf(value).inode, inode);
    struct stat st {};
    ASSERT_EQ(::stat(value.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(project.Leftovers(), std::vector<std::string>{});
}

// Commits every file of `project` with each `step` of the file layer failing with `err`, as a file
// system that refuses that step does; the commit's result.
bool CommitRefusing(const Project& project, WriteStep step, int err, ProjectTransaction::Failure* failure)
{
    SetWriteFault([=](WriteStep at) { return at == step ? err : 0; });
    const bool committed = project.Commit(failure);
    SetWriteFault({});
    return committed;
}

// Where the file system has no hard links (link() refused with one of the errors that say so), the
// original is kept aside as a copy: the commit goes on, and a commit that fails after it still
// puts every file back. Any other error of link() fails the commit, writing nothing.
TEST(ProjectTransaction, WithoutHardLinksTheOriginalIsKeptAsACopy)
{
    for (const int noLinks : {EPERM, EOPNOTSUPP, EMLINK, ENOSYS}) {
        SCOPED_TRACE(platform::fs::ErrorText(noLinks));
        Project project;
        ProjectTransaction::Failure failure;
        EXPECT_TRUE(CommitRefusing(project, WriteStep::Link, noLinks, &failure)) << failure.reason;
        EXPECT_EQ(project.State(), "new");
        EXPECT_EQ(project.Leftovers(), std::vector<std::string>{});

        Project failed;
        int renames = 0;
        SetWriteFault([&](WriteStep step) {
            if (step == WriteStep::Link)
                return noLinks;
            return step == WriteStep::Rename && ++renames == 4 ? EIO : 0;
        });
        EXPECT_FALSE(failed.Commit(&failure));
        SetWriteFault({});
        EXPECT_TRUE(failure.undone);
        EXPECT_EQ(failed.State(), "old");
        EXPECT_EQ(failed.Leftovers(), std::vector<std::string>{});
    }

    Project project;
    ProjectTransaction::Failure failure;
    EXPECT_FALSE(CommitRefusing(project, WriteStep::Link, EIO, &failure));
    EXPECT_EQ(failure.path, project.Path(kFiles[0]));
    EXPECT_EQ(failure.reason, "keeping the original aside: Input/output error");
    EXPECT_EQ(project.State(), "old");
    EXPECT_EQ(project.Leftovers(), std::vector<std::string>{});
}

// A folder the file system cannot flush (fsync refused with EINVAL or ENOTSUP, as some network
// and FUSE file systems do) counts as flushed: the commit goes on. A flush that fails otherwise
// fails the commit before the journal is written, every file as it was.
TEST(ProjectTransaction, AFolderThatCannotBeFlushedCountsAsFlushed)
{
    for (const int unflushable : {EINVAL, ENOTSUP}) {
        SCOPED_TRACE(platform::fs::ErrorText(unflushable));
        Project project;
        ProjectTransaction::Failure failure;
        EXPECT_TRUE(CommitRefusing(project, WriteStep::FlushFolder, unflushable, &failure)) << failure.reason;
        EXPECT_EQ(project.State(), "new");
        EXPECT_EQ(project.Leftovers(), std::vector<std::string>{});
    }

    Project project;
    ProjectTransaction::Failure failure;
    EXPECT_FALSE(CommitRefusing(project, WriteStep::FlushFolder, EIO, &failure));
    EXPECT_EQ(failure.reason, "flushing its folder to disk: Input/output error");
    EXPECT_TRUE(failure.undone);
    EXPECT_EQ(project.State(), "old");
    EXPECT_EQ(project.Leftovers(), std::vector<std::string>{});
}

// A file another program changed after it was read is refused before anything is written, and
// putting back never writes over a file another program replaced meanwhile.
TEST(ProjectTransaction, OutsideChangesAreNeverOverwritten)
{
    Project project;
    ProjectTransaction transaction;
    ASSERT_EQ(transaction.Begin(project.Tables()), ProjectAccess::Ready);
    for (const auto& file : kFiles)
        transaction.Stage(project.Path(file), Project::New(file), platform::fs::StampOf(project.Path(file)));
    WriteBytes(project.Path("0007-German/value.shl"), "edited elsewhere");
    ProjectTransaction::Failure failure;
    EXPECT_FALSE(transaction.Commit(&failure));
    EXPECT_EQ(failure.path, project.Path("0007-German/value.shl"));
    EXPECT_EQ(failure.reason, "the file was changed by another program since it was read");
    EXPECT_EQ(ReadBytes(project.Path("Default.shl")), Project::Old("Default.shl"));
    EXPECT_EQ(ReadBytes(project.Path("0007-German/value.shl")), "edited elsewhere");

    // Putting back after a crash: the first file was replaced by someone else since.
    Journal journal;
    journal.direction = JournalDirection::Back;
    const std::string target = project.Path("Default.shl");
    const std::string backup = project.Tables() + platform::fs::TempNameFor("Default.shl");
    ASSERT_EQ(::link(target.c_str(), backup.c_str()), 0);
    platform::fs::WrittenTemp temp;
    ASSERT_TRUE(platform::fs::WriteTempBeside(target, "ours", temp, nullptr));
    ASSERT_TRUE(platform::fs::RenameFile(temp.path, target, nullptr));
    journal.entries.push_back({target, temp.path, backup, temp.stamp});
    ASSERT_TRUE(WriteJournal(project.Tables(), journal, nullptr));
    ASSERT_TRUE(platform::fs::ReplaceAtomically(target, "someone else's"));
    ProjectLock reopened;
    ASSERT_EQ(reopened.Open(project.Tables(), LockMode::Shared), ProjectAccess::Ready);
    EXPECT_EQ(ReadBytes(target), "someone else's");
    EXPECT_EQ(project.Leftovers(), std::vector<std::string>{});
}

// A source hands `bytes` over in pieces of `piece` bytes; after `givesUpAfter` bytes it returns
// false, as a source that cannot make its content does. `held` stands for what a source keeps
// alive, so that a test sees when the transaction lets go of it.
platform::fs::ContentSource Streamed(std::string bytes, size_t piece, std::shared_ptr<int> held,
                                     size_t givesUpAfter = SIZE_MAX)
{
    return [bytes = std::move(bytes), piece, held, givesUpAfter](const platform::fs::ContentWriter& write) {
        for (size_t at = 0; at < bytes.size(); at += piece)
            if (at >= givesUpAfter || !write(std::string_view(bytes).substr(at, piece)))
                return false;
        return true;
    };
}

// Content made piece by piece is made once, at Commit, by the source staged last for its path,
// and what the sources hold is let go of after Commit and Rollback.
TEST(ProjectTransaction, StreamedContentIsMadeOnceAtCommitAndThenLetGo)
{
    Project project;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    int replacedCalls = 0;
    int calls = 0;
    {
        ProjectTransaction transaction;
        ASSERT_EQ(transaction.Begin(project.Tables()), ProjectAccess::Ready);
        const std::string streamed = project.Path("Default.shl");
        transaction.Stage(
            streamed, [&, held](const platform::fs::ContentWriter&) { return ++replacedCalls, false; },
            platform::fs::StampOf(streamed));
        for (const auto& file : kFiles)
            transaction.Stage(project.Path(file), Project::New(file), platform::fs::StampOf(project.Path(file)));
        transaction.Stage(
            streamed,
            [&calls, last = Streamed(Project::New("Default.shl"), 3, held)](const platform::fs::ContentWriter& write) {
                return ++calls, last(write);
            },
            platform::fs::StampOf(streamed));
        transaction.Stage(project.Path(Project::Created()), Streamed(Project::New(Project::Created()), 1000, held), {});
        held.reset();
        EXPECT_EQ(calls, 0) << "made before Commit";
        EXPECT_FALSE(watch.expired());
        ProjectTransaction::Failure failure;
        ASSERT_TRUE(transaction.Commit(&failure)) << failure.reason;
        EXPECT_TRUE(watch.expired()) << "a source outlived its Commit";
        EXPECT_EQ(transaction.Written(streamed), platform::fs::StampOf(streamed));
    }
    EXPECT_EQ(replacedCalls, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(project.State(), "new");

    ProjectTransaction rolledBack;
    ASSERT_EQ(rolledBack.Begin(project.Tables()), ProjectAccess::Ready);
    held = std::make_shared<int>(0);
    const std::weak_ptr<int> watchRolledBack = held;
    rolledBack.Stage(project.Path("Default.shl"), Streamed("x", 1, std::move(held)),
                     platform::fs::StampOf(project.Path("Default.shl")));
    rolledBack.Rollback();
    EXPECT_TRUE(watchRolledBack.expired()) << "a source outlived Rollback";
    EXPECT_EQ(project.State(), "new");
}

struct StreamFailureCase {
    const char* name;
    int secondWriteFails;    // errno of the second write of the commit, 0 for none
    size_t givesUpAfter;     // bytes the second file's source makes before it gives up
    const char* failedFile;  // the file the failure names
    const char* reason;
};

class StreamFailure : public ::testing::TestWithParam<StreamFailureCase> {};

// A full disk midway through the first file, or the second file's source giving up once the
// first is written in full and kept aside, leaves both files byte for byte as they were, no file
// of ours behind, and lets go of the sources.
TEST_P(StreamFailure, LeavesEveryFileAsItWas)
{
    const StreamFailureCase& c = GetParam();
    Project project;
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    const std::string big(3 << 20, 'n');
    ProjectTransaction transaction;
    ASSERT_EQ(transaction.Begin(project.Tables()), ProjectAccess::Ready);
    const std::string first = project.Path("Default.shl");
    const std::string second = project.Path("0009-English/value.shl");
    transaction.Stage(first, Streamed(big, 65536, held), platform::fs::StampOf(first));
    transaction.Stage(second, Streamed(big, 65536, held, c.givesUpAfter), platform::fs::StampOf(second));
    held.reset();
    int writes = 0;
    SetWriteFault([&](WriteStep step) { return step == WriteStep::Write && ++writes == 2 ? c.secondWriteFails : 0; });
    ProjectTransaction::Failure failure;
    const bool committed = transaction.Commit(&failure);
    SetWriteFault({});
    EXPECT_FALSE(committed);
    EXPECT_EQ(failure.path, project.Path(c.failedFile));
    EXPECT_EQ(failure.reason, c.reason);
    EXPECT_TRUE(failure.undone);
    for (const auto& file : kFiles)
        EXPECT_EQ(ReadBytes(project.Path(file)), Project::Old(file)) << file;
    EXPECT_EQ(project.State(), "old");
    EXPECT_EQ(project.Leftovers(), std::vector<std::string>{});
    EXPECT_TRUE(watch.expired()) << "a source outlived its failed Commit";
}

INSTANTIATE_TEST_SUITE_P(Failures, StreamFailure,
                         ::testing::Values(StreamFailureCase{"DiskFullMidwayThroughTheFirstFile", ENOSPC, SIZE_MAX,
                                                             "Default.shl", "writing: No space left on device"},
                                           StreamFailureCase{"SecondSourceGivesUp", 0, 1 << 20,
                                                             "0009-English/value.shl",
                                                             "its new content could not be made"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Another holder of the exclusive lock makes a run wait and then give up (Busy), writing nothing;
// readers share the lock; leftovers wait for an open that can have the lock to itself.
TEST(ProjectTransaction, TheLockKeepsRunsApart)
{
    Project project;
    platform::fs::FolderLock other;
    ASSERT_EQ(other.Acquire(project.Tables(), LockMode::Exclusive, std::chrono::milliseconds(0)),
              platform::fs::LockResult::Locked);
    // Each gives up only once it has waited for the lock: at least most of its timeout.
    const auto waited = [](const auto& open) {
        const auto start = std::chrono::steady_clock::now();
        const ProjectAccess access = open();
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40)) << "gave up at once";
        return access;
    };
    ProjectTransaction transaction;
    EXPECT_EQ(waited([&] { return transaction.Begin(project.Tables(), nullptr, std::chrono::milliseconds(50)); }),
              ProjectAccess::Busy);
    ProjectLock reader;
    EXPECT_EQ(
        waited([&] { return reader.Open(project.Tables(), LockMode::Shared, nullptr, std::chrono::milliseconds(50)); }),
        ProjectAccess::Busy);
    other.Release();

    const std::string leftover = project.Tables() + platform::fs::TempNameFor("Default.shl");
    WriteBytes(leftover, "from a run killed long ago");
    ASSERT_EQ(other.Acquire(project.Tables(), LockMode::Shared, std::chrono::milliseconds(0)),
              platform::fs::LockResult::Locked);
    EXPECT_EQ(reader.Open(project.Tables(), LockMode::Shared, nullptr, std::chrono::milliseconds(50)),
              ProjectAccess::Ready);
    EXPECT_TRUE(fs::exists(leftover));  // another reader holds the lock: not ours to take
    reader.Release();
    other.Release();
    EXPECT_EQ(reader.Open(project.Tables(), LockMode::Shared), ProjectAccess::Ready);
    EXPECT_FALSE(fs::exists(leftover));
}

// A file system that keeps no locks (flock refused with ENOLCK): the project is opened without
// one, for reading and for writing, and a commit goes on as it would with the lock. With no lock
// of its own, no open can tell a temporary file left by a run killed long ago from one that a
// live run is writing: every one of them stays.
TEST(ProjectTransaction, AFileSystemWithoutLocksIsOpenedWithoutOne)
{
    Project project;
    const std::string leftover = project.Tables() + platform::fs::TempNameFor("Default.shl");
    WriteBytes(leftover, "being written by a live run");
    SetWriteFault([](WriteStep step) { return step == WriteStep::Lock ? ENOLCK : 0; });
    ProjectLock reader;
    std::string error;
    const ProjectAccess read = reader.Open(project.Tables(), LockMode::Shared, &error);
    const bool readerOpen = reader.open();
    reader.Release();
    ProjectTransaction transaction;
    const ProjectAccess write = transaction.Begin(project.Tables(), &error);
    const bool begun = transaction.begun();
    transaction.Rollback();
    ProjectTransaction::Failure failure;
    const bool committed = project.Commit(&failure);
    SetWriteFault({});

    EXPECT_EQ(read, ProjectAccess::Ready) << error;
    EXPECT_TRUE(readerOpen);
    EXPECT_EQ(write, ProjectAccess::Ready) << error;
    EXPECT_TRUE(begun);
    EXPECT_TRUE(committed) << failure.reason;
    EXPECT_EQ(project.State(), "new");
    EXPECT_EQ(ReadBytes(leftover), "being written by a live run");
    EXPECT_EQ(project.Leftovers(), std::vector<std::string>{leftover});
}

// A journal that is not whole is reported, and the project is not read as if it were fine.
TEST(ProjectTransaction, ADamagedJournalIsReported)
{
    Project project;
    WriteBytes(JournalPath(project.Tables()), "vellomar journal 1\nforward\n2\n");
    ProjectLock reader;
    std::string error;
    EXPECT_EQ(reader.Open(project.Tables(), LockMode::Shared, &error), ProjectAccess::Failed);
    EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
    EXPECT_EQ(project.State(), "old");
}

TEST(ProjectJournal, EncodesAnyNameAndRefusesATornOne)
{
    Journal journal;
    journal.entries.push_back({"/p/String Tables/a\nb\tc.shl", "/p/String Tables/.t", "", {true, 1, 2, 3, -4}});
    journal.entries.push_back({"/elsewhere/value.shl", "/elsewhere/.v", "/elsewhere/.k", {true, 5, 6, 7, 8}});
    const std::string bytes = EncodeJournal(journal, "/p/String Tables/");
    Journal back;
    ASSERT_TRUE(DecodeJournal(bytes, "/q/String Tables/", back));
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].target, "/q/String Tables/a\nb\tc.shl");  // relative: the project moved
    EXPECT_EQ(back.entries[0].backup, "");
    EXPECT_EQ(back.entries[0].newStamp.mtimeNs, -4);
    EXPECT_EQ(back.entries[1].backup, "/elsewhere/.k");
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeJournal(bytes.substr(0, cut), "/q/", back)) << cut;
}

}  // namespace
