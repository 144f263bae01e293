// What a copy keeps for undo, and the undo: each kind of copy undone byte for byte, two undone in
// reverse order, a file changed since refusing the undo, the limits, crafted undo folders left
// alone, a kill at any step of a copy or of an undo, a dry run, the group of a shared project.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/file_ops.h"
#include "platform/fs/system_step.h"
#include "platform/sha256.h"
#include "store/project_host.h"
#include "store/project_journal.h"
#include "store/project_undo.h"
#include "store/string_tables.h"
#include "store/undo_folder.h"
#include "store/undo_record.h"
#include "store/undo_words.h"
#include "tests/support/child_process.h"
#include "tests/support/file_tree.h"
#include "tests/support/kept_copy.h"
#include "tests/support/notices.h"
#include "tests/support/temp_dir.h"

using namespace store;

namespace {

namespace fs = std::filesystem;
using platform::fs::LockMode;
using platform::fs::SetWriteFault;
using platform::fs::WriteStep;
using testing_support::CommitKeepingUndo;
using testing_support::KeptEntry;
using testing_support::Notices;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const char* const kUndo = ".vellomar-undo";

using testing_support::Tree;

// Every file and folder of `dir`, with or without the undo folder.
Tree TreeOf(const fs::path& dir, bool withUndoFolder = true)
{
    return testing_support::TreeOf(dir, withUndoFolder ? "" : kUndo);
}

// Fails each `step` with EPERM while it lives, as a file system without hard links refuses Link.
class Refusing {
public:
    explicit Refusing(bool refuse, WriteStep step = WriteStep::Link)
    {
        if (refuse)
            SetWriteFault([step](WriteStep at) { return at == step ? EPERM : 0; });
    }
    ~Refusing() { SetWriteFault({}); }
};

// A project with German and English texts and a French folder that holds none yet, and a sandbox
// folder beside it that nothing may touch.
class UndoProject {
public:
    UndoProject()
    {
        WriteBytes(Tables() + "Default.shl", "[Data]\r\nEntry0=IDS_OLD\r\n");
        WriteBytes(Tables() + "0009-English/value.shl", "[Data]\r\nIDS_OLD=old\r\n");
        WriteBytes(Tables() + "0007-German/value.shl", "[Data]\r\nIDS_OLD=alt\r\n");
        fs::create_directories(Tables() + "000C-French");
        WriteBytes(Sandbox() + "bashrc", "the user's shell settings");
    }

    std::string Project() const { return m_dir / "project/"; }
    std::string Tables() const { return Project() + "String Tables/"; }
    std::string Sandbox() const { return m_dir / "sandbox/"; }
    std::string UndoFolder() const { return Tables() + kUndo + "/"; }

    // A copy of one new identifier into `files` (new bytes made of `mark`), keeping for undo.
    bool Copy(const std::vector<std::string>& files, const std::string& mark) const
    {
        std::map<std::string, std::string> bytes;
        for (const auto& file : files)
            bytes[file] = "[Data]\r\nEntry0=IDS_OLD\r\n" + mark + "=" + file + "\r\n";
        ProjectTransaction::Failure failure;
        const bool committed =
            CommitKeepingUndo(Tables(), bytes, {{mark, UndoChange::Appended, 1, files}}, "/src", &failure);
        EXPECT_TRUE(committed) << failure.reason;
        return committed;
    }

    UndoStatus Undo(UndoRecord* undone = nullptr, std::string* file = nullptr, std::string* error = nullptr,
                    bool dryRun = false) const
    {
        UndoRecord record;
        UndoOptions options;
        options.dryRun = dryRun;
        const UndoStatus status = UndoLastCopy(Tables(), options, record, file, error);
        if (undone)
            *undone = std::move(record);
        return status;
    }

    UndoHistory History() const
    {
        UndoHistory history;
        std::string error;
        EXPECT_EQ(ReadUndoHistory(Tables(), history, &error), ProjectAccess::Ready) << error;
        return history;
    }

    // The names in the undo folder.
    std::vector<std::string> UndoNames() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(UndoFolder(), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Files of ours left anywhere but as a kept copy: temporary files, the journal, pending folders.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& [name, what] : TreeOf(Project())) {
            const std::string last = fs::path(name).filename().string();
            if (last.find(".vellomar-") != std::string::npos && last != kUndo)
                names.push_back(name);
            if (last.ends_with(".pending"))
                names.push_back(name);
        }
        return names;
    }

    TempDir m_dir;
};

class Kept : public ::testing::Test, public UndoProject {};

struct CopyKind {
    const char* name;
    std::vector<std::string> files;
    bool linksRefused;  // while the copy and the undo run
};

