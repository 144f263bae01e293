// The transfer core over small projects in temporary folders: the files' bytes afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/atomic_write.h"
#include "store/project_transaction.h"
#include "store/string_tables.h"
#include "tests/support/project_fixture.h"
#include "transfer/transfer.h"

using namespace store;

using namespace transfer;

namespace {

using namespace transfer_test;
namespace fs = std::filesystem;

// Everything a run asked, and the answers it got, in order.
struct Asker {
    // Answers are handed out by position, one per question. With none given, every question gets
    // Keep, which leaves the target's entry as it stands.
    explicit Asker(std::vector<OverwriteAnswer> given = {}) : answers(std::move(given)) {}
    std::vector<OverwriteAnswer> answers;
    std::vector<std::string> asked;  // "identifier|source|target"
    // Called inside the callback, after the question is recorded and before its answer goes back,
    // so a test can change a file on disk while the run is waiting.
    std::function<void()> whileAsking;

    // The returned function points at this Asker, so the Asker has to stay where it is until the
    // run is over. The tests then read `asked` from the same object.
    AskOverwrite Fn()
    {
        return [this](const OverwriteQuestion& q) {
            // Only the first differing text is recorded. at(0) throws when a question carries
            // none, so a question without a difference cannot go by unnoticed.
            asked.push_back(q.identifier.str() + "|" + q.differing.at(0).sourceText.str() + "|" +
                            q.differing.at(0).targetText.str());
            if (whileAsking)
                whileAsking();
            // The question has already been pushed, so question n takes answers[n - 1]. With one
            // answer, {Overwrite}, the first question sees size 1 <= 1 and gets index 0; a second
            // one sees 2 <= 1, which is false, and gets Keep.
            return asked.size() <= answers.size() ? answers[asked.size() - 1] : OverwriteAnswer::Keep;
        };
    }
};

// Every line gets its own CRLF, the last one too, so an empty string in the list becomes a blank
// line: {"[Data]", ""} gives "[Data]\r\n\r\n".
std::string Join(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// IDS_BARE has an empty comment here and no key at all in kSourceValue. It is the source entry
// without a text that MissingTargetTextAsksUnlessBothEmpty needs.
const std::string kSourceDefault = DefaultShl({{"IDS_NEW1", "first new"},
                                               {"IDS_NEW2", "second new"},
                                               {"IDS_SAME", "source comment"},
                                               {"IDS_DIFF1", "d1 source"},
                                               {"IDS_DIFF2", "d2 source"},
                                               {"IDS_DIFF3", "d3 source"},
                                               {"IDS_BARE", ""}});
// The tests spell these texts and comments out again in the bytes and questions they expect, so a
// change here has to be carried into them.
const std::string kSourceValue = ValueShl({{"IDS_NEW1", "New one"},
                                           {"IDS_NEW2", "New two"},
                                           {"IDS_SAME", "Same text"},
                                           {"IDS_DIFF1", "Source one"},
                                           {"IDS_DIFF2", "Source two"},
                                           {"IDS_DIFF3", "Source three"}});

// Gives T0 to T6 with comments c0 to c6, which take the entry numbers 0 to 6 and leave 7 as the
// first free one.
std::vector<std::pair<std::string, std::string>> SevenEntries()
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 7; ++i)
        entries.emplace_back("T" + std::to_string(i), "c" + std::to_string(i));
    return entries;
}

// Keeps the order of the entries, so the list passed as already listed agrees with Entry0, Entry1
// and so on in the file made from the same entries.
std::vector<CString> Identifiers(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<CString> ids;
    for (const auto& e : entries)
        ids.emplace_back(e.first);
    return ids;
}

// Names parameterised cases after their `name` field.
struct CaseName {
    // A template, so that one functor serves every suite here whatever its case type, as long as
    // that type has a `name`. GoogleTest builds test names from the result, so the names have to
    // be unique within a suite and hold only letters and digits.
    template <class Info>
    std::string operator()(const Info& param) const
    {
        return param.param.name;
    }
};

class TransferCore : public ::testing::Test {
protected:
    // Only the source is prepared here. Each test writes the target it needs, and a few write
    // another source over this one.
    void SetUp() override { ws.source.Write(kSourceDefault, kSourceValue); }
    // GoogleTest makes a new fixture object for each test and each parameter, so no case works on
    // the Workspace object of another.
    Workspace ws;
};

// New identifiers are appended in every mode, in selection order, numbered on from the load.
class AppendInEveryMode : public TransferCore, public ::testing::WithParamInterface<OverwriteMode> {};

// Neither selected name is listed in the target, so the mode has nothing to decide: the same bytes
// are expected for all three, and no question.
TEST_P(AppendInEveryMode, AppendsAfterSevenEntries)
{
    const auto entries = SevenEntries();
    // Only T0 has a text. T1 to T6 are listed without one, which must neither stop the run nor
    // earn them a key in "value.shl".
    ws.target.Write(DefaultShl(entries), ValueShl({{"T0", "zero"}}));
    // A table of another language beside the one the run writes. Its bytes are compared at the end
    // to show that it gains no key for the new identifiers.
    const fs::path german = ws.target.dir() / "String Tables" / "0007-German" / "value.shl";
    WriteBytes(german, "[Data]\r\nT0=null\r\n");

    Asker asker;
    const auto result = RunTransfer(ws.Request({"IDS_NEW1", "IDS_NEW2"}, GetParam(), Identifiers(entries)), asker.Fn());

    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_FALSE(result.quit);
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].action, EntryAction::Added);
    // Numbers 0 to 6 are held by T0 to T6, so the two additions get 7 and 8, and 9 is reported as
    // the next free number.
    EXPECT_EQ(result.entries[0].entryNumber, 7);
    EXPECT_EQ(result.entries[1].action, EntryAction::Added);
    EXPECT_EQ(result.entries[1].entryNumber, 8);
    EXPECT_EQ(result.nextEntry, 9);
    EXPECT_TRUE(asker.asked.empty());

    // The new keys belong right after Entry6, before the blank line that ends the list; placed
    // after that line or at the end of the file they would no longer stand with the other entries.
    std::string expectedDefault = Join({"[Data]", "Entry0=T0", "Entry1=T1", "Entry2=T2", "Entry3=T3", "Entry4=T4",
                                        "Entry5=T5", "Entry6=T6", "Entry7=IDS_NEW1", "Entry8=IDS_NEW2"});
    for (const auto& [id, comment] : entries)
        expectedDefault += "\r\n[" + id + "]\r\nComment=" + comment + "\r\n";
    // The existing sections are each preceded by a blank line, while the appended ones follow the
    // last line directly. The comparison is byte for byte, so a blank line added here would fail
    // it.
    expectedDefault += Join({"[IDS_NEW1]", "Comment=first new", "[IDS_NEW2]", "Comment=second new"});
    EXPECT_EQ(ws.target.DefaultBytes(), expectedDefault);
    EXPECT_EQ(ws.target.ValueBytes(), Join({"[Data]", "T0=zero", "IDS_NEW1=New one", "IDS_NEW2=New two"}));
    EXPECT_EQ(ReadBytes(german), "[Data]\r\nT0=null\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, AppendInEveryMode,
                         ::testing::Values(OverwriteMode::Skip, OverwriteMode::Overwrite, OverwriteMode::Prompt));

