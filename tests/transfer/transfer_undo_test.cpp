// What the one engine keeps for undo, and its undo: after each kind of copy (append, overwrite,
// prompt with mixed answers, every language, a copy that creates a language's value.shl, one whose
// originals are kept as copies where links fail) the record names each identifier as the copy
// treated it, and the undo leaves the target byte for byte as before; a copy asked to keep
// nothing, or that writes nothing, keeps nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs/system_step.h"
#include "store/project_transaction.h"
#include "store/project_undo.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"
#include "transfer/transfer.h"

using namespace store;
using namespace transfer;

namespace {

namespace fs = std::filesystem;
using platform::fs::SetWriteFault;
using platform::fs::WriteStep;
using testing_support::TreeOf;

// What the record is to say of one identifier.
struct Recorded {
    std::string identifier;
    UndoChange change;
    // The number of the EntryN line an append used. Cases that overwrite expect -1 here.
    std::int64_t entry;
    // File names relative to "String Tables", looked up from the indexes that the record itself
    // stores for each entry.
    std::vector<std::string> files;

    // Lets whole vectors be compared in one check, so the order of identifiers, and of files
    // within each, counts as well as their content.
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

// What a copy of English alone touches, in the order the record is expected to list it: the shared
// list first, then the language's texts.
const std::vector<std::string> kEnglish{"Default.shl", "0009-English/value.shl"};

// One row of the table below. Rows are filled by position, so a new field has to go in at the same
// place in each row and in the last test's own row.
struct KindOfCopy {
    // Becomes the suffix of the test's name, so gtest needs it unique and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<CString> selected;
    OverwriteMode mode;
    std::vector<OverwriteAnswer> answers;  // for Prompt, in order
    bool everyLanguage;
    // A folder name under "String Tables". It is not read when everyLanguage is set, which is why
    // that row leaves it empty.
    const char* language;  // the one language copied, when not every one
    bool linksRefused;     // while the copy and the undo run
    // The test deletes the file before its first snapshot, so the undo has to remove what the copy
    // created, not restore an older text.
    bool createsGerman;    // the target's German folder has no value.shl yet
    std::vector<Recorded> recorded;
    std::vector<std::string> languages;  // that the record names
};

// A copy of the CLI fixtures "alpha" (source) and "beta" (target).
class CopyProjects : public ::testing::Test {
protected:
    // Each test works on fresh copies in its own temporary folder, so the fixtures themselves are
    // not changed and no test sees another's result.
    void SetUp() override
    {
        for (const char* project : {"alpha", "beta"})
            fs::copy(fs::path(VELLOMAR_FIXTURES) / "cli" / project, m_dir.path() / project,
                     fs::copy_options::recursive);
    }
    fs::path Source() const { return m_dir.path() / "alpha"; }
    fs::path Target() const { return m_dir.path() / "beta"; }
    // The slash at the end matters: the last test appends ".vellomar-undo" straight to this
    // string.
    std::string Tables() const { return (Target() / "String Tables").string() + "/"; }

    TransferRequest RequestFor(const KindOfCopy& c) const
    {
        TransferRequest request;
        if (c.everyLanguage) {
            request = EveryLanguageRequest(CString(Source().string()), CString(Target().string()));
        } else {
            const std::string language = c.language;
            const fs::path tables = Target() / "String Tables";
            request = OneLanguageRequest(CString((Source() / "String Tables/Default.shl").string()),
                                         CString((Source() / "String Tables" / language / "value.shl").string()),
                                         CString((tables / "Default.shl").string()),
                                         CString((tables / language / "value.shl").string()),
                                         {CString(language), CString(language)});
        }
        // The common fields come after the branch because either builder's result replaces the
        // whole request, and would wipe out anything set earlier.
        request.selectedIdentifiers = c.selected;
        request.mode = c.mode;
        // Appended identifiers are numbered from here: with both new ones selected, IDS_NEW_ONE
        // gets 3 and IDS_NEW_TWO gets 4.
        request.nextEntry = 3;
        // Without an origin the copy keeps nothing for undo. The name given here is expected back
        // as the record's program.
        request.keepForUndo = UndoOrigin{"tests", {}};
        return request;
    }