class EachKindOfCopy : public Kept, public ::testing::WithParamInterface<CopyKind> {};

// A copy that replaces files, one that creates a language's first value.shl, and one whose
// originals are kept as copies (no hard links): undone, the project's files are byte for byte as
// before, a file the copy created is gone, a replaced file is the very file again where links
// work, and the kept copy is gone with nothing of ours left; then there is nothing to undo.
TEST_P(EachKindOfCopy, IsUndoneByteForByte)
{
    const CopyKind& c = GetParam();
    const Tree before = TreeOf(Project());
    const auto inode = platform::fs::StampOf(Tables() + "Default.shl").inode;
    {
        const Refusing refusing(c.linksRefused);
        ASSERT_TRUE(Copy(c.files, "IDS_NEW"));
    }
    EXPECT_NE(TreeOf(Project(), false), before);
    EXPECT_EQ(ReadBytes(UndoFolder() + ".gitignore"), "*\n");
    const UndoHistory history = History();
    ASSERT_EQ(history.copies.size(), 1u);
    EXPECT_TRUE(history.copies[0].undoable) << history.copies[0].why;
    EXPECT_EQ(history.copies[0].record.source.path, "/src");
    EXPECT_EQ(history.copies[0].record.appended, 1u);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    // The undo folder is none of the project's languages.
    EXPECT_EQ(ListLanguages(CString(Project())).size(), 3u);

    UndoRecord undone;
    std::string error;
    {
        const Refusing refusing(c.linksRefused);
        ASSERT_EQ(Undo(&undone, nullptr, &error), UndoStatus::Done) << error;
    }
    ASSERT_EQ(undone.entries.size(), 1u);
    EXPECT_EQ(undone.entries[0].identifier, "IDS_NEW");
    EXPECT_EQ(undone.entries[0].entryNumber, 1);
    EXPECT_EQ(undone.files.size(), c.files.size());
    EXPECT_EQ(TreeOf(Project(), false), before);
    if (!c.linksRefused) {
        EXPECT_EQ(platform::fs::StampOf(Tables() + "Default.shl").inode, inode) << "not the very file put back";
    }
    EXPECT_EQ(UndoNames(), std::vector<std::string>{".gitignore"});
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(Undo(nullptr, nullptr, &error), UndoStatus::Nothing);
    EXPECT_NE(error.find("nothing to undo"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EachKindOfCopy,
    ::testing::Values(CopyKind{"Replaces", {"Default.shl", "0009-English/value.shl"}, false},
                      CopyKind{"CreatesAValueFile", {"Default.shl", "000C-French/value.shl"}, false},
                      CopyKind{
                          "EveryLanguage",
                          {"Default.shl", "0007-German/value.shl", "0009-English/value.shl", "000C-French/value.shl"},
                          false},
                      CopyKind{"KeptAsCopiesWhereLinksFail", {"Default.shl", "0009-English/value.shl"}, true},
                      CopyKind{"CreatedWhereLinksFail", {"Default.shl", "000C-French/value.shl"}, true}),
    [](const auto& test) { return std::string(test.param.name); });

class Links : public Kept, public ::testing::WithParamInterface<bool> {};

std::string LinksName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "LinksRefused" : "WithLinks";
}

// Two copies in a row, the second writing a file the first wrote too, are undone newest first,
// each back to what was there before it; the history says which can be undone now.
TEST_P(Links, TwoCopiesAreUndoneInReverseOrder)
{
    const Refusing refusing(GetParam());
    const Tree before = TreeOf(Project());
    ASSERT_TRUE(Copy({"Default.shl", "0009-English/value.shl"}, "IDS_FIRST"));
    const Tree between = TreeOf(Project(), false);
    ASSERT_TRUE(Copy({"Default.shl", "0007-German/value.shl", "000C-French/value.shl"}, "IDS_SECOND"));
    UndoHistory history = History();
    ASSERT_EQ(history.copies.size(), 2u);
    EXPECT_EQ(history.copies[0].record.number, 2u);
    EXPECT_TRUE(history.copies[0].undoable) << history.copies[0].why;
    EXPECT_TRUE(history.copies[1].undoable) << history.copies[1].why;

    UndoRecord undone;
    std::string error;
    ASSERT_EQ(Undo(&undone, nullptr, &error), UndoStatus::Done) << error;
    EXPECT_EQ(undone.entries.at(0).identifier, "IDS_SECOND");
    EXPECT_EQ(TreeOf(Project(), false), between);
    ASSERT_EQ(Undo(&undone, nullptr, &error), UndoStatus::Done) << error;
    EXPECT_EQ(undone.entries.at(0).identifier, "IDS_FIRST");
    EXPECT_EQ(TreeOf(Project(), false), before);
    EXPECT_EQ(Undo(), UndoStatus::Nothing);
}

INSTANTIATE_TEST_SUITE_P(Both, Links, ::testing::Bool(), LinksName);

class ChangedSince : public Kept, public ::testing::WithParamInterface<std::tuple<std::string, bool>> {};

// A file of the copy changed since it was made (by an editor, in place; by another program, by a
// rename) refuses the undo, naming the file, and nothing is written; the history says why.
TEST_P(ChangedSince, RefusesTheUndo)
{
    const auto& [file, linksRefused] = GetParam();
    const Refusing refusing(linksRefused);
    ASSERT_TRUE(Copy({"Default.shl", "0009-English/value.shl"}, "IDS_NEW"));
    const std::string changed = Tables() + file;
    WriteBytes(changed, ReadBytes(changed) + "IDS_MINE=edited\r\n");
    const Tree before = TreeOf(Project());
    std::string named;
    std::string error;
    EXPECT_EQ(Undo(nullptr, &named, &error), UndoStatus::Changed);
    EXPECT_EQ(named, changed);
    EXPECT_NE(error.find("changed after that copy"), std::string::npos) << error;
    EXPECT_EQ(TreeOf(Project()), before);
    const UndoHistory history = History();
    ASSERT_EQ(history.copies.size(), 1u);
    EXPECT_FALSE(history.copies[0].undoable);
    EXPECT_EQ(history.copies[0].file, changed);
}

INSTANTIATE_TEST_SUITE_P(Files, ChangedSince,
                         ::testing::Combine(::testing::Values("Default.shl", "0009-English/value.shl"),
                                            ::testing::Bool()),
                         [](const auto& test) {
                             std::string name = std::get<0>(test.param) == "Default.shl" ? "Default" : "Value";
                             return name + (std::get<1>(test.param) ? "LinksRefused" : "WithLinks");
                         });

// Where the original was kept as a copy, a file whose inode changed but whose bytes did not (a
// later copy's undo put it back as a copy) can still be undone: the digest tells.
TEST_F(Kept, AFileWithItsBytesButAnotherInodeCanBeUndoneWhereKeptAsACopy)
{
    const Refusing refusing(true);
    const Tree before = TreeOf(Project());
    ASSERT_TRUE(Copy({"Default.shl"}, "IDS_NEW"));
    const std::string file = Tables() + "Default.shl";
    const std::string bytes = ReadBytes(file);
    fs::remove(file);
    WriteBytes(file, bytes);
    EXPECT_EQ(Undo(), UndoStatus::Done);
    EXPECT_EQ(TreeOf(Project(), false), before);
}

// The last ten copies are kept: the eleventh drops the oldest. Beyond the bytes allowed the oldest
// go too, and a copy whose originals alone are more than that keeps nothing, said once.
TEST_F(Kept, TheOldestGoBeyondTheLimits)
{
    for (int n = 1; n <= 11; ++n)
        ASSERT_TRUE(Copy({"Default.shl"}, "IDS_" + std::to_string(n)));
    UndoHistory history = History();
    ASSERT_EQ(history.copies.size(), 10u);
    EXPECT_EQ(history.copies.front().record.number, 11u);
    EXPECT_EQ(history.copies.back().record.number, 2u);
    EXPECT_EQ(UndoNames().size(), 11u);  // ten copies and the .gitignore

    const std::uint64_t size = platform::fs::StampOf(Tables() + "Default.shl").size;
    SetUndoLimits({10, 3 * size + 1});
    ASSERT_TRUE(Copy({"Default.shl"}, "IDS_12"));
    history = History();
    EXPECT_EQ(history.copies.size(), 3u);
    EXPECT_EQ(history.copies.front().record.number, 12u);

    Notices notices;
    SetUndoLimits({10, 1});
    ASSERT_TRUE(Copy({"Default.shl"}, "IDS_13"));
    SetUndoLimits({});
    EXPECT_TRUE(notices.Holds("keeps nothing for undo")) << notices.given().size();
    EXPECT_EQ(History().copies.front().record.number, 12u);
}

// Failing to prune never fails a copy: it is said once, and the copy is kept.
TEST_F(Kept, APruneThatFailsIsSaidAndTheCopyStands)
{
    SetUndoLimits({1, UndoLimits{}.bytes});
    ASSERT_TRUE(Copy({"Default.shl"}, "IDS_1"));
    // The renames of the next copy: its entries and its record, its journal, its file, the kept
    // original moved into the copy's folder, that folder made the kept copy. The prune's first
    // removal comes after them.
    int renames = 0;
    bool refused = false;
    Notices notices;
    SetWriteFault([&](WriteStep step) {
        renames += step == WriteStep::Rename;
        if (renames == 6 && step == WriteStep::Remove && !refused)
            return refused = true, EIO;
        return 0;
    });
    const bool copied = Copy({"Default.shl"}, "IDS_2");
    SetWriteFault({});
    SetUndoLimits({});
    EXPECT_TRUE(copied);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(notices.Holds("could not be removed to keep within the limits")) << notices.given().size();
    const UndoHistory history = History();
    ASSERT_EQ(history.copies.size(), 2u);
    EXPECT_TRUE(history.copies[0].undoable);
}

// A commit that writes nothing keeps nothing; a dry run of an undo writes nothing.
TEST_F(Kept, NothingWrittenNothingKeptAndADryRunWritesNothing)
{
    {
        ProjectTransaction transaction;
        ASSERT_EQ(transaction.Begin(Tables()), ProjectAccess::Ready);
        transaction.KeepForUndo({"tests", {}, {}, {}});
        ASSERT_TRUE(transaction.Commit());
    }
    EXPECT_FALSE(fs::exists(UndoFolder()));

    ASSERT_TRUE(Copy({"Default.shl", "0009-English/value.shl"}, "IDS_NEW"));
    const Tree before = TreeOf(Project());
    const auto stamp = platform::fs::StampOf(Tables() + "Default.shl");
    UndoRecord undone;
    std::string error;
    EXPECT_EQ(Undo(&undone, nullptr, &error, true), UndoStatus::Done) << error;
    EXPECT_EQ(undone.entries.at(0).identifier, "IDS_NEW");
    EXPECT_EQ(TreeOf(Project()), before);
    EXPECT_EQ(platform::fs::StampOf(Tables() + "Default.shl"), stamp);
    EXPECT_EQ(History().copies.size(), 1u);
}

// Clearing the history removes every kept copy and the folder.
TEST_F(Kept, ClearingRemovesWhatIsKept)
{
    ASSERT_TRUE(Copy({"Default.shl"}, "IDS_1"));
    ASSERT_TRUE(Copy({"Default.shl"}, "IDS_2"));
    const Tree files = TreeOf(Project(), false);
    std::size_t removed = 0;
    std::string error;
    ASSERT_EQ(ClearUndoHistory(Tables(), removed, &error), ProjectAccess::Ready) << error;
    EXPECT_EQ(removed, 2u);
    EXPECT_FALSE(fs::exists(UndoFolder()));
    EXPECT_EQ(TreeOf(Project()), files);
    EXPECT_EQ(Undo(), UndoStatus::Nothing);
}

// Runs `work` in a child that dies at the `crashAt`-th step of the file layer, as kill -9 would,
// hard links refused throughout when `linksRefused`.
void RunAndCrash(std::size_t crashAt, bool linksRefused, const std::function<void()>& work)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::size_t calls = 0;
        SetWriteFault([&](WriteStep step) {
            if (++calls == crashAt)
                ::_exit(0);
            return linksRefused && step == WriteStep::Link ? EPERM : 0;
        });
        work();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

// A kill at any step of an undo, then an open: every file of that copy is as the copy left it,
// with the copy still kept and undoable, or as before it, the copy gone; nothing of ours is left.
TEST_P(Links, AKillAtAnyStepOfAnUndoEndsAsTheCopyLeftItOrAsBefore)
{
    const bool linksRefused = GetParam();
    const auto prepare = [&](const UndoProject& project) {
        const Refusing refusing(linksRefused);
        return project.Copy({"Default.shl", "0009-English/value.shl", "000C-French/value.shl"}, "IDS_NEW");
    };
    std::size_t steps = 0;
    {
        UndoProject dry;
        ASSERT_TRUE(prepare(dry));
        const Refusing refusing(linksRefused);
        SetWriteFault([&](WriteStep step) { return ++steps, linksRefused && step == WriteStep::Link ? EPERM : 0; });
        EXPECT_EQ(dry.Undo(), UndoStatus::Done);
    }
    ASSERT_GT(steps, 20u);
    std::map<std::string, int> outcomes;
    for (std::size_t crashAt = 1; crashAt <= steps; ++crashAt) {
        UndoProject project;
        const Tree before = TreeOf(project.Project());
        ASSERT_TRUE(prepare(project));
        const Tree copied = TreeOf(project.Project(), false);
        RunAndCrash(crashAt, linksRefused, [&] { project.Undo(); });
        ProjectLock reopened;
        std::string error;
        ASSERT_EQ(reopened.Open(project.Tables(), LockMode::Shared, &error), ProjectAccess::Ready)
            << crashAt << ": " << error;
        reopened.Release();
        const Tree now = TreeOf(project.Project(), false);
        const UndoHistory history = project.History();
        EXPECT_EQ(project.Leftovers(), std::vector<std::string>{}) << "crash at step " << crashAt;
        if (now == copied) {
            ++outcomes["as the copy left it"];
            ASSERT_EQ(history.copies.size(), 1u) << crashAt;
            EXPECT_TRUE(history.copies[0].undoable) << crashAt << ": " << history.copies[0].why;
            const Refusing refusing(linksRefused);
            EXPECT_EQ(project.Undo(), UndoStatus::Done) << crashAt;
            EXPECT_EQ(TreeOf(project.Project(), false), before) << crashAt;
        } else {
            ++outcomes["as before"];
            EXPECT_EQ(now, before) << "crash at step " << crashAt;
            EXPECT_EQ(history.copies.size(), 0u) << crashAt;
        }
    }
    EXPECT_GT(outcomes["as the copy left it"], 0);
    EXPECT_GT(outcomes["as before"], 0);
}

// A kill at any step of a copy that keeps for undo (and prunes the oldest), then an open: all old
// with the earlier copy kept, or all new with the new copy kept in its place and undoable.
TEST_P(Links, AKillAtAnyStepOfAKeepingCopyEndsOldOrNewAndKept)
{
    const bool linksRefused = GetParam();
    SetUndoLimits({1, UndoLimits{}.bytes});
    const std::vector<std::string> files{"Default.shl", "0009-English/value.shl", "000C-French/value.shl"};
    std::size_t steps = 0;
    {
        UndoProject dry;
        ASSERT_TRUE(dry.Copy({"Default.shl"}, "IDS_FIRST"));
        SetWriteFault([&](WriteStep step) { return ++steps, linksRefused && step == WriteStep::Link ? EPERM : 0; });
        EXPECT_TRUE(dry.Copy(files, "IDS_NEW"));
        SetWriteFault({});
    }
    std::map<std::string, int> outcomes;
    for (std::size_t crashAt = 1; crashAt <= steps; ++crashAt) {
        UndoProject project;
        ASSERT_TRUE(project.Copy({"Default.shl"}, "IDS_FIRST"));
        const Tree before = TreeOf(project.Project(), false);
        RunAndCrash(crashAt, linksRefused, [&] { project.Copy(files, "IDS_NEW"); });
        ProjectLock reopened;
        std::string error;
        ASSERT_EQ(reopened.Open(project.Tables(), LockMode::Shared, &error), ProjectAccess::Ready)
            << crashAt << ": " << error;
        reopened.Release();
        const UndoHistory history = project.History();
        EXPECT_EQ(project.Leftovers(), std::vector<std::string>{}) << "crash at step " << crashAt;
        ASSERT_EQ(history.copies.size(), 1u) << crashAt;
        if (TreeOf(project.Project(), false) == before) {
            ++outcomes["old"];
            EXPECT_EQ(history.copies[0].record.number, 1u) << crashAt;
            continue;
        }
        ++outcomes["new"];
        EXPECT_EQ(ReadBytes(project.Tables() + "000C-French/value.shl"),
                  "[Data]\r\nEntry0=IDS_OLD\r\nIDS_NEW=000C-French/value.shl\r\n")
            << crashAt;
        // Once its journal is on disk, the copy's completion keeps it, in this run or the next.
        EXPECT_EQ(history.copies[0].record.number, 2u) << "crash at step " << crashAt;
        EXPECT_TRUE(history.copies[0].undoable) << crashAt;
        const Refusing refusing(linksRefused);
        EXPECT_EQ(project.Undo(), UndoStatus::Done) << crashAt;
        EXPECT_EQ(TreeOf(project.Project(), false), before) << crashAt;
    }
    SetUndoLimits({});
    EXPECT_GT(outcomes["old"], 0);
    EXPECT_GT(outcomes["new"], 0);
}

// An undo folder from someone else (crafted, or carried from another project) is never acted on:
// the sandbox beside the project and the project itself keep every byte, the undo finds nothing of
// ours to undo, and what is not ours is said.
struct CraftedUndoCase {
    const char* name;
    std::function<void(UndoProject&)> make;
    const char* said;  // words of the notice (or the undo's message)
    UndoStatus status = UndoStatus::Nothing;
};

class CraftedUndo : public ::testing::TestWithParam<CraftedUndoCase> {};

// A record in "<undo folder>/1" of the one file `file`, kept as `kept` (a file put there), made
// in that very folder unless `inode` is given.
void CraftRecord(const UndoProject& project, UndoFile file, const std::string& keptBytes, std::uint64_t inode = 0)
{
    const std::string folder = project.UndoFolder() + "1/";
    fs::create_directories(folder);
    WriteBytes(folder + "0", keptBytes);
    UndoRecord record;
    record.number = 1;
    record.folderInode = inode ? inode : platform::fs::StampOf(folder).inode;
    record.program = "crafted";
    const auto stamp = platform::fs::StampOf(folder + "0");
    if (file.kept != UndoKept::Created) {
        file.keptStamp = stamp;
        file.before = stamp;
    }
    file.after = platform::fs::StampOf(project.Project() + file.target);
    record.files.push_back(file);
    std::string bytes;
    std::string entries;
    ASSERT_TRUE(EncodeUndoEntries(record, {}, [&](std::string_view piece) { return entries += piece, true; }));
    ASSERT_TRUE(EncodeUndoRecord(record, [&](std::string_view piece) { return bytes += piece, true; }));
    WriteBytes(folder + "entries", entries);
    WriteBytes(folder + "record", bytes);
}

UndoFile Crafted(const std::string& table, const std::string& target)
{
    UndoFile file;
    file.table = table;
    file.target = target;
    file.kept = UndoKept::Link;
    return file;
}

TEST_P(CraftedUndo, IsNeverActedOn)
{
    const CraftedUndoCase& c = GetParam();
    UndoProject project;
    WriteBytes(project.Tables() + "payload", "shipped by the project's author");
    c.make(project);
    const Tree sandbox = TreeOf(project.Sandbox());
    const Tree tree = TreeOf(project.Project());
    Notices notices;
    std::string error;
    EXPECT_EQ(project.Undo(nullptr, nullptr, &error), c.status);
    EXPECT_TRUE(notices.Holds(c.said) || error.find(c.said) != std::string::npos) << error;
    EXPECT_EQ(TreeOf(project.Sandbox()), sandbox);
    EXPECT_EQ(TreeOf(project.Project()), tree);
    std::size_t removed = 0;
    ClearUndoHistory(project.Tables(), removed, &error);
    if (c.status == UndoStatus::Nothing) {
        EXPECT_EQ(removed, 0u) << "a record not ours was removed";
    }
    EXPECT_EQ(TreeOf(project.Sandbox()), sandbox);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CraftedUndo,
    ::testing::Values(
        CraftedUndoCase{"TargetOutsideTheProject",
                        [](UndoProject& p) { CraftRecord(p, Crafted("Default.shl", "../sandbox/bashrc"), "payload"); },
                        "not beneath the project folder"},
        CraftedUndoCase{"TableNotOurs",
                        [](UndoProject& p) { CraftRecord(p, Crafted("payload", "String Tables/payload"), "payload"); },
                        "not a string table"},
        CraftedUndoCase{
            "TargetNotWhereTheTableLeads",
            [](UndoProject& p) { CraftRecord(p, Crafted("Default.shl", "String Tables/payload"), "payload"); },
            "no longer leads to the file the copy wrote", UndoStatus::Changed},
        CraftedUndoCase{"BroughtFromElsewhere",
                        [](UndoProject& p) {
                            CraftRecord(p, Crafted("Default.shl", "String Tables/Default.shl"), "payload", 12345);
                        },
                        "brought here from elsewhere"},
        CraftedUndoCase{"KeptFileIsALink",
                        [](UndoProject& p) {
                            CraftRecord(p, Crafted("Default.shl", "String Tables/Default.shl"), "payload");
                            fs::remove(p.UndoFolder() + "1/0");
                            fs::create_symlink(p.Sandbox() + "bashrc", p.UndoFolder() + "1/0");
                        },
                        "is gone or changed"},
        CraftedUndoCase{"KeptFileChanged",
                        [](UndoProject& p) {
                            CraftRecord(p, Crafted("Default.shl", "String Tables/Default.shl"), "payload");
                            WriteBytes(p.UndoFolder() + "1/0", "another payload");
                        },
                        "is gone or changed"},
        CraftedUndoCase{"RecordFolderIsALink",
                        [](UndoProject& p) {
                            fs::create_directories(p.Sandbox() + "kept");
                            WriteBytes(p.Sandbox() + "kept/record", "vellomar undo 1\n");
                            fs::create_directories(p.UndoFolder());
                            fs::create_directory_symlink(p.Sandbox() + "kept", p.UndoFolder() + "1");
                        },
                        "is a symbolic link"},
        CraftedUndoCase{"UndoFolderIsALink",
                        [](UndoProject& p) {
                            fs::create_directory_symlink(p.Sandbox(),
                                                         p.UndoFolder().substr(0, p.UndoFolder().size() - 1));
                        },
                        "is a symbolic link"},
        CraftedUndoCase{"DamagedRecord",
                        [](UndoProject& p) { WriteBytes(p.UndoFolder() + "1/record", "vellomar undo 1\n1\n"); },
                        "damaged"}),
    [](const auto& test) { return std::string(test.param.name); });

// The undo folder of a project shared by a group takes the group of "String Tables", and its
// group-write, so that every member can prune it: a copy kept by one member is cleared by another.
TEST_F(Kept, TheUndoFolderTakesTheGroupOfTheStringTables)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make the users";
    constexpr uid_t kOwner = 54321;
    constexpr uid_t kMember = 54322;
    constexpr gid_t kTeam = 54320;
    for (const auto& entry : fs::recursive_directory_iterator(Project())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kOwner, kTeam), 0);
        ASSERT_EQ(::chmod(entry.path().c_str(), entry.is_directory() ? 0770 : 0660), 0);
    }
    ASSERT_EQ(::chown(Project().c_str(), kOwner, kTeam), 0);
    ASSERT_EQ(::chmod(Project().c_str(), 0770), 0);
    const int copied =
        testing_support::RunAs(kOwner, kOwner, {kTeam}, [&] { return Copy({"Default.shl"}, "IDS_NEW") ? 0 : 1; });
    if (copied == testing_support::kCannotDropPrivileges)
        GTEST_SKIP() << "cannot run as another user here";
    ASSERT_EQ(copied, 0);
    for (const std::string& folder : {UndoFolder(), UndoFolder() + "1"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, kTeam) << folder;
        EXPECT_EQ(st.st_mode & 070, 070u) << folder;
    }
    const int cleared = testing_support::RunAs(kMember, kMember, {kTeam}, [&] {
        std::size_t removed = 0;
        return ClearUndoHistory(Tables(), removed, nullptr) == ProjectAccess::Ready && removed == 1 ? 0 : 1;
    });
    EXPECT_EQ(cleared, 0) << "another member of the group could not remove the kept copy";
    EXPECT_FALSE(fs::exists(UndoFolder()));
}