// Neither copy is listed in the target, so both count as added and take numbers of their own, 1
// and 2. The section and the text are held by name and are therefore written once.
TEST_F(TransferCore, IdentifierSelectedTwiceIsAppendedTwice)
{
    ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    // An empty ask function is enough, since Skip mode puts no question.
    const auto result = RunTransfer(ws.Request({"IDS_NEW1", "IDS_NEW1"}, OverwriteMode::Skip, {"T0"}), {});

    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].entryNumber, 1);
    EXPECT_EQ(result.entries[1].entryNumber, 2);
    EXPECT_EQ(result.nextEntry, 3);
    EXPECT_EQ(ws.target.DefaultBytes(), Join({"[Data]", "Entry0=T0", "Entry1=IDS_NEW1", "Entry2=IDS_NEW1", "", "[T0]",
                                              "Comment=c0", "[IDS_NEW1]", "Comment=first new"}));
    EXPECT_EQ(ws.target.ValueBytes(), Join({"[Data]", "T0=zero", "IDS_NEW1=New one"}));
}

// The second selection of a name, in other letter case, is judged as the first: listed, so skipped.
TEST_F(TransferCore, IdentifierSelectedAgainInOtherCaseSharesTheFirstOnesStep)
{
    // The target's spelling differs from both selected ones, so the two can only be skipped if
    // names are matched without regard to letter case. Taken as new, they would show up as Entry1
    // and Entry2.
    const std::string def = Join({"[Data]", "Entry0=ids_diff1", "", "[ids_diff1]", "Comment=old note"});
    const std::string val = Join({"[Data]", "ids_diff1 = Old one"});
    ws.target.Write(def, val);
    const auto result = RunTransfer(ws.Request({"IDS_DIFF1", "Ids_Diff1"}, OverwriteMode::Skip, {"ids_diff1"}), {});

    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].action, EntryAction::Skipped);
    EXPECT_EQ(result.entries[1].action, EntryAction::Skipped);
    // Nothing was added, so the next number is still the one after the single listed entry.
    EXPECT_EQ(result.nextEntry, 1);
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);
}

// A new entry never takes a number that a key beyond a gap already holds.
struct GapCase {
    const char* name;
    std::string dataLines;  // the target's Data section
    // The identifiers the request gives as already listed. It may be shorter than the list in the
    // file, and numbering starts from its length.
    std::vector<CString> listed;
    // The Data section after the run, in bytes, so it fixes where each new key stands as well as
    // its number.
    std::string expectedData;
    // The numbers expected for IDS_NEW1 and IDS_NEW2, in that order.
    int first, second;
};

// GoogleTest finds this overload through the argument's type and prints the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const GapCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberGap : public TransferCore, public ::testing::WithParamInterface<GapCase> {};

TEST_P(NumberGap, SkipsNumbersInUse)
{
    const GapCase& c = GetParam();
    // The target has no comment sections and no texts, so the sections the run appends follow
    // straight after the Data section, and the expected bytes are a plain concatenation.
    ws.target.Write(c.dataLines, "[Data]\r\n");
    const auto result = RunTransfer(ws.Request({"IDS_NEW1", "IDS_NEW2"}, OverwriteMode::Skip, c.listed), {});

    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].entryNumber, c.first);
    EXPECT_EQ(result.entries[1].entryNumber, c.second);
    // The next number follows the last one given, not the number of entries: MissingKey lists
    // three and adds two, yet reports 6 because 4 was passed over.
    EXPECT_EQ(result.nextEntry, c.second + 1);
    EXPECT_EQ(ws.target.DefaultBytes(),
              c.expectedData + Join({"[IDS_NEW1]", "Comment=first new", "[IDS_NEW2]", "Comment=second new"}));
}

// MissingKey starts at 3, which is free; 4 belongs to T4, so the second gets 5, and as new keys go
// to the end of the list, Entry3 stands after Entry4. EmptyKeyReused starts at 1: a key without a
// value counts as free and is filled where it stands, then 2 is held and 3 is next. StaleNextEntry
// starts at 0, finds 0 and 1 held and gives 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberGap,
    ::testing::Values(GapCase{"MissingKey",
                              Join({"[Data]", "Entry0=T0", "Entry1=T1", "Entry2=T2", "Entry4=T4"}),
                              {"T0", "T1", "T2"},
                              Join({"[Data]", "Entry0=T0", "Entry1=T1", "Entry2=T2", "Entry4=T4", "Entry3=IDS_NEW1",
                                    "Entry5=IDS_NEW2"}),
                              3,
                              5},
                      GapCase{"EmptyKeyReused",
                              Join({"[Data]", "Entry0=T0", "Entry1=", "Entry2=T2"}),
                              {"T0"},
                              Join({"[Data]", "Entry0=T0", "Entry1=IDS_NEW1", "Entry2=T2", "Entry3=IDS_NEW2"}),
                              1,
                              3},
                      GapCase{"StaleNextEntry",
                              Join({"[Data]", "Entry0=T0", "Entry1=T1"}),
                              {},
                              Join({"[Data]", "Entry0=T0", "Entry1=T1", "Entry2=IDS_NEW1", "Entry3=IDS_NEW2"}),
                              2,
                              3}),
    CaseName{});

