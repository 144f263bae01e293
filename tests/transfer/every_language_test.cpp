// The copy across languages over two small projects: "trio" with German, English and French,
// "duo" with German and English (its folder spelled "0009-english"). Each case checks every
// target file's bytes afterwards, the questions asked and the outcome per language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/file_stamp.h"
#include "profile/text_encoding.h"
#include "store/string_tables.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "transfer/language_match.h"
#include "transfer/transfer.h"

using namespace store;

using namespace transfer;

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;

// Ends the last line with CRLF too, so results can be glued together: kDuoGerman +
// Join({"IDS_NEW=Neu"}) is again a whole file. An empty string gives an empty line.
std::string Join(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// Every file under `dir` by its relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir)
{
    // Keyed by relative path, so two snapshots compare equal when no file was added, removed or
    // changed. Folders are not recorded; a new empty folder would need a check of its own.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    return files;
}

const std::string kDuoDefault =
    Join({"[Data]", "Entry0=T_OWN", "Entry1=IDS_SAME", "Entry2=IDS_DIFF_ONE", "Entry3=ids_diff_all", "", "[T_OWN]",
          "Comment=Own entry", "", "[IDS_SAME]", "Comment=Same target", "", "[IDS_DIFF_ONE]", "Comment=One target", "",
          "[ids_diff_all]", "Comment=All target"});
// The German file before a copy. "ids_diff_all" is in lower case here while the source writes
// IDS_DIFF_ALL, so a match has to ignore case and a rewrite has to keep the target's spelling.
const std::string kDuoGerman =
    Join({"[Data]", "T_OWN=Eigen", "IDS_SAME=Gleich", "IDS_DIFF_ONE=Eins alt", "ids_diff_all=Alle alt"});
const std::string kDuoEnglish =
    Join({"[Data]", "T_OWN=Own", "IDS_SAME=Same", "IDS_DIFF_ONE=One", "ids_diff_all=All old"});

// What the two new identifiers add to duo, whatever the mode.
const std::vector<std::string> kNewEntries{"Entry4=IDS_NEW", "Entry5=IDS_NEW_PART"};
// No empty line parts these sections: an appended section follows directly on what stands before
// it, unlike the sections the file already has.
const std::vector<std::string> kNewSections{"[IDS_NEW]", "Comment=New entry", "[IDS_NEW_PART]",
                                            "Comment=Only in English"};

// The whole Default.shl expected after a copy that adds both new identifiers. Their Entry lines
// join the end of [Data], before the empty line, and their sections go to the end of the file. The
// comments are parameters because an overwritten identifier takes the source's, while a skipped,
// unchanged or kept one holds on to its own.
std::string DuoDefault(const std::string& sameComment, const std::string& oneComment, const std::string& allComment)
{
    return Join({"[Data]",
                 "Entry0=T_OWN",
                 "Entry1=IDS_SAME",
                 "Entry2=IDS_DIFF_ONE",
                 "Entry3=ids_diff_all",
                 kNewEntries[0],
                 kNewEntries[1],
                 "",
                 "[T_OWN]",
                 "Comment=Own entry",
                 "",
                 "[IDS_SAME]",
                 "Comment=" + sameComment,
                 "",
                 "[IDS_DIFF_ONE]",
                 "Comment=" + oneComment,
                 "",
                 "[ids_diff_all]",
                 "Comment=" + allComment,
                 kNewSections[0],
                 kNewSections[1],
                 kNewSections[2],
                 kNewSections[3]});
}

class Projects {
public:
    Projects()
    {
        for (const char* name : {"trio", "duo"})
            fs::copy(fs::path(VELLOMAR_FIXTURES) / "cli" / name, m_dir.path() / name, fs::copy_options::recursive);
    }
    std::string Path(const std::string& name) const { return (m_dir.path() / name).string(); }
    fs::path Tables(const std::string& name) const { return m_dir.path() / name / "String Tables"; }

    // Lists both Default.shl files at the moment of the call. A test that alters folders or entry
    // numbers has to do so first, unless it wants the request to be out of date.
    TransferRequest Request(const std::string& from, const std::string& to, OverwriteMode mode) const
    {
        TransferRequest request = EveryLanguageRequest(CString(Path(from)), CString(Path(to)));
        request.targetIdentifiers = ListEntries(request.targetDefaultFile);
        request.selectedIdentifiers = ListEntries(request.sourceDefaultFile);
        // Entry numbers start at 0, so the count is the next free number while the numbers have no
        // gap: duo's entries 0 to 3 give 4.
        request.nextEntry = static_cast<int>(request.targetIdentifiers.size());
        request.mode = mode;
        return request;
    }

private:
    testing_support::TempDir m_dir;
};

// Records each question as "identifier: language=source>target, ..." and answers in turn.
struct Asker {
    std::vector<OverwriteAnswer> answers;
    std::vector<std::string> asked;

    // The returned function holds a pointer to this Asker, so the object has to stay in place
    // until the transfer returns.
    AskOverwrite Fn()
    {
        return [this](const OverwriteQuestion& q) {
            std::string line = q.identifier.str() + ":";
            // The differing languages follow one another with a space between, as in
            // "IDS_DIFF_ALL: 0007-German=Alle neu>Alle alt 0009-english=All new>All old".
            for (const auto& language : q.differing)
                line +=
                    " " + language.language.str() + "=" + language.sourceText.str() + ">" + language.targetText.str();
            asked.push_back(line);
            // The question is already counted here: at the first, asked.size() is 1 and answers[0]
            // is given. Once the answers run out the reply is Keep, and the surplus question still
            // shows up in `asked`.
            return asked.size() <= answers.size() ? answers[asked.size() - 1] : OverwriteAnswer::Keep;
        };
    }
};

// Names parameterised cases after their `name` field.
struct CaseName {
    // A template, because GoogleTest passes a different TestParamInfo type for each case struct.
    // The names have to be unique in a suite and made of letters, digits and underscores.
    template <class Info>
    std::string operator()(const Info& param) const
    {
        return param.param.name;
    }
};

using LA = LanguageAction;
using EA = EntryAction;

struct ModeCase {
    const char* name;
    OverwriteMode mode;
    std::vector<OverwriteAnswer> answers;
    // Compared as a whole list, so it fixes the wording, the order and the number of questions;
    // empty means that the callback is never called.
    std::vector<std::string> asked;
    // Per selected identifier (IDS_NEW, IDS_NEW_PART, IDS_SAME, IDS_DIFF_ONE, IDS_DIFF_ALL): the
    // action and, per shared language (German, English), what happened there.
    std::vector<std::pair<EA, std::vector<LA>>> outcomes;
    std::string duoDefault, duoGerman, duoEnglish;
};

// Found by GoogleTest through argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AcrossLanguages : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AcrossLanguages, DecidesEachIdentifierOnceAndWritesEveryLanguage)
{
    const ModeCase& c = GetParam();
    Projects projects;
    const auto sourceBefore = Files(projects.Tables("trio"));
    const TransferRequest request = projects.Request("trio", "duo", c.mode);
    // ASSERT rather than EXPECT, since the next lines index into the list. The English pair
    // differs in case alone, and each side keeps the spelling of its own folder.
    ASSERT_EQ(request.languages.size(), 2u);
    EXPECT_EQ(request.languages[1].language.source, "0009-English");
    EXPECT_EQ(request.languages[1].language.target, "0009-english");
    EXPECT_EQ(request.onlySource, std::vector<CString>{"000C-French"});
    EXPECT_TRUE(request.onlyTarget.empty());

    Asker asker{c.answers, {}};
    const TransferResult result = RunTransfer(request, asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(asker.asked, c.asked);
    ASSERT_EQ(result.entries.size(), c.outcomes.size());
    for (size_t i = 0; i < c.outcomes.size(); ++i) {
        SCOPED_TRACE(request.selectedIdentifiers[i].str());
        EXPECT_EQ(result.entries[i].action, c.outcomes[i].first);
        // LanguageOf takes the entry first and then the language, here 0 for German and 1 for
        // English. Comparing whole vectors also checks languageCount, since a missing or extra
        // language makes them differ.
        std::vector<LA> languages;
        for (size_t l = 0; l < result.languageCount; ++l)
            languages.push_back(result.LanguageOf(i, l));
        EXPECT_EQ(languages, c.outcomes[i].second);
    }

    const fs::path duo = projects.Tables("duo");
    EXPECT_EQ(ReadBytes(duo / "Default.shl"), c.duoDefault);
    EXPECT_EQ(ReadBytes(duo / "0007-German" / "value.shl"), c.duoGerman);
    EXPECT_EQ(ReadBytes(duo / "0009-english" / "value.shl"), c.duoEnglish);
    // A language only the source has is never created in the target, and the source is read only.
    EXPECT_FALSE(fs::exists(duo / "000C-French"));
    EXPECT_EQ(Files(projects.Tables("trio")), sourceBefore);
}

// Built from kDuoGerman, which is initialised earlier because it is defined above in the same
// file; the order must stay so. IDS_NEW_PART has no German text, so German gains one line and
// English two.
const std::string kGermanAdded = kDuoGerman + Join({"IDS_NEW=Neu"});
const std::string kEnglishAdded = kDuoEnglish + Join({"IDS_NEW=New", "IDS_NEW_PART=Part"});
const std::pair<EA, std::vector<LA>> kNew{EA::Added, {LA::Added, LA::Added}};
const std::pair<EA, std::vector<LA>> kNewPart{EA::Added, {LA::NoText, LA::Added}};
const std::string kAskedOne = "IDS_DIFF_ONE: 0007-German=Eins neu>Eins alt";
// The source's folder is 0009-English and the target's 0009-english; the question shows the
// target's.
const std::string kAskedAll = "IDS_DIFF_ALL: 0007-German=Alle neu>Alle alt 0009-english=All new>All old";

// Outcomes follow the order of the source's entries. In PromptOverwriteThenKeep the first answer
// rewrites German for IDS_DIFF_ONE and takes over its comment, though English was equal and stays
// Same. In PromptOverwriteAll the single answer also settles IDS_DIFF_ALL, yet IDS_SAME remains
// Unchanged. Were a second question asked there, Asker would answer Keep, and both the outcome and
// the bytes would differ.
INSTANTIATE_TEST_SUITE_P(
    Modes, AcrossLanguages,
    ::testing::Values(ModeCase{"Skip",
                               OverwriteMode::Skip,
                               {},
                               {},
                               {kNew,
                                kNewPart,
                                {EA::Skipped, {LA::Skipped, LA::Skipped}},
                                {EA::Skipped, {LA::Skipped, LA::Skipped}},
                                {EA::Skipped, {LA::Skipped, LA::Skipped}}},
                               DuoDefault("Same target", "One target", "All target"),
                               kGermanAdded,
                               kEnglishAdded},
                      // Rewritten in every shared language, equal texts and the target's spelling included.
                      ModeCase{"Overwrite",
                               OverwriteMode::Overwrite,
                               {},
                               {},
                               {kNew,
                                kNewPart,
                                {EA::Overwritten, {LA::Overwritten, LA::Overwritten}},
                                {EA::Overwritten, {LA::Overwritten, LA::Overwritten}},
                                {EA::Overwritten, {LA::Overwritten, LA::Overwritten}}},
                               DuoDefault("Same source", "One source", "All source"),
                               Join({"[Data]", "T_OWN=Eigen", "IDS_SAME=Gleich", "IDS_DIFF_ONE=Eins neu",
                                     "ids_diff_all=Alle neu", "IDS_NEW=Neu"}),
                               Join({"[Data]", "T_OWN=Own", "IDS_SAME=Same", "IDS_DIFF_ONE=One", "ids_diff_all=All new",
                                     "IDS_NEW=New", "IDS_NEW_PART=Part"})},
                      // One question per identifier that differs anywhere, showing only the differing
                      // languages; equal everywhere is not asked and keeps its comment.
                      ModeCase{"PromptOverwriteThenKeep",
                               OverwriteMode::Prompt,
                               {OverwriteAnswer::Overwrite, OverwriteAnswer::Keep},
                               {kAskedOne, kAskedAll},
                               {kNew,
                                kNewPart,
                                {EA::Unchanged, {LA::Same, LA::Same}},
                                {EA::Overwritten, {LA::Overwritten, LA::Same}},
                                {EA::Kept, {LA::Kept, LA::Kept}}},
                               DuoDefault("Same target", "One source", "All target"),
                               Join({"[Data]", "T_OWN=Eigen", "IDS_SAME=Gleich", "IDS_DIFF_ONE=Eins neu",
                                     "ids_diff_all=Alle alt", "IDS_NEW=Neu"}),
                               kEnglishAdded},
                      ModeCase{"PromptOverwriteAll",
                               OverwriteMode::Prompt,
                               {OverwriteAnswer::OverwriteAll},
                               {kAskedOne},
                               {kNew,
                                kNewPart,
                                {EA::Unchanged, {LA::Same, LA::Same}},
                                {EA::Overwritten, {LA::Overwritten, LA::Same}},
                                {EA::Overwritten, {LA::Overwritten, LA::Overwritten}}},
                               DuoDefault("Same target", "One source", "All source"),
                               Join({"[Data]", "T_OWN=Eigen", "IDS_SAME=Gleich", "IDS_DIFF_ONE=Eins neu",
                                     "ids_diff_all=Alle neu", "IDS_NEW=Neu"}),
                               Join({"[Data]", "T_OWN=Own", "IDS_SAME=Same", "IDS_DIFF_ONE=One", "ids_diff_all=All new",
                                     "IDS_NEW=New", "IDS_NEW_PART=Part"})}),
    CaseName{});

// The source without a text in one shared language (German here): nothing is written there,
// the target's translation stays, and that language is never a reason to ask.
struct NoTextCase {
    const char* name;
    OverwriteMode mode;
    std::vector<std::string> asked;
    EA action;
};

void PrintTo(const NoTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class SourceWithoutText : public ::testing::TestWithParam<NoTextCase> {};

TEST_P(SourceWithoutText, KeepsTheTargetsTextThere)
{
    const NoTextCase& c = GetParam();
    Projects projects;
    // The rewritten German file has no IDS_DIFF_ALL line, while the English one still says "All
    // new" against the target's "All old".
    testing_support::WriteBytes(projects.Tables("trio") / "0007-German" / "value.shl",
                                Join({"[Data]", "IDS_NEW=Neu", "IDS_SAME=Gleich", "IDS_DIFF_ONE=Eins neu"}));
    TransferRequest request = projects.Request("trio", "duo", c.mode);
    // With this identifier alone selected, the German target has nothing to receive and can be
    // compared with the untouched kDuoGerman; IDS_NEW would have added a line.
    request.selectedIdentifiers = {"IDS_DIFF_ALL"};
    Asker asker{{OverwriteAnswer::Overwrite}, {}};

    const TransferResult result = RunTransfer(request, asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(asker.asked, c.asked);
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].action, c.action);
    EXPECT_EQ(result.LanguageOf(0, 0), LA::NoText);
    EXPECT_EQ(result.LanguageOf(0, 1), LA::Overwritten);
    const fs::path duo = projects.Tables("duo");
    EXPECT_EQ(ReadBytes(duo / "0007-German" / "value.shl"), kDuoGerman);
    // The new text lands under the target's own key "ids_diff_all", with no second key in the
    // source's spelling.
    EXPECT_EQ(ReadBytes(duo / "0009-english" / "value.shl"),
              Join({"[Data]", "T_OWN=Own", "IDS_SAME=Same", "IDS_DIFF_ONE=One", "ids_diff_all=All new"}));
}

// Both cases share one outcome and the same bytes. They differ in the question, which names
// English alone although the target has a German text too, as the source has nothing to offer
// there.
INSTANTIATE_TEST_SUITE_P(Modes, SourceWithoutText,
                         ::testing::Values(NoTextCase{"Overwrite", OverwriteMode::Overwrite, {}, EA::Overwritten},
                                           NoTextCase{"Prompt",
                                                      OverwriteMode::Prompt,
                                                      {"IDS_DIFF_ALL: 0009-english=All new>All old"},
                                                      EA::Overwritten}),
                         CaseName{});

TEST(AcrossLanguagesPrompt, QuitWritesNothing)
{
    Projects projects;
    const auto before = Files(projects.Tables("duo"));
    // IDS_DIFF_ONE is answered with Overwrite before Quit comes at IDS_DIFF_ALL. The unchanged
    // files show that an answer already given is not written while later questions are open.
    Asker asker{{OverwriteAnswer::Overwrite, OverwriteAnswer::Quit}, {}};
    const TransferResult result = RunTransfer(projects.Request("trio", "duo", OverwriteMode::Prompt), asker.Fn());
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(asker.asked, (std::vector<std::string>{kAskedOne, kAskedAll}));
    EXPECT_EQ(Files(projects.Tables("duo")), before);
}

TEST(AcrossLanguagesPrompt, PlanShowsTheQuestionsAndWritesNothing)
{
    Projects projects;
    const auto before = Files(projects.Tables("duo"));
    // Takes no callback: identifiers that would need a question come back marked Ask, with the
    // texts to show, and the decision stays open.
    const TransferResult plan = PlanTransfer(projects.Request("trio", "duo", OverwriteMode::Prompt));
    ASSERT_FALSE(plan.failed) << plan.reason;
    ASSERT_EQ(plan.entries.size(), 5u);
    // Index 3 is IDS_DIFF_ONE and 4 is IDS_DIFF_ALL, in the source's order; language 0 is German
    // and 1 English.
    EXPECT_EQ(plan.entries[3].action, EA::Ask);
    EXPECT_EQ(plan.LanguageOf(3, 0), LA::Ask);
    EXPECT_EQ(plan.entries[3].targetText(0), "Eins alt");
    EXPECT_EQ(plan.LanguageOf(3, 1), LA::Same);
    EXPECT_EQ(plan.entries[4].action, EA::Ask);
    // Four entries are in use, 0 to 3, and the two new identifiers are planned as 4 and 5.
    EXPECT_EQ(plan.nextEntry, 6);
    EXPECT_EQ(Files(projects.Tables("duo")), before);
}

// The other way round: a language only the target has gets no text for the new identifier and
// keeps every byte.
TEST(AcrossLanguagesOneSided, LanguageOnlyInTheTargetIsLeftAlone)
{
    Projects projects;
    const fs::path french = projects.Tables("trio") / "000C-French" / "value.shl";
    const std::string frenchBefore = ReadBytes(french);
    // Skip spares what the target has but still adds what it lacks, and T_OWN is missing from
    // trio.
    TransferRequest request = projects.Request("duo", "trio", OverwriteMode::Skip);
    EXPECT_TRUE(request.onlySource.empty());
    EXPECT_EQ(request.onlyTarget, std::vector<CString>{"000C-French"});
    request.selectedIdentifiers = {"T_OWN"};

    const TransferResult result = RunTransfer(request, {});
    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 1u);
    // trio lists five identifiers, numbered 0 to 4, so the new one gets 5.
    EXPECT_EQ(result.entries[0].entryNumber, 5);
    EXPECT_EQ(ReadValue(CString((projects.Tables("trio") / "0007-German" / "value.shl").string()), "T_OWN"), "Eigen");
    EXPECT_EQ(ReadValue(CString((projects.Tables("trio") / "0009-English" / "value.shl").string()), "T_OWN"), "Own");
    EXPECT_EQ(ReadBytes(french), frenchBefore);
}

// One target file that cannot be written: nothing is written anywhere, and the failure names it.
class OneFileFails : public ::testing::TestWithParam<const char*> {};

TEST_P(OneFileFails, NothingIsWrittenAnywhere)
{
    Projects projects;
    const fs::path readOnly = projects.Tables("duo") / GetParam();
    // Replaces the whole mode, so the owner loses the write bit as well. A rename into the folder
    // would not look at the mode of the file it replaces, so the expected failure depends on the
    // run heeding that mode itself.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto before = Files(projects.Tables("duo"));

    const TransferResult result = RunTransfer(projects.Request("trio", "duo", OverwriteMode::Overwrite), {});
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, TransferFailure::Write);
    EXPECT_EQ(fs::path(result.failedFile.str()), readOnly);
    EXPECT_NE(result.reason.find("read-only"), std::string::npos) << result.reason;
    EXPECT_EQ(Files(projects.Tables("duo")), before);
    // Two new identifiers were due to take 4 and 5, but after a failed run the next free number is
    // still 4.
    EXPECT_EQ(result.nextEntry, 4);
}