    testing_support::TempDir m_dir;
};

class EachKind : public CopyProjects, public ::testing::WithParamInterface<KindOfCopy> {};

TEST_P(EachKind, IsRecordedAndUndoneByteForByte)
{
    const KindOfCopy& c = GetParam();
    // Done before the snapshot, so that "before" is a tree without this file.
    if (c.createsGerman)
        fs::remove(Target() / "String Tables/0007-German/value.shl");
    const testing_support::Tree before = TreeOf(Target());
    const auto refuseLinks = [&] {
        // The hook returns an errno value, and 0 lets the step go on. Only linking fails, so the
        // copy can still write its files but has to keep the originals another way.
        if (c.linksRefused)
            SetWriteFault([](WriteStep step) { return step == WriteStep::Link ? EPERM : 0; });
    };
    size_t asked = 0;
    // Hands out the answers in order, whatever the question. One question too many makes at()
    // throw; one too few shows in the count compared after the run.
    const AskOverwrite ask = [&](const OverwriteQuestion&) { return c.answers.at(asked++); };
    refuseLinks();
    const TransferResult result = RunTransfer(RequestFor(c), ask);
    // Cleared before the first assertion, since ASSERT leaves the test at once and the fault would
    // stay set for whatever runs next.
    SetWriteFault({});
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(asked, c.answers.size());
    // Without this a copy that changed nothing would pass, as the undo would then have nothing to
    // put back. The undo store's name is passed so that the store alone does not count as a
    // change.
    ASSERT_NE(TreeOf(Target(), ".vellomar-undo"), before);

    UndoRecord record;
    std::string error;
    UndoOptions dryRun;
    dryRun.dryRun = true;
    // The dry run fills in the record but must leave the copy undoable: the real undo further down
    // still has to find it.
    ASSERT_EQ(UndoLastCopy(Tables(), dryRun, record, nullptr, &error), UndoStatus::Done) << error;
    std::vector<Recorded> recorded;
    for (const UndoEntry& entry : record.entries) {
        Recorded r{entry.identifier, entry.change, entry.entryNumber, {}};
        for (const std::uint32_t file : entry.files)
            r.files.push_back(record.files.at(file).table);
        recorded.push_back(r);
    }
    EXPECT_EQ(recorded, c.recorded);
    EXPECT_EQ(record.languages, c.languages);
    EXPECT_EQ(record.program, "tests");
    EXPECT_EQ(record.source.path, Source().string());
    // Creation is tested first because it concerns one file, not the whole copy: in the German
    // case value.shl is Created, while Default.shl, which already existed, is still a Link.
    for (const UndoFile& file : record.files)
        EXPECT_EQ(file.kept, c.createsGerman && file.table == "0007-German/value.shl" ? UndoKept::Created
                             : c.linksRefused                                         ? UndoKept::Copy
                                                                                      : UndoKept::Link)
            << file.table;

    // Links fail again here, so that the undo also has to manage without them.
    refuseLinks();
    const UndoStatus undone = UndoLastCopy(Tables(), {}, record, nullptr, &error);
    SetWriteFault({});
    ASSERT_EQ(undone, UndoStatus::Done) << error;
    EXPECT_EQ(TreeOf(Target(), ".vellomar-undo"), before);
    // The undo uses up its record, so asking a second time finds nothing to undo.
    EXPECT_EQ(UndoLastCopy(Tables(), {}, record, nullptr, &error), UndoStatus::Nothing);
}

// The first three are already in the target, the last two are new. Skip therefore records only the
// new pair, and Overwrite all five.
const std::vector<CString> kAll{"IDS_TITLE", "IDS_HELLO", "IDS_BYE", "IDS_NEW_ONE", "IDS_NEW_TWO"};

// In the prompt case three selected identifiers exist but only two answers are given: IDS_TITLE
// raises no question, IDS_HELLO is overwritten, and IDS_BYE is kept and so missing from the
// record. In the case of every language, an identifier has one entry number, with three files
// listed under it.
INSTANTIATE_TEST_SUITE_P(
    Copies, EachKind,
    ::testing::Values(KindOfCopy{"Append",
                                 kAll,
                                 OverwriteMode::Skip,
                                 {},
                                 false,
                                 "0009-English",
                                 false,
                                 false,
                                 {{"IDS_NEW_ONE", UndoChange::Appended, 3, kEnglish},
                                  {"IDS_NEW_TWO", UndoChange::Appended, 4, kEnglish}},
                                 {"0009-English"}},
                      KindOfCopy{"Overwrite",
                                 {"IDS_HELLO", "IDS_BYE"},
                                 OverwriteMode::Overwrite,
                                 {},
                                 false,
                                 "0009-English",
                                 false,
                                 false,
                                 {{"IDS_HELLO", UndoChange::Overwritten, -1, kEnglish},
                                  {"IDS_BYE", UndoChange::Overwritten, -1, kEnglish}},
                                 {"0009-English"}},
                      KindOfCopy{"PromptWithMixedAnswers",
                                 kAll,
                                 OverwriteMode::Prompt,
                                 {OverwriteAnswer::Overwrite, OverwriteAnswer::Keep},
                                 false,
                                 "0009-English",
                                 false,
                                 false,
                                 {{"IDS_HELLO", UndoChange::Overwritten, -1, kEnglish},
                                  {"IDS_NEW_ONE", UndoChange::Appended, 3, kEnglish},
                                  {"IDS_NEW_TWO", UndoChange::Appended, 4, kEnglish}},
                                 {"0009-English"}},
                      KindOfCopy{"EveryLanguage",
                                 {"IDS_HELLO", "IDS_NEW_ONE"},
                                 OverwriteMode::Overwrite,
                                 {},
                                 true,
                                 "",
                                 false,
                                 false,
                                 {{"IDS_HELLO",
                                   UndoChange::Overwritten,
                                   -1,
                                   {"Default.shl", "0007-German/value.shl", "0009-English/value.shl"}},
                                  {"IDS_NEW_ONE",
                                   UndoChange::Appended,
                                   3,
                                   {"Default.shl", "0007-German/value.shl", "0009-English/value.shl"}}},
                                 {"0007-German", "0009-English"}},
                      KindOfCopy{"CreatesAValueFile",
                                 {"IDS_NEW_ONE"},
                                 OverwriteMode::Skip,
                                 {},
                                 false,
                                 "0007-German",
                                 false,
                                 true,
                                 {{"IDS_NEW_ONE", UndoChange::Appended, 3, {"Default.shl", "0007-German/value.shl"}}},
                                 {"0007-German"}},
                      KindOfCopy{"KeptAsCopiesWhereLinksFail",
                                 kAll,
                                 OverwriteMode::Overwrite,
                                 {},
                                 false,
                                 "0009-English",
                                 true,
                                 false,
                                 {{"IDS_TITLE", UndoChange::Overwritten, -1, kEnglish},
                                  {"IDS_HELLO", UndoChange::Overwritten, -1, kEnglish},
                                  {"IDS_BYE", UndoChange::Overwritten, -1, kEnglish},
                                  {"IDS_NEW_ONE", UndoChange::Appended, 3, kEnglish},
                                  {"IDS_NEW_TWO", UndoChange::Appended, 4, kEnglish}},
                                 {"0009-English"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A copy asked to keep nothing (copy --no-undo), and one that writes nothing, keep nothing.
TEST_F(CopyProjects, NothingKeptWithoutAnOriginOrWithNothingWritten)
{
    // Not a table row: the name and the expected results stay empty because this test does not
    // read them.
    KindOfCopy c{"", {"IDS_NEW_ONE"}, OverwriteMode::Skip, {}, false, "0009-English", false, false, {}, {}};
    TransferRequest request = RequestFor(c);
    request.keepForUndo.reset();
    ASSERT_FALSE(RunTransfer(request, {}).failed);
    EXPECT_FALSE(fs::exists(Tables() + ".vellomar-undo"));

    // RequestFor sets the origin again, so this time only the lack of anything to write can
    // explain a missing undo store.
    c.selected = {"IDS_TITLE", "IDS_BYE"};  // both listed in the target: skipped
    ASSERT_FALSE(RunTransfer(RequestFor(c), {}).failed);
    EXPECT_FALSE(fs::exists(Tables() + ".vellomar-undo"));
}

}  // namespace