// One listed identifier whose text and comment differ, listed by the target in other letter case:
// the target's spelling stays, its entry key is never rewritten.
struct ListedCase {
    const char* name;
    OverwriteMode mode;
    std::vector<OverwriteAnswer> answers;
    EntryAction action;
    // True when both the text and the comment are expected to come from the source, false when
    // both target files must keep every byte.
    bool rewritten;
    // How many questions the run may put, 0 or 1 for the one identifier selected.
    size_t asked;
};

const std::string kListedDefault = Join({"[Data]", "Entry0=ids_diff1", "", "[ids_diff1]", "Comment=old note"});
// The blanks around '=' are deliberate: a rewrite must replace only the text after them and leave
// "ids_diff1 = " as it was.
const std::string kListedValue = Join({"[Data]", "ids_diff1 = Old one"});

void PrintTo(const ListedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListedIdentifier : public TransferCore, public ::testing::WithParamInterface<ListedCase> {};

// One body serves all modes and answers. The case says which action is reported, and `rewritten`
// picks between the source's content and untouched files.
TEST_P(ListedIdentifier, FollowsModeAndAnswer)
{
    const ListedCase& c = GetParam();
    ws.target.Write(kListedDefault, kListedValue);
    Asker asker{c.answers};
    const auto result = RunTransfer(ws.Request({"IDS_DIFF1"}, c.mode, {"ids_diff1"}), asker.Fn());

    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].action, c.action);
    // A listed identifier uses up no number whatever is decided about it, so the next one stays 1
    // even when it is overwritten or the run is quit.
    EXPECT_EQ(result.nextEntry, 1);
    ASSERT_EQ(asker.asked.size(), c.asked);
    if (c.asked) {
        // The question carries the identifier as it was selected, IDS_DIFF1, not in the target's
        // spelling, ids_diff1.
        EXPECT_EQ(asker.asked[0], "IDS_DIFF1|Source one|Old one");
    }
    if (c.rewritten) {
        EXPECT_EQ(ws.target.DefaultBytes(),
                  Join({"[Data]", "Entry0=ids_diff1", "", "[ids_diff1]", "Comment=d1 source"}));
        EXPECT_EQ(ws.target.ValueBytes(), Join({"[Data]", "ids_diff1 = Source one"}));
    } else {
        EXPECT_EQ(ws.target.DefaultBytes(), kListedDefault);
        EXPECT_EQ(ws.target.ValueBytes(), kListedValue);
    }
}

// PromptQuit reports the entry as Kept, just as PromptKeep does; what else a quit means is tested
// in QuitWritesNothingAnsweredBefore. ModeOutOfRange casts a bare 3 to the mode type and expects
// the outcome of Skip: no question and nothing written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListedIdentifier,
    ::testing::Values(
        ListedCase{"Skip", OverwriteMode::Skip, {}, EntryAction::Skipped, false, 0},
        ListedCase{"Overwrite", OverwriteMode::Overwrite, {}, EntryAction::Overwritten, true, 0},
        ListedCase{
            "PromptOverwrite", OverwriteMode::Prompt, {OverwriteAnswer::Overwrite}, EntryAction::Overwritten, true, 1},
        ListedCase{"PromptKeep", OverwriteMode::Prompt, {OverwriteAnswer::Keep}, EntryAction::Kept, false, 1},
        ListedCase{"PromptQuit", OverwriteMode::Prompt, {OverwriteAnswer::Quit}, EntryAction::Kept, false, 1},
        ListedCase{"ModeOutOfRange", static_cast<OverwriteMode>(3), {}, EntryAction::Skipped, false, 0}),
    CaseName{});

// With nothing to call, a question counts as answered with Keep. The run must neither fail nor
// fall back to overwriting.
TEST_F(TransferCore, EmptyAskFunctionKeeps)
{
    ws.target.Write(kListedDefault, kListedValue);
    const auto result = RunTransfer(ws.Request({"IDS_DIFF1"}, OverwriteMode::Prompt, {"ids_diff1"}), AskOverwrite{});
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(result.entries.at(0).action, EntryAction::Kept);
    EXPECT_EQ(ws.target.DefaultBytes(), kListedDefault);
    EXPECT_EQ(ws.target.ValueBytes(), kListedValue);
}