// Each of duo's three files takes its turn as the one that cannot be written, so the result may
// not hang on which of them the commit reaches first.
INSTANTIATE_TEST_SUITE_P(Files, OneFileFails,
                         ::testing::Values("0007-German/value.shl", "0009-english/value.shl", "Default.shl"),
                         [](const auto& param) {
                             // Turns "0007-German/value.shl" into "0007_German_value_shl", as
                             // GoogleTest accepts letters, digits and underscores in a case name.
                             std::string name = param.param;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Several files that cannot be read (each a folder in a file's place), though all of a side are
// read at once: the run names the first of them as it reads them, the source before the target,
// "Default.shl" before the languages; nothing is written.
struct UnreadableCase {
    const char* name;
    // In each case the file expected in the failure stands last in this list. They are broken in
    // list order, so a run that named files in the order of damage would fail the test.
    std::vector<std::string> unreadable;  // under the projects' folder
    const char* named;
};

class SeveralUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(SeveralUnreadable, TheFirstInOrderIsNamed)
{
    Projects projects;
    const fs::path root = fs::path(projects.Path("trio")).parent_path();
    for (const std::string& file : GetParam().unreadable) {
        const fs::path path = root / file;
        // A folder in the file's place cannot be read as a file even by root, whom missing read
        // permission would not stop.
        fs::remove(path);
        fs::create_directory(path);
    }
    const auto before = Files(projects.Tables("duo"));
    const TransferResult result = RunTransfer(projects.Request("trio", "duo", OverwriteMode::Overwrite), {});
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, TransferFailure::Read);
    EXPECT_EQ(fs::path(result.failedFile.str()), root / GetParam().named);
    EXPECT_EQ(Files(projects.Tables("duo")), before);
}

// TargetAndSource shows that the side comes before the kind of file: the source's English text is
// named ahead of the target's Default.shl. The cases with two texts expect 0007-German ahead of
// English, the order of the shared languages.
INSTANTIATE_TEST_SUITE_P(
    Files, SeveralUnreadable,
    ::testing::Values(
        UnreadableCase{"SourceDefaultAndText",
                       {"trio/String Tables/0009-English/value.shl", "trio/String Tables/Default.shl"},
                       "trio/String Tables/Default.shl"},
        UnreadableCase{"TwoSourceTexts",
                       {"trio/String Tables/0009-English/value.shl", "trio/String Tables/0007-German/value.shl"},
                       "trio/String Tables/0007-German/value.shl"},
        UnreadableCase{"TargetDefaultAndText",
                       {"duo/String Tables/0009-english/value.shl", "duo/String Tables/Default.shl"},
                       "duo/String Tables/Default.shl"},
        UnreadableCase{"TwoTargetTexts",
                       {"duo/String Tables/0009-english/value.shl", "duo/String Tables/0007-German/value.shl"},
                       "duo/String Tables/0007-German/value.shl"},
        UnreadableCase{"TargetAndSource",
                       {"duo/String Tables/Default.shl", "trio/String Tables/0009-English/value.shl"},
                       "trio/String Tables/0009-English/value.shl"}),
    CaseName{});

TEST(AcrossLanguagesNone, NoSharedLanguageDoesNothing)
{
    Projects projects;
    // After these three lines trio has English and French while duo has Italian and Dutch, so no
    // name matches even when case is ignored.
    fs::rename(projects.Tables("duo") / "0007-German", projects.Tables("duo") / "0010-Italian");
    fs::rename(projects.Tables("duo") / "0009-english", projects.Tables("duo") / "0011-Dutch");
    fs::remove_all(projects.Tables("trio") / "0007-German");
    const auto before = Files(projects.Tables("duo"));
    // Made after the renames, because the request's languages come from the folders found at this
    // point.
    TransferRequest request = projects.Request("trio", "duo", OverwriteMode::Overwrite);
    EXPECT_TRUE(request.languages.empty());
    const TransferResult result = RunTransfer(request, {});
    // Reported by a flag of its own and not as a failure, so a caller that checks `failed` alone
    // would take this run for a success. `entries` stays empty although identifiers were selected.
    EXPECT_TRUE(result.noSharedLanguage);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.entries.empty());
    EXPECT_EQ(Files(projects.Tables("duo")), before);
}

struct MatchCase {
    const char* name;
    std::vector<CString> source, target;
    std::vector<std::pair<CString, CString>> shared;
    std::vector<CString> onlySource, onlyTarget;
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class LanguageMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LanguageMatching, PairsAndReportsOneSided)
{
    const MatchCase& c = GetParam();
    const LanguageMatch match = MatchLanguages(c.source, c.target);
    std::vector<std::pair<CString, CString>> shared;
    for (const auto& pair : match.shared)
        shared.emplace_back(pair.source, pair.target);
    EXPECT_EQ(shared, c.shared);
    EXPECT_EQ(match.onlySource, c.onlySource);
    EXPECT_EQ(match.onlyTarget, c.onlyTarget);
}

// In ExactAndOneSided the target lists English before German, yet the pairs are expected in the
// source's order. ExactBeforeOtherCase puts the other spelling first, so taking the first match
// without regard to case would pair the wrong folder. In the ambiguous cases the lone name is
// reported as one-sided together with both candidates, so no folder drops out of the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageMatching,
    ::testing::Values(
        MatchCase{"ExactAndOneSided",
                  {"0007-German", "0009-English", "000C-French"},
                  {"0009-English", "0007-German", "0010-Italian"},
                  {{"0007-German", "0007-German"}, {"0009-English", "0009-English"}},
                  {"000C-French"},
                  {"0010-Italian"}},
        MatchCase{"OtherCase", {"0009-English"}, {"0009-ENGLISH"}, {{"0009-English", "0009-ENGLISH"}}, {}, {}},
        // The exact name wins; the folder left over in other case pairs with nothing.
        MatchCase{"ExactBeforeOtherCase",
                  {"0009-English"},
                  {"0009-ENGLISH", "0009-English"},
                  {{"0009-English", "0009-English"}},
                  {},
                  {"0009-ENGLISH"}},
        // Two folders equal to one name in other case: no guess on either side.
        MatchCase{"AmbiguousTarget",
                  {"0009-English"},
                  {"0009-ENGLISH", "0009-english"},
                  {},
                  {"0009-English"},
                  {"0009-ENGLISH", "0009-english"}},
        MatchCase{"AmbiguousSource",
                  {"0009-ENGLISH", "0009-english"},
                  {"0009-English"},
                  {},
                  {"0009-ENGLISH", "0009-english"},
                  {"0009-English"}},
        MatchCase{"NoneShared", {"0007-German"}, {"0009-English"}, {}, {"0007-German"}, {"0009-English"}}),
    CaseName{});

