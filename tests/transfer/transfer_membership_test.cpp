// What the target already holds, past gaps in its entry numbers, and which numbers a new entry
// may take; and a source side without its files, refused before anything is asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/project_fixture.h"
#include "transfer/selection_match.h"
#include "transfer/source_files.h"
#include "transfer/transfer.h"

using namespace transfer;

namespace {

using namespace transfer_test;
using namespace std::string_literals;
namespace fs = std::filesystem;

std::string Join(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

const std::string kSourceDefault = Join(
    {"[Data]", "Entry0=IDS_X", "Entry1=IDS_NEW", "[IDS_X]", "Comment=source x", "[IDS_NEW]", "Comment=source new"});
const std::string kSourceValue = Join({"[Data]", "IDS_X=Source text", "IDS_NEW=New text"});
const std::string kTargetTail = Join({"[IDS_X]", "Comment=target x"});
const std::string kTargetValue = Join({"[Data]", "IDS_X=Target text"});

// The target's Data section and how a run of IDS_X goes against it. The list the dialog shows
// (the store's, up to the first gap) is always {"IDS_A"}.
struct MembershipCase {
    const char* name;
    std::string data;  // the target's [Data] lines, before kTargetTail
    OverwriteMode mode;
    OverwriteAnswer answer;
    EntryAction action;
    int entryNumber;           // for Added
    std::string defaultAfter;  // the target's "Default.shl" afterwards
    std::string valueAfter;    // and its "value.shl"
    size_t asked;
};

void PrintTo(const MembershipCase& c, std::ostream* os)
{
    *os << c.name;
}

class PastTheGap : public ::testing::TestWithParam<MembershipCase> {
protected:
    void SetUp() override { ws.source.Write(kSourceDefault, kSourceValue); }
    Workspace ws;
};

TEST_P(PastTheGap, IsInTheTarget)
{
    const MembershipCase& c = GetParam();
    ws.target.Write(c.data + kTargetTail, kTargetValue);
    size_t asked = 0;
    const AskOverwrite ask = [&](const OverwriteQuestion& question) {
        ++asked;
        EXPECT_EQ(question.identifier, "IDS_X");
        EXPECT_EQ(question.differing.at(0).sourceText, "Source text");
        EXPECT_EQ(question.differing.at(0).targetText, "Target text");
        return c.answer;
    };
    const TransferResult result = RunTransfer(ws.Request({"IDS_X"}, c.mode, {"IDS_A"}), ask);

    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].action, c.action);
    EXPECT_EQ(result.entries[0].entryNumber, c.entryNumber);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ws.target.DefaultBytes(), c.defaultAfter);
    EXPECT_EQ(ws.target.ValueBytes(), c.valueAfter);
}

const std::string kGap = Join({"[Data]", "Entry0=IDS_A", "Entry2=IDS_X"});
const std::string kRewritten = Join({"[IDS_X]", "Comment=source x"});
const std::string kTextRewritten = Join({"[Data]", "IDS_X=Source text"});