// Equal texts: Overwrite still rewrites (here a quoted text and the comment), Prompt leaves all.
TEST_F(TransferCore, EqualTextsOverwriteRewritesPromptLeaves)
{
    const std::string def = Join({"[Data]", "Entry0=IDS_SAME", "", "[IDS_SAME]", "Comment=target comment"});
    // The quotes are not part of the value, so this text equals the source's Same text although
    // the bytes in the file differ.
    const std::string val = Join({"[Data]", "IDS_SAME=\"Same text\""});

    ws.target.Write(def, val);
    Asker asker;
    auto result = RunTransfer(ws.Request({"IDS_SAME"}, OverwriteMode::Prompt, {"IDS_SAME"}), asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    // The comments differ, yet the entry is Unchanged and nothing is asked: whether to ask depends
    // on the texts alone.
    EXPECT_EQ(result.entries.at(0).action, EntryAction::Unchanged);
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);

    // The second run can use the same target without writing it again, because the checks above
    // have shown that the first one left both files alone.
    result = RunTransfer(ws.Request({"IDS_SAME"}, OverwriteMode::Overwrite, {"IDS_SAME"}), asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(result.entries.at(0).action, EntryAction::Overwritten);
    EXPECT_EQ(ws.target.DefaultBytes(),
              Join({"[Data]", "Entry0=IDS_SAME", "", "[IDS_SAME]", "Comment=source comment"}));
    // The text is written as the source has it, so the quotes disappear even though the value
    // stays the same.
    EXPECT_EQ(ws.target.ValueBytes(), Join({"[Data]", "IDS_SAME=Same text"}));
}

// Texts are compared byte for byte: a difference in letter case alone is a difference to ask about.
TEST_F(TransferCore, TextsDifferingOnlyInCaseAreAsked)
{
    // Source and target share the name and the comment, so the letter case of the text is the only
    // thing that can raise the question. Names, unlike texts, are matched without regard to case.
    ws.source.Write(DefaultShl({{"IDS_CASE", "c"}}), ValueShl({{"IDS_CASE", "Hello World"}}));
    ws.target.Write(DefaultShl({{"IDS_CASE", "c"}}), ValueShl({{"IDS_CASE", "hello world"}}));
    Asker asker{{OverwriteAnswer::Overwrite}};
    const auto result = RunTransfer(ws.Request({"IDS_CASE"}, OverwriteMode::Prompt, {"IDS_CASE"}), asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(asker.asked, std::vector<std::string>{"IDS_CASE|Hello World|hello world"});
    EXPECT_EQ(result.entries.at(0).action, EntryAction::Overwritten);
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl({{"IDS_CASE", "Hello World"}}));
}

// A target that repeats the identifier's section and its key: the first of each is the one read,
// asked about and rewritten; the later ones keep their bytes.
TEST_F(TransferCore, DuplicatesInTheTargetFirstOneRewritten)
{
    // The second section and the second key differ from the first only in letter case, so both
    // match IDS_DIFF1 and only their order tells which one is meant.
    const std::string def =
        Join({"[Data]", "Entry0=IDS_DIFF1", "", "[IDS_DIFF1]", "Comment=first", "[ids_diff1]", "Comment=second"});
    const std::string val = Join({"[Data]", "IDS_DIFF1=Old one", "ids_diff1=Old two"});
    for (const OverwriteMode mode : {OverwriteMode::Overwrite, OverwriteMode::Prompt}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Written anew in each round, because the round before has rewritten the first section and
        // the first key.
        ws.target.Write(def, val);
        Asker asker{{OverwriteAnswer::Overwrite}};
        const auto result = RunTransfer(ws.Request({"IDS_DIFF1"}, mode, {"IDS_DIFF1"}), asker.Fn());
        ASSERT_FALSE(result.failed) << result.reason;
        EXPECT_EQ(result.entries.at(0).action, EntryAction::Overwritten);
        // targetText() is the text found before the write. "Old two" here would mean that the
        // later key had been read.
        EXPECT_EQ(result.entries.at(0).targetText(), CString("Old one"));
        EXPECT_EQ(ws.target.DefaultBytes(), Join({"[Data]", "Entry0=IDS_DIFF1", "", "[IDS_DIFF1]", "Comment=d1 source",
                                                  "[ids_diff1]", "Comment=second"}));
        EXPECT_EQ(ws.target.ValueBytes(), Join({"[Data]", "IDS_DIFF1=Source one", "ids_diff1=Old two"}));
    }
}

// A listed identifier without a text in the target: asked when the source has one, else equal.
TEST_F(TransferCore, MissingTargetTextAsksUnlessBothEmpty)
{
    // Both names are listed, but the target holds no text for either. IDS_NEW1 has the source text
    // New one and is asked about with an empty target side; IDS_BARE has no text in the source
    // either, so the two sides are equal.
    const std::string def = Join({"[Data]", "Entry0=IDS_NEW1", "Entry1=IDS_BARE"});
    ws.target.Write(def, "[Data]\r\n");
    Asker asker{{OverwriteAnswer::Keep}};
    const auto result =
        RunTransfer(ws.Request({"IDS_NEW1", "IDS_BARE"}, OverwriteMode::Prompt, {"IDS_NEW1", "IDS_BARE"}), asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(asker.asked, std::vector<std::string>{"IDS_NEW1|New one|"});
    EXPECT_EQ(result.entries.at(1).action, EntryAction::Unchanged);
    EXPECT_EQ(ws.target.DefaultBytes(), def);
}

// Several differing identifiers: one question each, in selection order; each answer for its own.
struct AnswersCase {
    const char* name;
    // May hold fewer answers than there are differing identifiers: an answer for all ends the
    // asking.
    std::vector<OverwriteAnswer> answers;
    std::vector<bool> overwritten;  // IDS_DIFF1..3
    // The number of questions put. As they come in selection order, the ones put are the first
    // `asked` of the three.
    size_t asked;
};

void PrintTo(const AnswersCase& c, std::ostream* os)
{
    *os << c.name;
}

class SeveralQuestions : public TransferCore, public ::testing::WithParamInterface<AnswersCase> {};

TEST_P(SeveralQuestions, AnswersApplyAsGiven)
{
    const AnswersCase& c = GetParam();
    const std::string def = DefaultShl({{"IDS_DIFF1", "t1"}, {"IDS_DIFF2", "t2"}, {"IDS_DIFF3", "t3"}});
    ws.target.Write(def, ValueShl({{"IDS_DIFF1", "Old one"}, {"IDS_DIFF2", "Old two"}, {"IDS_DIFF3", "Old three"}}));
    Asker asker{c.answers};
    const auto result = RunTransfer(ws.Request({"IDS_DIFF1", "IDS_DIFF2", "IDS_DIFF3"}, OverwriteMode::Prompt,
                                               {"IDS_DIFF1", "IDS_DIFF2", "IDS_DIFF3"}),
                                    asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;

    const std::vector<std::string> allQuestions = {"IDS_DIFF1|Source one|Old one", "IDS_DIFF2|Source two|Old two",
                                                   "IDS_DIFF3|Source three|Old three"};
    // Cuts the full list down to the expected questions: with `asked` at 2, only those for
    // IDS_DIFF1 and IDS_DIFF2 remain. A case must not give more than 3, or the range would run
    // past the list.
    EXPECT_EQ(asker.asked, std::vector<std::string>(allQuestions.begin(), allQuestions.begin() + c.asked));

    const char* source[] = {"Source one", "Source two", "Source three"};
    const char* old[] = {"Old one", "Old two", "Old three"};
    const char* sourceComment[] = {"d1 source", "d2 source", "d3 source"};
    std::vector<std::pair<std::string, std::string>> texts, comments;
    for (size_t i = 0; i < 3; ++i) {
        // The index counts from 0 and the identifiers from 1, so i = 0 stands for IDS_DIFF1 and
        // for the target comment t1.
        const std::string id = "IDS_DIFF" + std::to_string(i + 1);
        texts.emplace_back(id, c.overwritten[i] ? source[i] : old[i]);
        // The comment goes with the text: an overwritten entry takes both from the source, a kept
        // one keeps both.
        comments.emplace_back(id, c.overwritten[i] ? sourceComment[i] : "t" + std::to_string(i + 1));
        EXPECT_EQ(result.entries.at(i).action, c.overwritten[i] ? EntryAction::Overwritten : EntryAction::Kept);
    }
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl(texts));
    EXPECT_EQ(ws.target.DefaultBytes(), DefaultShl(comments));
}

// In OverwriteAll the first answer keeps IDS_DIFF1, and the second covers IDS_DIFF2 and IDS_DIFF3
// without going back to the first, so two questions are enough for three identifiers. KeepAll is
// the mirror image: the entry already answered with Overwrite is still written.
INSTANTIATE_TEST_SUITE_P(
    Cases, SeveralQuestions,
    ::testing::Values(
        AnswersCase{"EachOwn",
                    {OverwriteAnswer::Overwrite, OverwriteAnswer::Keep, OverwriteAnswer::Overwrite},
                    {true, false, true},
                    3},
        AnswersCase{"OverwriteAll", {OverwriteAnswer::Keep, OverwriteAnswer::OverwriteAll}, {false, true, true}, 2},
        AnswersCase{"KeepAll", {OverwriteAnswer::Overwrite, OverwriteAnswer::KeepAll}, {true, false, false}, 2}),
    CaseName{});

TEST_F(TransferCore, QuitWritesNothingAnsweredBefore)
{
    const std::string def = DefaultShl({{"IDS_DIFF1", "t1"}, {"IDS_DIFF2", "t2"}});
    const std::string val = ValueShl({{"IDS_DIFF1", "Old one"}, {"IDS_DIFF2", "Old two"}});
    ws.target.Write(def, val);
    Asker asker{{OverwriteAnswer::Overwrite, OverwriteAnswer::Quit}};
    // The new names stand on both sides of the differing ones, so at the quit one addition and one
    // overwrite are already decided, while IDS_NEW2 has not been reached.
    const auto result = RunTransfer(ws.Request({"IDS_NEW1", "IDS_DIFF1", "IDS_DIFF2", "IDS_NEW2"},
                                               OverwriteMode::Prompt, {"IDS_DIFF1", "IDS_DIFF2"}),
                                    asker.Fn());
    EXPECT_TRUE(result.quit);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(asker.asked.size(), 2u);
    // The outcomes are the selection's prefix up to the quit, the last one the question quit at.
    ASSERT_EQ(result.entries.size(), 3u);
    // The outcomes tell what was decided, not what was written: this entry was answered with
    // Overwrite, yet the file comparison below expects its old text.
    EXPECT_EQ(result.entries[1].action, EntryAction::Overwritten);
    EXPECT_EQ(result.entries[2].action, EntryAction::Kept);
    EXPECT_EQ(result.entries[2].targetText(), CString("Old two"));
    // IDS_NEW1 would have taken number 2. As nothing was written, that number is still free and is
    // reported as the next one.
    EXPECT_EQ(result.nextEntry, 2);
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);
}

// Texts are carried whole, and compared whole.
TEST_F(TransferCore, LongTextsAreComparedAndCopiedWhole)
{
    // The two texts agree in their first 5000 bytes and differ only after them. A comparison that
    // stopped earlier would find them equal and ask nothing, and a copy that stopped earlier would
    // lose the end.
    const std::string head(5000, 'a');
    ws.source.Write(DefaultShl({{"IDS_LONG", "c"}}), ValueShl({{"IDS_LONG", head + "source"}}));
    ws.target.Write(DefaultShl({{"IDS_LONG", "c"}}), ValueShl({{"IDS_LONG", head + "target"}}));
    Asker asker{{OverwriteAnswer::Overwrite}};
    const auto result = RunTransfer(ws.Request({"IDS_LONG"}, OverwriteMode::Prompt, {"IDS_LONG"}), asker.Fn());
    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(asker.asked.size(), 1u);
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl({{"IDS_LONG", head + "source"}}));
}

