// The import records' place in a project: the folder made beneath "String Tables" and never
// through a link, the records committed in the same transaction as the texts, and a commit of
// them killed at any step ending all old or all new at the next open.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/fs/file_stamp.h"
#include "platform/fs/system_step.h"
#include "store/import_records_folder.h"
#include "store/journal_survey.h"
#include "store/project_journal.h"
#include "store/project_transaction.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace store;
using platform::fs::LockMode;
using platform::fs::SetWriteFault;
using platform::fs::WriteStep;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Each test, and each crash step, builds its own instance, so nothing one run leaves behind
// reaches the next. State() knows only the texts "alt" and "neu" and the record "record\n", so an
// Import with other values reads as "mixed".
struct Project {
    TempDir dir;
    std::string Tables() const { return dir / "String Tables/"; }
    Project()
    {
        WriteBytes(Tables() + "Default.shl", "[Data]\r\nEntry0=IDS_A\r\n");
        WriteBytes(Tables() + "0007-German/value.shl", "[Data]\r\nIDS_A=alt\r\n");
    }
    // The German text and its record in one transaction, with the folder's .gitignore.
    bool Import(const std::string& text, const std::string& record) const
    {
        // Begin comes before PrepareImportRecords, so the folder is made and the stamps are taken
        // once the transaction has the project. Begin failing returns false with nothing staged.
        ProjectTransaction transaction;
        if (transaction.Begin(Tables()) != ProjectAccess::Ready)
            return false;
        ImportRecordsSpot spot;
        std::string why;
        EXPECT_TRUE(PrepareImportRecords(Tables(), "0007-German", spot, &why)) << why;
        const std::string value = Tables() + "0007-German/value.shl";
        // The stamp tells Commit which version of the text is being replaced; a file changed after
        // this point makes the commit fail instead of being overwritten.
        transaction.Stage(value, "[Data]\r\nIDS_A=" + text + "\r\n", platform::fs::StampOf(value));
        transaction.Stage(spot.recordPath, record, spot.recordStamp);
        // Staged with an empty stamp, since the file does not exist yet. A first import therefore
        // commits three files, a repeated one two.
        if (spot.ignoreMissing)
            transaction.Stage(spot.ignorePath, std::string(kImportsIgnore), {});
        ProjectTransaction::Failure failure;
        const bool committed = transaction.Commit(&failure);
        EXPECT_TRUE(committed) << failure.path << ": " << failure.reason;
        return committed;
    }
    // Judges by bytes alone. "old" needs the original text and no record; a leftover folder does
    // not count against it. A new text with an empty record matches neither case and gives
    // "mixed", the half-done import the crash test looks for.
    std::string State() const
    {
        const std::string text = ReadBytes(Tables() + "0007-German/value.shl");
        const std::string record = ReadBytes(Tables() + ".vellomar-imports/0007-German");
        if (text == "[Data]\r\nIDS_A=alt\r\n" && record.empty())
            return "old";
        return text == "[Data]\r\nIDS_A=neu\r\n" && record == "record\n" &&
                       ReadBytes(Tables() + ".vellomar-imports/.gitignore") == "*\n"
                   ? "new"
                   : "mixed";
    }
};

TEST(ImportRecordsPlace, TheFolderIsMadeAndTheRecordsCommittedWithTheTexts)
{
    Project project;
    ASSERT_TRUE(project.Import("neu", "record\n"));
    EXPECT_EQ(project.State(), "new");
    // A second import replaces the record, and the .gitignore is there already.
    ASSERT_TRUE(project.Import("neu", "record\n"));
    EXPECT_EQ(project.State(), "new");
}

TEST(ImportRecordsPlace, LinksAreNotOurs)
{
    {
        Project project;
        TempDir elsewhere;
        // The link leads to an empty folder outside the project, so anything written through it
        // would show up there.
        fs::create_directory_symlink(elsewhere.path(), project.Tables() + ".vellomar-imports");
        ImportRecordsSpot spot;
        std::string why;
        EXPECT_FALSE(PrepareImportRecords(project.Tables(), "0007-German", spot, &why));
        EXPECT_NE(why.find("cannot be"), std::string::npos) << why;
        EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    }
    {
        Project project;
        fs::create_directories(project.Tables() + ".vellomar-imports");
        // The target resolves from inside the records folder, so the record's name leads to the
        // German text itself. Following it would have one transaction write text and record to the
        // same file.
        fs::create_symlink("../0007-German/value.shl", project.Tables() + ".vellomar-imports/0007-German");
        ImportRecordsSpot spot;
        std::string why;
        EXPECT_FALSE(PrepareImportRecords(project.Tables(), "0007-German", spot, &why));
        EXPECT_NE(why.find("is not a file of ours"), std::string::npos) << why;
        // A language name that climbs out of the records folder is refused too.
        EXPECT_FALSE(PrepareImportRecords(project.Tables(), "../x", spot, &why));
    }
}

TEST(ImportRecordsPlace, AnImportKilledAtAnyStepIsCompletedOrUndone)
{
    std::size_t steps = 0;
    {
        Project dry;
        // The hook counts each step and returns 0, meaning no error, so the dry run goes through
        // undisturbed.
        SetWriteFault([&](WriteStep) { return ++steps, 0; });
        const bool committed = dry.Import("neu", "record\n");
        // Removed before the loop, because a hook still counting would move the loop's upper
        // bound.
        SetWriteFault({});
        ASSERT_TRUE(committed);
    }
    std::map<std::string, int> outcomes;
    for (std::size_t crashAt = 1; crashAt <= steps; ++crashAt) {
        Project project;
        testing_support::RunAndCrashAt(crashAt, [&] { project.Import("neu", "record\n"); });
        // Looked at before the reopening, which finishes the interrupted commit and takes the
        // journal away.
        if (fs::exists(JournalPath(project.Tables()))) {
            // A journal naming a record is ours: the next open completes it.
            const JournalSurvey survey = SurveyJournal(project.Tables());
            EXPECT_TRUE(survey.found.kind == FoundJournal::Kind::Ours ||
                        survey.found.kind == FoundJournal::Kind::Damaged)
                << crashAt << ": " << survey.found.why;
        }
        // The state is read only after this open, since recovery happens in it.
        ProjectLock reopened;
        std::string error;
        ASSERT_EQ(reopened.Open(project.Tables(), LockMode::Shared, &error), ProjectAccess::Ready)
            << crashAt << ": " << error;
        const std::string state = project.State();
        EXPECT_NE(state, "mixed") << "crash at step " << crashAt;
        ++outcomes[state];
        // The records folder and its .gitignore may stay; any other dotted name is a leftover
        // journal or temporary file.
        for (const auto& entry : fs::recursive_directory_iterator(project.Tables())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == ".vellomar-imports" || name == ".gitignore" || !name.starts_with('.'))
                << crashAt << ": " << entry.path();
        }
    }
    // Both ends must occur, or the crashes never fell on both sides of the point where the commit
    // takes hold. A missing outcome reads as 0 and fails.
    EXPECT_GT(outcomes["old"], 0);
    EXPECT_GT(outcomes["new"], 0);
}

}  // namespace