INSTANTIATE_TEST_SUITE_P(
    Cases, PastTheGap,
    ::testing::Values(
        MembershipCase{"Skip", kGap, OverwriteMode::Skip, OverwriteAnswer::Keep, EntryAction::Skipped, -1,
                       kGap + kTargetTail, kTargetValue, 0},
        MembershipCase{"OverwriteInPlace", kGap, OverwriteMode::Overwrite, OverwriteAnswer::Keep,
                       EntryAction::Overwritten, -1, kGap + kRewritten, kTextRewritten, 0},
        MembershipCase{"PromptAsksAndKeeps", kGap, OverwriteMode::Prompt, OverwriteAnswer::Keep, EntryAction::Kept, -1,
                       kGap + kTargetTail, kTargetValue, 1},
        MembershipCase{"PromptAsksAndOverwrites", kGap, OverwriteMode::Prompt, OverwriteAnswer::Overwrite,
                       EntryAction::Overwritten, -1, kGap + kRewritten, kTextRewritten, 1},
        MembershipCase{"FarPastTheGapInOtherCase", Join({"[Data]", "Entry0=IDS_A", "entry4000000000=ids_x"}),
                       OverwriteMode::Skip, OverwriteAnswer::Keep, EntryAction::Skipped, -1,
                       Join({"[Data]", "Entry0=IDS_A", "entry4000000000=ids_x"}) + kTargetTail, kTargetValue, 0},
        // Not entry keys: a number with a leading zero, a second [Data] section, a value cut
        // off by NUL. The identifier is new, and the NUL entry's number stays taken.
        MembershipCase{"LeadingZeroIsNoEntry", Join({"[Data]", "Entry0=IDS_A", "Entry01=IDS_X"}), OverwriteMode::Skip,
                       OverwriteAnswer::Keep, EntryAction::Added, 1,
                       Join({"[Data]", "Entry0=IDS_A", "Entry01=IDS_X", "Entry1=IDS_X"}) + kRewritten, kTextRewritten,
                       0},
        MembershipCase{"SecondDataSectionIsUnread", Join({"[Data]", "Entry0=IDS_A", "[DATA]", "Entry2=IDS_X"}),
                       OverwriteMode::Skip, OverwriteAnswer::Keep, EntryAction::Added, 1,
                       Join({"[Data]", "Entry0=IDS_A", "Entry1=IDS_X", "[DATA]", "Entry2=IDS_X"}) + kRewritten,
                       kTextRewritten, 0},
        MembershipCase{"NulValueHoldsItsNumber", Join({"[Data]", "Entry0=IDS_A", "Entry1=\0IDS_X"s}),
                       OverwriteMode::Skip, OverwriteAnswer::Keep, EntryAction::Added, 2,
                       Join({"[Data]", "Entry0=IDS_A", "Entry1=\0IDS_X"s, "Entry2=IDS_X"}) + kRewritten, kTextRewritten,
                       0}),
    [](const auto& test) { return std::string(test.param.name); });

// Which entry numbers a new entry may take: only one whose key is absent or holds nothing.
struct FreeNumberCase {
    const char* name;
    std::string entry1;  // the line of number 1
    std::string entry1After;
    int number;  // the new entry's
};

class FreeNumber : public ::testing::TestWithParam<FreeNumberCase> {};