TEST_F(TransferCore, PlanDecidesWithoutAskingOrWriting)
{
    const std::string def = DefaultShl({{"IDS_DIFF1", "t1"}, {"IDS_SAME", "t"}});
    const std::string val = ValueShl({{"IDS_DIFF1", "Old one"}, {"IDS_SAME", "Same text"}});
    ws.target.Write(def, val);
    // Prompt mode with one differing text is the case in which a run would have to ask. The plan
    // takes no ask function and marks that entry Ask instead.
    const auto plan = PlanTransfer(ws.Request({"IDS_NEW1", "IDS_DIFF1", "IDS_SAME", "IDS_NEW2"}, OverwriteMode::Prompt,
                                              {"IDS_DIFF1", "IDS_SAME"}));
    ASSERT_FALSE(plan.failed) << plan.reason;
    ASSERT_EQ(plan.entries.size(), 4u);
    EXPECT_EQ(plan.entries[0].action, EntryAction::Added);
    // Two entries are listed, so the additions are planned as 2 and 3; the Ask and Unchanged
    // entries between them take no number.
    EXPECT_EQ(plan.entries[0].entryNumber, 2);
    EXPECT_EQ(plan.entries[1].action, EntryAction::Ask);
    EXPECT_EQ(plan.entries[1].sourceText(), CString("Source one"));
    EXPECT_EQ(plan.entries[1].targetText(), CString("Old one"));
    EXPECT_EQ(plan.entries[2].action, EntryAction::Unchanged);
    EXPECT_EQ(plan.entries[3].entryNumber, 3);
    // The plan counts its own additions, so it says 4 although the target still lists two entries.
    EXPECT_EQ(plan.nextEntry, 4);
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);
}

