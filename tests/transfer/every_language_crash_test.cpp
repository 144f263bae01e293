// A copy across languages that dies at any step of its commit: the process is stopped before
// each file-changing step in turn, and the next opening of the target finds every one of its
// files as it was or every one as the whole copy leaves it, with nothing of ours left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/fs/system_step.h"
#include "store/project_transaction.h"
#include "store/string_tables.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "transfer/transfer.h"

using namespace store;

using namespace transfer;

namespace {

namespace fs = std::filesystem;
using platform::fs::WriteStep;

std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = testing_support::ReadBytes(entry.path());
    return files;
}

bool ChangesFiles(WriteStep step)
{
    switch (step) {
    case WriteStep::CreateTemp:
    case WriteStep::Write:
    case WriteStep::Permissions:
    case WriteStep::Flush:
    case WriteStep::Close:
    case WriteStep::Rename:
    case WriteStep::Remove:
    case WriteStep::Link:
    case WriteStep::FlushFolder:
    case WriteStep::MakeFolder:
    case WriteStep::DropFolder:
        return true;
    case WriteStep::Look:
    case WriteStep::Open:
    case WriteStep::Read:
    case WriteStep::List:
    case WriteStep::Lock:
        break;
    }
    return false;
}

// "trio" (German, English, French) into "duo" (German, "0009-english") in mode Overwrite: the
// commit replaces Default.shl and both language files.
class Copy {
public:
    Copy()
    {
        for (const char* name : {"trio", "duo"})
            fs::copy(fs::path(VELLOMAR_FIXTURES) / "cli" / name, m_dir.path() / name, fs::copy_options::recursive);
    }
    fs::path Target() const { return m_dir.path() / "duo" / "String Tables"; }

    TransferResult Run() const
    {
        TransferRequest request =
            EveryLanguageRequest(CString((m_dir.path() / "trio").string()), CString((m_dir.path() / "duo").string()));
        request.selectedIdentifiers = ListEntries(request.sourceDefaultFile);
        request.nextEntry = static_cast<int>(ListEntries(request.targetDefaultFile).size());
        request.mode = OverwriteMode::Overwrite;
        return RunTransfer(request, {});
    }

private:
    testing_support::TempDir m_dir;
};

// The file-changing steps a whole copy takes.
int StepsOfAWholeCopy(std::map<std::string, std::string>& after)
{
    Copy copy;
    int steps = 0;
    platform::fs::SetWriteFault([&steps](WriteStep step) {
        steps += ChangesFiles(step);
        return 0;
    });
    const TransferResult result = copy.Run();
    platform::fs::SetWriteFault({});
    EXPECT_FALSE(result.failed) << result.reason;
    after = Files(copy.Target());
    return steps;
}

TEST(AcrossLanguagesCrash, EveryFileOldOrEveryFileNewAfterTheNextOpen)
{
    std::map<std::string, std::string> after;
    const int steps = StepsOfAWholeCopy(after);
    ASSERT_GT(steps, 3);
    int sawOld = 0;
    int sawNew = 0;
    for (int stopAt = 1; stopAt <= steps; ++stopAt) {
        SCOPED_TRACE("stopped before file step " + std::to_string(stopAt));
        Copy copy;
        const auto before = Files(copy.Target());
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            int seen = 0;
            platform::fs::SetWriteFault([&seen, stopAt](WriteStep step) {
                if (ChangesFiles(step) && ++seen == stopAt)
                    ::_exit(0);  // as a crash or a pulled plug would stop it, mid-commit
                return 0;
            });
            copy.Run();
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy finished before the stop";

        ProjectLock next;
        std::string error;
        ASSERT_EQ(next.Open(TablesFolderOf(CString((copy.Target() / "Default.shl").string())),
                            platform::fs::LockMode::Exclusive, &error),
                  ProjectAccess::Ready)
            << error;
        next.Release();
        const auto found = Files(copy.Target());
        EXPECT_TRUE(found == before || found == after);
        sawOld += found == before;
        sawNew += found == after;
    }
    // Stops early in the commit undo it, late ones complete it.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

}  // namespace