// A shared language whose source has no "value.shl": its empty texts would overwrite the
// target's, so the run fails naming the file before anything is asked or written.
TEST(AcrossLanguagesMissingSource, SharedLanguageWithoutSourceTextsIsRefused)
{
    Projects projects;
    // The folder 0007-German stays when the file goes, so the language still counts as shared and
    // is not passed over as one-sided.
    const fs::path missing = projects.Tables("trio") / "0007-German" / "value.shl";
    fs::remove(missing);
    const auto before = Files(projects.Tables("duo"));
    // Ready to say OverwriteAll, which would let the empty texts through, but the empty `asked`
    // below shows that the missing file is found before the first question.
    Asker asker{{OverwriteAnswer::OverwriteAll}, {}};
    const TransferResult result = RunTransfer(projects.Request("trio", "duo", OverwriteMode::Prompt), asker.Fn());
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, TransferFailure::Read);
    EXPECT_EQ(fs::path(result.failedFile.str()), missing);
    EXPECT_EQ(result.reason, "it does not exist");
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_EQ(Files(projects.Tables("duo")), before);
}

// An identifier the target lists past a gap in its entry numbers is in the target here too.
TEST(AcrossLanguagesGap, IdentifierPastAGapIsSkippedNotAppended)
{
    Projects projects;
    const fs::path duoDefault = projects.Tables("duo") / "Default.shl";
    std::string bytes = ReadBytes(duoDefault);
    // Both strings are 19 characters long. The numbers in use become 0, 1, 2 and 7.
    bytes.replace(bytes.find("Entry3=ids_diff_all"), 19, "Entry7=ids_diff_all");
    testing_support::WriteBytes(duoDefault, bytes);
    // The request now holds three target identifiers and nextEntry 3, with nothing in it about
    // IDS_DIFF_ALL. To skip it, the run has to look at the file's own entries beyond the caller's
    // list.
    TransferRequest request = projects.Request("trio", "duo", OverwriteMode::Skip);
    ASSERT_EQ(request.targetIdentifiers.size(), 3u);  // the list stops at the gap
    const TransferResult result = RunTransfer(request, {});
    ASSERT_FALSE(result.failed) << result.reason;
    for (size_t i = 0; i < result.entries.size(); ++i) {
        if (request.selectedIdentifiers[i].CompareNoCase("IDS_DIFF_ALL") == 0) {
            EXPECT_EQ(result.entries[i].action, EntryAction::Skipped);
        }
    }
    const std::vector<CString> listed = ListEntries(CString(duoDefault.string()));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), CString("IDS_DIFF_ALL")), 0);
    // The search heeds case, so the target's "Entry7=ids_diff_all" does not match; an entry
    // appended in the source's spelling would, whatever its number.
    EXPECT_EQ(ReadBytes(duoDefault).find("=IDS_DIFF_ALL"), std::string::npos);
}