// A target whose comment sections after its entry list come to more than a mebibyte, so that
// they go to the file as one long run after the new entry's key: the key stands at the end of
// the list, its section after the others, every other byte as it was.
TEST_F(TransferCore, AppendsIntoATargetWhoseSectionsRunPastAMebibyte)
{
    // A section with a five-digit number takes 49 bytes, blank line and line ends included, so
    // 60000 of them come to nearly three million bytes, well past 1048576.
    constexpr int kEntries = 60000;
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<CString> listed;
    for (int i = 0; i < kEntries; ++i) {
        const std::string id = "IDS_T_" + std::to_string(i);
        entries.emplace_back(id, "comment of " + id);
        texts.emplace_back(id, "text of " + id);
        listed.emplace_back(id);
    }
    const std::string def = DefaultShl(entries);
    const std::string val = ValueShl(texts);
    // The offset of the blank line between the list and the first section, which is exactly where
    // the new key has to be inserted.
    const size_t sections = def.find("\r\n[IDS_T_0]");
    // Checks the test's own premise: with fewer or shorter sections it would still pass, but
    // without reaching the size it is meant for.
    ASSERT_GT(def.size() - sections, size_t{1} << 20);
    ws.target.Write(def, val);

    const auto result = RunTransfer(ws.Request({"IDS_NEW1"}, OverwriteMode::Skip, std::move(listed)), {});
    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].entryNumber, kEntries);
    const std::string written = ws.target.DefaultBytes();
    // Compared with == inside EXPECT_TRUE, so that a failure prints the short message with the
    // size and not megabytes of file content.
    EXPECT_TRUE(written == def.substr(0, sections) + "Entry60000=IDS_NEW1\r\n" + def.substr(sections) +
                               Join({"[IDS_NEW1]", "Comment=first new"}))
        << "the new entry's key is not at the end of the list: " << written.size() << " bytes";
    EXPECT_TRUE(ws.target.ValueBytes() == val + "IDS_NEW1=New one\r\n");
    // Reads the list back through the store as well: 60001 entries with the new one last show that
    // the inserted key is also found as an entry.
    const std::vector<CString> after = ListEntries(CString(ws.target.DefaultPath().string()));
    ASSERT_EQ(after.size(), static_cast<size_t>(kEntries + 1));
    EXPECT_EQ(after.back(), "IDS_NEW1");
}

// Every failure leaves both target files as they were and says which file and why.
enum class Break {
    DropLanguageFolder,
    // Nothing on disk is disturbed in this case; the selected name itself is one that the file
    // cannot hold.
    KeyRefused,
    ReadOnlyDefault,
    ReadOnlyValue,
    DiskFullAtFirstWrite,
    DiskFullAtSecondWrite,
    DiskFullAtSecondWriteNoValueFile,  // the "value.shl" the run created goes again
    DefaultRenameFailsNoValueFile,     // the "value.shl" the run created and renamed into place goes
    DefaultChangedWhileAsking,
    ValueChangedWhileAsking,
    DefaultChangedWhileWritten,  // while its new content is written
    ValueChangedWhileWritten,
    DefaultChangedBeforeItsRename,  // after every earlier look at it, just before it is replaced
    ValueChangedBeforeItsRename,
    SourceUnreadable,
};

struct FailureCase {
    const char* name;
    Break how;
    std::vector<CString> selected;  // before the one listed identifier, IDS_DIFF1, asked about
    // The bare file name. The test compares it with the last part of the path the run reports.
    const char* failedFile;
    TransferFailure failure;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Makes the n-th file write of the run (1-based) fail as a full disk does.
class DiskFullAt {
public:
    explicit DiskFullAt(std::vector<int> writes) : m_writes(std::move(writes))
    {
        // The hook is called for each step of writing a file: returning 0 lets the step go on, an
        // errno value makes it fail with that error. It captures `this`, so the object must not
        // move while the hook is set, which is why copying is deleted.
        platform::fs::SetWriteFault([this](platform::fs::WriteStep step) {
            if (step != platform::fs::WriteStep::Write)
                return 0;
            // Counted before the lookup, so that the first write is number 1. With {2} the first
            // write finds no match and passes, and the second gets ENOSPC.
            ++m_count;
            return std::find(m_writes.begin(), m_writes.end(), m_count) != m_writes.end() ? ENOSPC : 0;
        });
    }
    // Takes the hook out again, or the next file write would call into an object that is gone.
    ~DiskFullAt() { platform::fs::SetWriteFault({}); }
    DiskFullAt(const DiskFullAt&) = delete;
    DiskFullAt& operator=(const DiskFullAt&) = delete;

private:
    std::vector<int> m_writes;
    int m_count = 0;
};

// Another program writes `bytes` into `file` at the n-th `step` of the run (1-based).
class ChangedAtStep {
public:
    ChangedAtStep(platform::fs::WriteStep at, int nth, fs::path file, std::string bytes)
    {
        // File and bytes are moved into the hook, which may run long after the constructor's
        // arguments are gone.
        platform::fs::SetWriteFault(
            [this, at, nth, file = std::move(file), bytes = std::move(bytes)](platform::fs::WriteStep step) {
                // The left side of && is tested first, so only steps of the watched kind are
                // counted, and the file is written once, at the n-th of them.
                if (step == at && ++m_count == nth)
                    WriteBytes(file, bytes);
                // The step itself goes on undisturbed, so the run gets no error from it and has to
                // notice the changed file by its own checks.
                return 0;
            });
    }
    ~ChangedAtStep() { platform::fs::SetWriteFault({}); }
    ChangedAtStep(const ChangedAtStep&) = delete;
    ChangedAtStep& operator=(const ChangedAtStep&) = delete;

private:
    int m_count = 0;
};

// The n-th rename of the run (1-based) fails as a failing device makes it.
class RenameFails {
public:
    explicit RenameFails(int nth)
    {
        platform::fs::SetWriteFault([this, nth](platform::fs::WriteStep step) {
            // Steps of other kinds stop at the first comparison and leave the count alone, so
            // `nth` refers to renames only.
            return step == platform::fs::WriteStep::Rename && ++m_count == nth ? EIO : 0;
        });
    }
    ~RenameFails() { platform::fs::SetWriteFault({}); }
    RenameFails(const RenameFails&) = delete;
    RenameFails& operator=(const RenameFails&) = delete;

private:
    int m_count = 0;
};

class Failure : public TransferCore, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, LeavesBothTargetFilesAsTheyWere)
{
    const FailureCase& c = GetParam();
    // What the two files must hold after the run. A case in which another program changes a file
    // sets its string to the outside content, because the run must not put the old bytes over that
    // change.
    std::string def = DefaultShl({{"IDS_DIFF1", "t1"}});
    std::string val = ValueShl({{"IDS_DIFF1", "Old one"}});
    ws.target.Write(def, val);
    const std::string outside = "[Data]\r\n; edited elsewhere\r\n";
    Asker asker{{OverwriteAnswer::Overwrite}};
    // A case fills at most one of these three, since each of them sets the same write hook. As
    // optionals they are built in place and can be taken down before the checks.
    std::optional<DiskFullAt> diskFull;
    std::optional<ChangedAtStep> changedByOther;
    std::optional<RenameFails> failedRename;
    using platform::fs::WriteStep;
    switch (c.how) {
    case Break::DropLanguageFolder:
        fs::remove_all(ws.target.ValuePath().parent_path());
        break;
    case Break::ReadOnlyDefault:
        fs::permissions(ws.target.DefaultPath(), fs::perms::owner_read);
        break;
    case Break::ReadOnlyValue:
        fs::permissions(ws.target.ValuePath(), fs::perms::owner_read);
        break;
    case Break::DiskFullAtFirstWrite:
        diskFull.emplace(std::vector<int>{1});
        break;
    case Break::DiskFullAtSecondWrite:
        diskFull.emplace(std::vector<int>{2});
        break;
    case Break::DiskFullAtSecondWriteNoValueFile:
        // Without the file the run has to create it, so undoing the run means removing it again,
        // not restoring old bytes.
        fs::remove(ws.target.ValuePath());
        diskFull.emplace(std::vector<int>{2});
        break;
    case Break::DefaultRenameFailsNoValueFile:
        fs::remove(ws.target.ValuePath());
        failedRename.emplace(3);  // the journal, "value.shl", then "Default.shl"
        break;
    case Break::DefaultChangedWhileAsking:
        def = outside;
        // Changes the file once the target has been read and its text put in the question, but
        // before anything is written.
        asker.whileAsking = [&] { WriteBytes(ws.target.DefaultPath(), outside); };
        break;
    case Break::ValueChangedWhileAsking:
        val = outside;
        asker.whileAsking = [&] { WriteBytes(ws.target.ValuePath(), outside); };
        break;
    // The closes: the new "value.shl", the new "Default.shl". The renames: the journal (the
    // commit point), "value.shl" into place, "Default.shl" into place.
    case Break::DefaultChangedWhileWritten:
        def = outside;
        // The second close belongs to the new "Default.shl", so the old one changes while its
        // replacement is complete but not yet in place.
        changedByOther.emplace(WriteStep::Close, 2, ws.target.DefaultPath(), outside);
        break;
    case Break::ValueChangedWhileWritten:
        val = outside;
        changedByOther.emplace(WriteStep::Close, 1, ws.target.ValuePath(), outside);
        break;
    case Break::DefaultChangedBeforeItsRename:
        def = outside;
        // The hook runs before its rename, so at the second one "value.shl" is about to be
        // replaced and "Default.shl" has its own still to come. The run therefore finds the change
        // after "value.shl" is in place and must also put that one back.
        changedByOther.emplace(WriteStep::Rename, 2, ws.target.DefaultPath(), outside);
        break;
    case Break::ValueChangedBeforeItsRename:
        val = outside;
        // The first rename is the journal's, the last step before the one that moves the new
        // "value.shl" into place.
        changedByOther.emplace(WriteStep::Rename, 1, ws.target.ValuePath(), outside);
        break;
    case Break::SourceUnreadable:
        fs::remove(ws.source.ValuePath());
        // A folder under the file's name exists but cannot be read as a file. This is the one case
        // that expects a Read failure instead of a Write one.
        fs::create_directory(ws.source.ValuePath());
        break;
    case Break::KeyRefused:
        break;
    }