// A record reads back as it was written, any bytes in its names; a record cut short anywhere is
// refused.
TEST(UndoRecordFormat, ReadsBackAndRefusesATornOne)
{
    UndoRecord record;
    record.number = 7;
    record.folderInode = 99;
    record.when = 1798293780;
    record.program = "vellomar-cli 1.1.0.0";
    record.source = {UndoSource::Kind::File, "/a\nb.csv", {}};
    record.languages = {"0009-English", "0007-German"};
    UndoFile file;
    file.table = "Default.shl";
    file.target = "String Tables/Default.shl";
    file.kept = UndoKept::Copy;
    file.after = {true, 0, 1, 2, -3};
    file.afterSha = platform::Sha256Hex("after");
    file.keptSha = platform::Sha256Hex("kept");
    record.files.push_back(file);
    file.table = "0009-English/value.shl";
    file.target = "common/value.shl";
    file.kept = UndoKept::Created;
    record.files.push_back(file);
    const std::vector<std::string_view> both{"Default.shl", "0009-English/value.shl"};
    const UndoEntries entries = [&](const std::function<bool(const UndoEntryView&)>& put) {
        return put({"IDS_\r\n=x", UndoChange::Appended, 12, both}) &&
               put({"IDS_B", UndoChange::Overwritten, -1, std::span(both).first(1)});
    };
    std::string listed;
    ASSERT_TRUE(EncodeUndoEntries(record, entries, [&](std::string_view piece) { return listed += piece, true; }));
    std::string bytes;
    ASSERT_TRUE(EncodeUndoRecord(record, [&](std::string_view piece) { return bytes += piece, true; }));
    UndoRecord back;
    ASSERT_TRUE(DecodeUndoRecord(bytes, back));
    EXPECT_TRUE(back.entries.empty()) << "the record alone holds no entries";
    ASSERT_TRUE(DecodeUndoEntries(listed, back));
    EXPECT_EQ(back.source.path, "/a\nb.csv");
    EXPECT_EQ(back.languages, record.languages);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[0].after.mtimeNs, -3);
    EXPECT_EQ(back.files[0].keptSha, file.keptSha);
    EXPECT_EQ(back.files[1].kept, UndoKept::Created);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].identifier, "IDS_\r\n=x");
    EXPECT_EQ(back.entries[0].entryNumber, 12);
    EXPECT_EQ(back.entries[0].files, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(back.entries[1].change, UndoChange::Overwritten);
    EXPECT_EQ(back.appended, 1u);
    EXPECT_EQ(back.overwritten, 1u);
    EXPECT_EQ(UndoRecordProblem(back), "");
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeUndoRecord(bytes.substr(0, cut), back)) << cut;
    ASSERT_TRUE(DecodeUndoRecord(bytes, back));
    for (size_t cut = 0; cut < listed.size(); ++cut)
        EXPECT_FALSE(DecodeUndoEntries(listed.substr(0, cut), back)) << cut;
    // Entries the record does not count, or naming a file it does not hold, are no list of ours.
    back.appended = 2;
    EXPECT_FALSE(DecodeUndoEntries(listed, back));
    const std::vector<std::string_view> unknown{"0007-German/value.shl"};
    EXPECT_FALSE(EncodeUndoEntries(
        record,
        [&](const auto& put) {
            return put({"IDS_C", UndoChange::Overwritten, -1, unknown});
        },
        [](std::string_view) { return true; }));
}