// New entries take the first free numbers from nextEntry on, past every number in use however
// many there are in a row: here a next entry two behind the target's four entries, as a list
// loaded before another copy added two would leave it.
TEST(AcrossLanguagesNumbers, EveryNumberInUseFromTheNextEntryOnIsSkipped)
{
    Projects projects;
    TransferRequest request = projects.Request("trio", "duo", OverwriteMode::Skip);
    request.selectedIdentifiers = {"IDS_NEW"};
    // Entries 2 and 3 are in use, so the run has to pass over both: taking 2 blindly would clash
    // with IDS_DIFF_ONE, and stepping once would still hit ids_diff_all.
    request.nextEntry = 2;
    const TransferResult result = RunTransfer(request, {});
    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].entryNumber, 4);
    EXPECT_EQ(result.nextEntry, 5);
    EXPECT_EQ(ListEntries(CString((projects.Tables("duo") / "Default.shl").string())),
              (std::vector<CString>{"T_OWN", "IDS_SAME", "IDS_DIFF_ONE", "ids_diff_all", "IDS_NEW"}));
}

// The target's "Default.shl" changed by another program after the caller's list was read from
// it, to other bytes of the same size: the run sees the change and writes nothing.
TEST(AcrossLanguagesTargetChanged, ASameSizeChangeSinceTheListIsSeen)
{
    Projects projects;
    TransferRequest request = projects.Request("trio", "duo", OverwriteMode::Skip);
    const fs::path duoDefault = projects.Tables("duo") / "Default.shl";
    // Taken before the edit below, so it describes the file from which targetIdentifiers came.
    request.targetDefaultVersion = platform::fs::StampOf(duoDefault.string());
    const auto listedAt = fs::last_write_time(duoDefault);
    std::string bytes = ReadBytes(duoDefault);
    // Both comments have 17 characters, so the file's size stays the same.
    bytes.replace(bytes.find("Comment=Own entry"), 17, "Comment=Our entry");
    testing_support::WriteBytes(duoDefault, bytes);
    // Changed at a later time whatever the clock's grain, as a later edit is.
    fs::last_write_time(duoDefault, listedAt + std::chrono::seconds(2));
    // Makes sure the edit cannot be noticed by size, or the test would pass without proving
    // anything about the time.
    ASSERT_EQ(platform::fs::StampOf(duoDefault.string()).size, request.targetDefaultVersion->size);
    const auto before = Files(projects.Tables("duo"));

    const TransferResult result = RunTransfer(request, {});
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, TransferFailure::TargetChanged);
    EXPECT_EQ(fs::path(result.failedFile.str()), duoDefault);
    EXPECT_EQ(Files(projects.Tables("duo")), before);
}