    std::vector<CString> selected = c.selected;
    // Goes last, so the new names are already decided when the question comes. It also makes sure
    // that there is a question, without which `whileAsking` would not run.
    selected.emplace_back("IDS_DIFF1");
    const auto result = RunTransfer(ws.Request(selected, OverwriteMode::Prompt, {"IDS_DIFF1"}), asker.Fn());
    // The hooks are taken out before the checks, so nothing that follows is counted or made to
    // fail.
    diskFull.reset();
    changedByOther.reset();
    failedRename.reset();

    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_FALSE(result.reason.empty());
    // The reason must not repeat the path, which is already given in failedFile.
    EXPECT_EQ(result.reason.find(result.failedFile.str()), std::string::npos) << result.reason;
    EXPECT_EQ(fs::path(result.failedFile.str()).filename(), c.failedFile) << result.failedFile.str();
    // One entry was listed, and the additions did not take effect, so the next number is still 1.
    EXPECT_EQ(result.nextEntry, 1);
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    if (c.how == Break::DropLanguageFolder) {
        // The run must not create the missing language folder, not even for a moment and then
        // leave it behind empty.
        EXPECT_FALSE(fs::exists(ws.target.ValuePath().parent_path()));
    } else if (c.how == Break::DiskFullAtSecondWriteNoValueFile || c.how == Break::DefaultRenameFailsNoValueFile) {
        EXPECT_FALSE(fs::exists(ws.target.ValuePath()));
    } else {
        EXPECT_EQ(ws.target.ValueBytes(), val);
    }
    // Counts what lies beside "Default.shl": that file and the language folder make 2, or 1 where
    // the folder was dropped. A journal or temporary file left there would raise the count.
    const auto leftovers =
        std::distance(fs::directory_iterator(ws.target.DefaultPath().parent_path()), fs::directory_iterator());
    EXPECT_EQ(leftovers, c.how == Break::DropLanguageFolder ? 1 : 2) << "a temporary file was left behind";
}