// An import of several files names each; its records are files of ours like its string tables,
// and what is neither is not.
TEST(UndoRecordFormat, AnImportOfSeveralFilesReadsBack)
{
    UndoRecord record;
    record.number = 2;
    record.source = {UndoSource::Kind::File, "/de.po", {"/fr.csv", "/it.xlf"}};
    UndoFile file;
    file.kept = UndoKept::Created;
    file.afterSha = platform::Sha256Hex("after");
    for (const std::string table :
         {"0007-German/value.shl", ".vellomar-imports/0007-German", ".vellomar-imports/.gitignore"}) {
        file.table = table;
        file.target = "String Tables/" + table;
        record.files.push_back(file);
    }
    std::string bytes;
    ASSERT_TRUE(EncodeUndoRecord(record, [&](std::string_view piece) { return bytes += piece, true; }));
    UndoRecord back;
    ASSERT_TRUE(DecodeUndoRecord(bytes, back));
    EXPECT_EQ(back.source.kind, UndoSource::Kind::File);
    EXPECT_EQ(back.source.path, "/de.po");
    EXPECT_EQ(back.source.alsoImported, record.source.alsoImported);
    EXPECT_EQ(SourceWords(back.source), "the files \"/de.po\", \"/fr.csv\" and \"/it.xlf\"");
    EXPECT_EQ(UndoRecordProblem(back), "");
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeUndoRecord(bytes.substr(0, cut), back)) << cut;
    back.files[1].table = ".vellomar-imports/.vellomar-journal";
    EXPECT_NE(UndoRecordProblem(back).find("nor an import record"), std::string::npos);
}