// Each language carries characters between its own two files: a UTF-16 source language into an
// 8-bit target writes Windows-1252, the same characters compare equal, and one the target cannot
// hold fails the run naming that language's file.
TEST(AcrossLanguagesEncodings, EachLanguageCarriesCharacters)
{
    Projects projects;
    const fs::path source = projects.Tables("trio") / "0007-German" / "value.shl";
    const fs::path target = projects.Tables("duo") / "0007-German" / "value.shl";
    const auto utf16 = [](const std::string& text) {
        return profile::EncodeFile(profile::Encoding::Utf16Le, text, "");
    };
    // E2 82 AC is the euro sign and C3 BC C3 9F is "üß" in UTF-8, so IDS_SAME reads "Grüß".
    testing_support::WriteBytes(source, utf16(Join({"[Data]", "IDS_NEW=Neu \xE2\x82\xAC", "IDS_SAME=Gr\xC3\xBC\xC3\x9F",
                                                    "IDS_DIFF_ONE=Eins neu", "IDS_DIFF_ALL=Alle neu"})));
    // The same "Grüß" in Windows-1252, where ü is FC and ß is DF, one byte each.
    testing_support::WriteBytes(target, Join({"[Data]", "T_OWN=Eigen", "IDS_SAME=Gr\xFC\xDF", "IDS_DIFF_ONE=Eins alt",
                                              "ids_diff_all=Alle alt"}));
    Asker asker{{OverwriteAnswer::OverwriteAll}, {}};
    const TransferResult result = RunTransfer(projects.Request("trio", "duo", OverwriteMode::Prompt), asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    // The bytes of IDS_SAME differ between the two files but its characters do not. It comes ahead
    // of the identifiers that do differ, so the answer OverwriteAll cannot hide a question about
    // it.
    for (const std::string& question : asker.asked)
        EXPECT_EQ(question.find("IDS_SAME"), std::string::npos) << question;
    const std::string german = ReadBytes(target);
    // Windows-1252 has the euro sign as the single byte 80.
    EXPECT_NE(german.find("IDS_NEW=Neu \x80\r\n"), std::string::npos) << german;
    EXPECT_NE(german.find("IDS_SAME=Gr\xFC\xDF\r\n"), std::string::npos) << german;

    Projects again;
    const fs::path source2 = again.Tables("trio") / "0007-German" / "value.shl";
    // E6 97 A5 is the UTF-8 form of U+65E5, a character Windows-1252 lacks.
    testing_support::WriteBytes(source2, utf16(Join({"[Data]", "IDS_NEW=\xE6\x97\xA5"})));
    const auto before = Files(again.Tables("duo"));
    const TransferResult refused = RunTransfer(again.Request("trio", "duo", OverwriteMode::Overwrite), {});
    EXPECT_TRUE(refused.failed);
    // The source can be read; the trouble lies in putting the character into the target's
    // encoding, so it counts as Write and names the target's file.
    EXPECT_EQ(refused.failure, TransferFailure::Write);
    EXPECT_EQ(fs::path(refused.failedFile.str()), again.Tables("duo") / "0007-German" / "value.shl");
    EXPECT_EQ(
        refused.reason,
        "the text of \"IDS_NEW\" holds \"\xE6\x97\xA5\" (U+65E5), which this 8-bit file (Windows-1252) cannot hold");
    // Default.shl and the English file are left alone too, though the character was bound for the
    // German one, so no language gets ahead of another.
    EXPECT_EQ(Files(again.Tables("duo")), before);
}

}  // namespace