// The refused names fail for different reasons: "IDS=X" holds the sign that ends a key, "[IDS_X"
// begins like a section line, and " IDS_X" is turned down as a section name, hence "Default.shl".
// KeyWithEquals selects a good name first, to show that it is not written either.
INSTANTIATE_TEST_SUITE_P(
    Cases, Failure,
    ::testing::Values(
        FailureCase{
            "MissingLanguageFolder", Break::DropLanguageFolder, {"IDS_NEW1"}, "value.shl", TransferFailure::Write},
        FailureCase{"KeyWithEquals", Break::KeyRefused, {"IDS_NEW1", "IDS=X"}, "value.shl", TransferFailure::Write},
        FailureCase{"KeyWithBracket", Break::KeyRefused, {"[IDS_X"}, "value.shl", TransferFailure::Write},
        FailureCase{"SectionWithBlank", Break::KeyRefused, {" IDS_X"}, "Default.shl", TransferFailure::Write},
        FailureCase{"ReadOnlyDefault", Break::ReadOnlyDefault, {"IDS_NEW1"}, "Default.shl", TransferFailure::Write},
        FailureCase{"ReadOnlyValue", Break::ReadOnlyValue, {"IDS_NEW1"}, "value.shl", TransferFailure::Write},
        FailureCase{"DiskFullAtValue", Break::DiskFullAtFirstWrite, {"IDS_NEW1"}, "value.shl", TransferFailure::Write},
        FailureCase{
            "DiskFullAtDefault", Break::DiskFullAtSecondWrite, {"IDS_NEW1"}, "Default.shl", TransferFailure::Write},
        FailureCase{"DiskFullAtDefaultAfterNewValueFile",
                    Break::DiskFullAtSecondWriteNoValueFile,
                    {"IDS_NEW1"},
                    "Default.shl",
                    TransferFailure::Write},
        FailureCase{"DefaultRenameFailsAfterNewValueFile",
                    Break::DefaultRenameFailsNoValueFile,
                    {"IDS_NEW1"},
                    "Default.shl",
                    TransferFailure::Write},
        FailureCase{"DefaultChangedOnDisk",
                    Break::DefaultChangedWhileAsking,
                    {"IDS_NEW1"},
                    "Default.shl",
                    TransferFailure::Write},
        FailureCase{
            "ValueChangedOnDisk", Break::ValueChangedWhileAsking, {"IDS_NEW1"}, "value.shl", TransferFailure::Write},
        FailureCase{"DefaultChangedDuringItsWrite",
                    Break::DefaultChangedWhileWritten,
                    {"IDS_NEW1"},
                    "Default.shl",
                    TransferFailure::Write},
        FailureCase{"ValueChangedDuringItsWrite",
                    Break::ValueChangedWhileWritten,
                    {"IDS_NEW1"},
                    "value.shl",
                    TransferFailure::Write},
        FailureCase{"DefaultChangedJustBeforeItsRename",
                    Break::DefaultChangedBeforeItsRename,
                    {"IDS_NEW1"},
                    "Default.shl",
                    TransferFailure::Write},
        FailureCase{"ValueChangedJustBeforeItsRename",
                    Break::ValueChangedBeforeItsRename,
                    {"IDS_NEW1"},
                    "value.shl",
                    TransferFailure::Write},
        FailureCase{"SourceUnreadable", Break::SourceUnreadable, {"IDS_NEW1"}, "value.shl", TransferFailure::Read}),
    CaseName{});

// The one failure that cannot leave both files as they were: "Default.shl" fails after
// "value.shl" was rewritten, and putting "value.shl" back fails too. The run must say so.
// The second file's rename fails, and so does putting the first back: the one outcome that needs a
// person, reported as such; the journal left behind lets the next open finish putting it back.
TEST_F(TransferCore, FailedUndoIsReported)
{
    ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    int renames = 0;
    // The count goes up once per rename: the left side of || increments it and the right side only
    // compares the new value.
    platform::fs::SetWriteFault([&](platform::fs::WriteStep step) {
        // 1: the journal; 2: value.shl into place; 3: Default.shl (fails); 4: the journal turned
        // back; 5: value.shl put back (fails).
        return step == platform::fs::WriteStep::Rename && (++renames == 3 || renames == 5) ? EIO : 0;
    });
    const auto result = RunTransfer(ws.Request({"IDS_NEW1"}, OverwriteMode::Skip, {"T0"}), {});
    platform::fs::SetWriteFault({});
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, TransferFailure::WriteNotUndone);
    // failedFile names the file whose replacement failed, while the reason must also name
    // "value.shl", the one that could not be put back.
    EXPECT_EQ(fs::path(result.failedFile.str()).filename(), "Default.shl");
    EXPECT_NE(result.reason.find("value.shl"), std::string::npos) << result.reason;
    EXPECT_EQ(ws.target.DefaultBytes(), DefaultShl({{"T0", "c0"}}));

    // Opening the project finishes what the journal records: "value.shl", which could not be put
    // back during the run, has its old bytes again afterwards, and the journal is gone.
    ProjectLock reopened;
    // An assertion that stops the test, because the bytes below mean something only once the
    // project has opened as Ready.
    ASSERT_EQ(reopened.Open(TablesFolderOf(ws.target.DefaultPath().string()), platform::fs::LockMode::Shared),
              ProjectAccess::Ready);
    EXPECT_EQ(ws.target.DefaultBytes(), DefaultShl({{"T0", "c0"}}));
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl({{"T0", "zero"}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(ws.target.DefaultPath().parent_path()), fs::directory_iterator()),
              2);  // Default.shl and the language folder: no journal, no file of ours
}

// Putting "value.shl" back after "Default.shl" could not be replaced never overwrites, nor
// removes, what another program wrote into it after the run had rewritten (or created) it.
TEST_F(TransferCore, PuttingBackLeavesAnOutsideChange)
{
    const std::string outside = "[Data]\r\n; edited elsewhere\r\n";
    // The two rounds undo in different ways, by restoring the old bytes or by removing a created
    // file, and in both the outside content has to win.
    for (const bool valueFileExisted : {true, false}) {
        SCOPED_TRACE(valueFileExisted ? "value.shl rewritten" : "value.shl created");
        ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
        if (!valueFileExisted)
            fs::remove(ws.target.ValuePath());
        // The renames: the journal, "value.shl" into place, "Default.shl" into place: that one
        // fails, just after another program wrote "value.shl".
        int renames = 0;
        platform::fs::SetWriteFault([&](platform::fs::WriteStep step) {
            // Only renames are counted, and only the third fails. Later ones go through, so the
            // undo is not hindered by the hook, and leaving "value.shl" alone is the run's own
            // decision.
            if (step != platform::fs::WriteStep::Rename || ++renames != 3)
                return 0;
            WriteBytes(ws.target.ValuePath(), outside);
            // The outside bytes are already in the file when the failure is returned, so they are
            // there before the run starts to put anything back.
            return EIO;
        });
        const auto result = RunTransfer(ws.Request({"IDS_NEW1"}, OverwriteMode::Skip, {"T0"}), {});
        platform::fs::SetWriteFault({});

        EXPECT_TRUE(result.failed);
        EXPECT_EQ(fs::path(result.failedFile.str()).filename(), "Default.shl");
        EXPECT_EQ(ws.target.ValueBytes(), outside);
        // The third rename failed, so "Default.shl" was never replaced and keeps its bytes in both
        // rounds.
        EXPECT_EQ(ws.target.DefaultBytes(), DefaultShl({{"T0", "c0"}}));
    }
}

}  // namespace