// The journal's step in the undo folder reads back; undoing a kept copy going forward is no
// journal of ours.
TEST(UndoRecordFormat, TheJournalNamesItsStepInTheUndoFolder)
{
    Journal journal;
    journal.direction = JournalDirection::Back;
    journal.undo = {JournalUndo::Kind::Undoes, 42};
    journal.entries.push_back({"/p/String Tables/Default.shl",
                               "/p/String Tables/.Default.shl.vellomar-1",
                               "/p/String Tables/.Default.shl.vellomar-2",
                               {true, 0, 1, 2, 3}});
    journal.entries[0].oldStamp = {true, 0, 4, 5, 6};
    const std::string bytes = EncodeJournal(journal, "/p/String Tables/");
    Journal back;
    ASSERT_TRUE(DecodeJournal(bytes, "/p/String Tables/", back));
    EXPECT_EQ(back.format, 3);
    EXPECT_EQ(back.undo.kind, JournalUndo::Kind::Undoes);
    EXPECT_EQ(back.undo.record, 42u);
    EXPECT_EQ(JournalProblem(back, "/p/String Tables/", "/p/"), "");
    back.direction = JournalDirection::Forward;
    EXPECT_NE(JournalProblem(back, "/p/String Tables/", "/p/"), "");
    journal.undo = {};
    EXPECT_TRUE(EncodeJournal(journal, "/p/String Tables/").starts_with("vellomar journal 2\n"));
}

TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(platform::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(platform::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string million(1000000, 'a');
    EXPECT_EQ(platform::Sha256Hex(million), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // In pieces of every size up to a block and a half, the same digest.
    const std::string text(200, 'q');
    for (size_t piece = 1; piece <= 96; ++piece) {
        platform::Sha256 hash;
        for (size_t at = 0; at < text.size(); at += piece)
            hash.Update(std::string_view(text).substr(at, piece));
        EXPECT_EQ(hash.HexDigest(), platform::Sha256Hex(text)) << piece;
    }
}

}  // namespace