TEST_P(FreeNumber, OnlyWhenNothingIsThere)
{
    Workspace ws;
    ws.source.Write(kSourceDefault, kSourceValue);
    const FreeNumberCase& c = GetParam();
    ws.target.Write(Join({"[Data]", "Entry0=IDS_A", c.entry1}), "");
    const TransferResult result = RunTransfer(ws.Request({"IDS_NEW"}, OverwriteMode::Skip, {"IDS_A"}), {});
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(result.entries.at(0).entryNumber, c.number);
    const std::string added = c.number == 1 ? "" : "Entry2=IDS_NEW\r\n";
    EXPECT_EQ(ws.target.DefaultBytes(),
              Join({"[Data]", "Entry0=IDS_A", c.entry1After}) + added + Join({"[IDS_NEW]", "Comment=source new"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeNumber,
                         ::testing::Values(FreeNumberCase{"EmptyValue", "Entry1=", "Entry1=IDS_NEW", 1},
                                           FreeNumberCase{"OnlyBlanks", "Entry1= \t", "Entry1= \tIDS_NEW", 1},
                                           FreeNumberCase{"NoEquals", "Entry1", "Entry1=IDS_NEW", 1},
                                           FreeNumberCase{"NulFirst", "Entry1=\0old"s, "Entry1=\0old"s, 2},
                                           FreeNumberCase{"BlanksThenNul", "Entry1= \0old"s, "Entry1= \0old"s, 2},
                                           FreeNumberCase{"EmptyQuotes", "Entry1=\"\"", "Entry1=\"\"", 2}),
                         [](const auto& test) { return std::string(test.param.name); });

// A source language without its files: nothing is read, asked or written, and the file is named.
struct MissingSourceCase {
    const char* name;
    bool valueFile;  // which source file goes: "value.shl" or "Default.shl"
    bool danglingLink;
    std::string reason;
};

class MissingSource : public ::testing::TestWithParam<MissingSourceCase> {};

TEST_P(MissingSource, FailsBeforeAnythingIsAsked)
{
    const MissingSourceCase& c = GetParam();
    Workspace ws;
    ws.source.Write(kSourceDefault, kSourceValue);
    ws.target.Write(kGap + kTargetTail, kTargetValue);
    const fs::path gone = c.valueFile ? ws.source.ValuePath() : ws.source.DefaultPath();
    fs::remove(gone);
    if (c.danglingLink)
        fs::create_symlink("/nonexistent-share/value.shl", gone);
    const TransferRequest request = ws.Request({"IDS_X", "IDS_NEW"}, OverwriteMode::Overwrite, {"IDS_A"});

    const TransferResult check = CheckSourceFiles(request);
    EXPECT_TRUE(check.failed);
    EXPECT_EQ(check.failure, TransferFailure::Read);
    EXPECT_EQ(check.failedFile, gone.string());
    EXPECT_EQ(check.reason, c.reason);

    // The run itself refuses the same way, should the file go between the check and the run.
    size_t asked = 0;
    const TransferResult run = RunTransfer(request, [&](const OverwriteQuestion&) {
        ++asked;
        return OverwriteAnswer::OverwriteAll;
    });
    EXPECT_TRUE(run.failed);
    EXPECT_EQ(run.failure, TransferFailure::Read);
    EXPECT_EQ(run.failedFile, gone.string());
    EXPECT_EQ(run.reason, c.reason);
    EXPECT_EQ(asked, 0u);
    EXPECT_TRUE(PlanTransfer(request).failed);
    EXPECT_EQ(ws.target.DefaultBytes(), kGap + kTargetTail);
    EXPECT_EQ(ws.target.ValueBytes(), kTargetValue);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingSource,
    ::testing::Values(MissingSourceCase{"ValueFile", true, false, "it does not exist"},
                      MissingSourceCase{"DefaultFile", false, false, "it does not exist"},
                      MissingSourceCase{"DanglingLink", true, true,
                                        "it is a link to \"/nonexistent-share/value.shl\", which does not exist"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SourceFiles, PresentFilesPass)
{
    Workspace ws;
    ws.source.Write(kSourceDefault, kSourceValue);
    EXPECT_FALSE(CheckSourceFiles(ws.Request({"IDS_X"}, OverwriteMode::Skip, {})).failed);
}

// Which of a selection a list holds, and which repeat an earlier one, against a plain search:
// lists that agree place by place, that share a few names, and that differ in letter case only.
TEST(Membership, WhichListedAndRepeatsAgreeWithASearch)
{
    std::mt19937 random(20261222);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<CString> listed;
        for (int i = pick(40); i > 0; --i)
            listed.emplace_back("IDS_" + std::to_string(pick(60)));
        std::vector<CString> selected;
        const int agree = pick(3);  // 0: unrelated, 1: the list itself with changes, 2: the list
        const size_t size = agree == 0 ? static_cast<size_t>(pick(40)) : listed.size() + pick(3);
        for (size_t i = 0; i < size; ++i) {
            std::string name = i < listed.size() && agree != 0 && (agree == 2 || pick(4) != 0)
                                   ? listed[i].str()
                                   : "IDS_" + std::to_string(pick(60));
            if (pick(5) == 0)
                name = lower(name);
            selected.emplace_back(name);
        }
        std::vector<bool> expectedListed;
        std::vector<bool> expectedRepeated;
        for (size_t i = 0; i < selected.size(); ++i) {
            const std::string name = lower(selected[i].str());
            bool inList = false;
            for (const CString& l : listed)
                inList = inList || lower(l.str()) == name;
            bool before = false;
            for (size_t j = 0; j < i; ++j)
                before = before || lower(selected[j].str()) == name;
            expectedListed.push_back(inList);
            expectedRepeated.push_back(before);
        }
        EXPECT_EQ(WhichListed(selected, listed), expectedListed) << "round " << round;
        std::vector<bool> repeated;
        EXPECT_EQ(WhichListed(selected, listed, &repeated), expectedListed) << "round " << round;
        if (!listed.empty()) {
            EXPECT_EQ(repeated, expectedRepeated) << "round " << round;
        }
        EXPECT_EQ(RepeatedIdentifiers(selected), expectedRepeated) << "round " << round;
    }
}

}  // namespace
