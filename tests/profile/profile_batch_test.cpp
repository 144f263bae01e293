// Several edits to one document: later reads see earlier writes, and one rewrite holds them all.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "profile/nocase_index.h"
#include "profile/profile.h"

namespace {

using profile::Document;

TEST(ProfileBatch, ReadsSeeEarlierWritesAndTheBytesHoldThemAll)
{
    Document doc = Document::FromBytes("[Data]\r\nEntry0=A\r\n\r\n[A]\r\nComment=first\r\n");
    ASSERT_TRUE(doc.Set("Data", "Entry1", "B"));
    ASSERT_TRUE(doc.Set("B", "Comment", "second"));
    ASSERT_TRUE(doc.Set("C", "Comment", "third"));
    ASSERT_TRUE(doc.Set("Data", "Entry2", "C"));
    ASSERT_TRUE(doc.Set("a", "comment", "changed"));
    ASSERT_TRUE(doc.Set("b", "COMMENT", "second again"));  // same key as before, other case

    EXPECT_EQ(doc.Get("DATA", "entry1"), "B");
    EXPECT_EQ(doc.Get("B", "Comment"), "second again");
    EXPECT_EQ(doc.Get("A", "Comment"), "changed");
    EXPECT_EQ(doc.ListedValues("Data", "Entry"), (std::vector<std::string>{"A", "B", "C"}));

    EXPECT_EQ(doc.ToBytes(), "[Data]\r\nEntry0=A\r\nEntry1=B\r\nEntry2=C\r\n\r\n[A]\r\nComment=changed\r\n"
                             "[B]\r\nComment=second again\r\n[C]\r\nComment=third\r\n");
}

// Edits that meet at one place of the file (a value replaced at the end of a section's last line
// and a key added after that line, or a section added after it) come out as one rewrite would
// make them one after the other, whatever order they were made in; applied the other way round
// they would split a line and corrupt the file.
struct MeetingEdits {
    const char* name;
    const char* file;
    std::vector<std::array<const char*, 3>> edits;  // section, key, value, in the order made
    const char* expected;
};

void PrintTo(const MeetingEdits& c, std::ostream* os)
{
    *os << c.name;
}

class EditsAtOnePlace : public ::testing::TestWithParam<MeetingEdits> {};

TEST_P(EditsAtOnePlace, ComeOutInFileOrder)
{
    const MeetingEdits& c = GetParam();
    Document doc = Document::FromBytes(c.file);
    for (const auto& [section, key, value] : c.edits)
        ASSERT_TRUE(doc.Set(section, key, value));
    EXPECT_EQ(doc.ToBytes(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditsAtOnePlace,
    ::testing::Values(
        MeetingEdits{
            "ValueThenNewKeyWithoutFinalBreak", "[S]\nA=", {{{"S", "A", "1"}}, {{"S", "B", "2"}}}, "[S]\nA=1\nB=2\n"},
        MeetingEdits{
            "NewKeyThenValueWithoutFinalBreak", "[S]\nA=", {{{"S", "B", "2"}}, {{"S", "A", "1"}}}, "[S]\nA=1\nB=2\n"},
        MeetingEdits{"KeyWithoutEqualsGetsItsValueBeforeTheNewKey",
                     "[S]\nA",
                     {{{"S", "B", "2"}}, {{"S", "A", "1"}}},
                     "[S]\nA=1\nB=2\n"},
        MeetingEdits{"NewSectionThenNewKeyAtTheEnd",
                     "[S]\nA=1",
                     {{{"U", "k", "v"}}, {{"S", "B", "2"}}},
                     "[S]\nA=1\nB=2\n[U]\nk=v\n"},
        MeetingEdits{"BeforeABlankLineAndTheNextSection",
                     "[S]\r\nA=\r\n\r\n[T]\r\n",
                     {{{"S", "B", "2"}}, {{"S", "A", "1"}}, {{"S", "C", "3"}}},
                     "[S]\r\nA=1\r\nB=2\r\nC=3\r\n\r\n[T]\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ProfileBatch, ManyEditsKeepEveryOtherKey)
{
    std::string file = "[Data]\n";
    for (int i = 0; i < 2000; ++i)
        file += "K" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    Document doc = Document::FromBytes(file);
    for (int i = 0; i < 2000; i += 3)
        ASSERT_TRUE(doc.Set("Data", "K" + std::to_string(i), "w" + std::to_string(i)));
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(doc.Set("Data", "New" + std::to_string(i), "n" + std::to_string(i)));

    const Document reread = Document::FromBytes(doc.ToBytes());
    for (int i = 0; i < 2000; ++i) {
        const std::string expected = (i % 3 == 0 ? "w" : "v") + std::to_string(i);
        ASSERT_EQ(reread.Get("Data", "K" + std::to_string(i)), expected) << i;
        ASSERT_EQ(doc.Get("Data", "K" + std::to_string(i)), expected) << i;
    }
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(reread.Get("Data", "new" + std::to_string(i)), "n" + std::to_string(i));
}

TEST(ProfileBatch, RepeatedReadsStillSeeTheFirstDuplicate)
{
    // The first read of a section scans; later ones go through an index built then.
    const Document doc = Document::FromBytes("[S]\nA=1\nb\na=2\nB=3\n[s]\nA=4\nC=5\n[T]\nA=6\n");
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(doc.Get("s", "a"), "1");
        EXPECT_EQ(doc.Get("S", "B"), std::nullopt);
        EXPECT_EQ(doc.Get("S", "C"), std::nullopt);
        EXPECT_EQ(doc.Get("T", "a"), "6");
        EXPECT_EQ(doc.Get("U", "A"), std::nullopt);
    }
}

TEST(ProfileBatch, CopiesAreIndependent)
{
    Document doc = Document::FromBytes("[S]\nA=1\n");
    ASSERT_TRUE(doc.Get("S", "A"));  // builds the lazy index before the copy
    Document copy = doc;
    ASSERT_TRUE(copy.Set("S", "A", "2"));
    EXPECT_EQ(doc.Get("S", "A"), "1");
    EXPECT_EQ(copy.Get("S", "A"), "2");
    EXPECT_FALSE(doc.Modified());
    EXPECT_TRUE(copy.Modified());
    EXPECT_EQ(copy.ToBytes(), "[S]\nA=2\n");
}

TEST(ProfileBatch, CopyOfEditsOutlivesTheOriginal)
{
    // A copy's pending keys, values and new sections are its own, not views into the original's.
    auto doc = std::make_unique<Document>(Document::FromBytes("[S]\nA=1\n"));
    ASSERT_TRUE(doc->Set("S", "A", std::string(40, 'v')));
    ASSERT_TRUE(doc->Set("S", "NewKeyLongerThanAnyShortString", "x"));
    ASSERT_TRUE(doc->Set("A New Section Longer Than Short", "K", "y"));
    const std::string expected = doc->ToBytes();
    Document copy = *doc;
    doc.reset();
    EXPECT_EQ(copy.ToBytes(), expected);
    ASSERT_TRUE(copy.Set("a new section longer than short", "L", "z"));
    EXPECT_EQ(copy.Get("A NEW SECTION LONGER THAN SHORT", "l"), "z");
    EXPECT_EQ(copy.ToBytes(), expected + "L=z\n");
}

struct NumberedCase {
    const char* name;
    std::string file;
    std::vector<std::string> expected;
};

class Numbered : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(Numbered, ListsUpToTheFirstEmpty)
{
    const NumberedCase& c = GetParam();
    const Document doc = Document::FromBytes(c.file);
    EXPECT_EQ(doc.ListedValues("Data", "Entry"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Numbered,
    ::testing::Values(
        NumberedCase{"FiveEntries",
                     "[Data]\nEntry0=a\nEntry1=b\nEntry2=c\nEntry3=d\nEntry4=e\nEntry6=g\n",
                     {"a", "b", "c", "d", "e"}},
        NumberedCase{"EmptyValueEnds", "[Data]\nEntry0=a\nEntry1=\nEntry2=c\n", {"a"}},
        NumberedCase{"EmptyQuotedValueEnds", "[Data]\nEntry0=a\nEntry1=\"\"\nEntry2=c\n", {"a"}},
        NumberedCase{"KeyWithoutEqualsEnds", "[Data]\nEntry0=a\nEntry1\nEntry1=b\n", {"a"}},
        NumberedCase{"AnyOrderAndCase", "[data]\nENTRY1=b\nentry0=a\n", {"a", "b"}},
        NumberedCase{"FirstDuplicateWins", "[Data]\nEntry0=a\nEntry0=z\nEntry1=b\n", {"a", "b"}},
        NumberedCase{"LeadingZerosAreOtherKeys", "[Data]\nEntry00=a\nEntry01=b\n", {}},
        NumberedCase{"OnlyFirstDataSection", "[Data]\nEntry0=a\n[Data]\nEntry1=b\n", {"a"}},
        NumberedCase{"NoDataSection", "[Other]\nEntry0=a\n", {}},
        NumberedCase{"HugeNumberIgnored", "[Data]\nEntry0=a\nEntry99999999999999999999=b\nEntry1=c\n", {"a", "c"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ProfileBatch, NumberedSeesWrites)
{
    Document doc = Document::FromBytes("[Data]\nEntry0=a\nEntry1\nEntry2=c\n");
    ASSERT_TRUE(doc.Set("Data", "Entry1", "b"));
    EXPECT_EQ(doc.ListedValues("Data", "Entry"), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_TRUE(doc.Set("Data", "Entry0", ""));
    EXPECT_TRUE(doc.ListedValues("Data", "Entry").empty());
    Document fresh;
    ASSERT_TRUE(fresh.Set("Data", "Entry0", "x"));
    EXPECT_EQ(fresh.ListedValues("Data", "Entry"), (std::vector<std::string>{"x"}));
}

TEST(ProfileBatch, KeyNamesListEveryKeyLine)
{
    const Document doc = Document::FromBytes("top=1\n[S]\nA=1\nB\n\n[T]\nA=2\n[S]\nA=3\n");
    using Names = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(doc.KeyNames(), (Names{{"", "top"}, {"S", "A"}, {"S", "B"}, {"T", "A"}, {"S", "A"}}));
}

// Every numbered key past gaps, by number: the first line of each number counts (a line without
// '=' hides later ones), other spellings of a number are other keys, pending edits are seen.
TEST(ProfileBatch, NumberedValuesSeePastGapsAndPendingEdits)
{
    using namespace std::string_literals;
    Document doc = Document::FromBytes("[Data]\nEntry9=Z\nEntry0=A\nEntry2\nEntry2=B\nentry5=C\n"
                                       "Entry05=D\nEntry3=\nEntry4=\0x\nEntry1=Y\n[Data]\nEntry7=W\n"s);
    const auto visited = [&doc] {
        std::vector<std::pair<size_t, std::string>> seen;
        doc.ForEachNumberedValue(
            "DATA", "Entry", [&seen](profile::EntryNumber n, std::string_view v) { seen.emplace_back(*n.Value(), v); });
        return seen;
    };
    using Seen = std::vector<std::pair<size_t, std::string>>;
    EXPECT_EQ(visited(), (Seen{{0, "A"}, {1, "Y"}, {5, "C"}, {9, "Z"}}));
    EXPECT_EQ(doc.ListedValues("Data", "Entry"), (std::vector<std::string>{"A", "Y"}));
    ASSERT_TRUE(doc.Set("Data", "Entry3", "E"));
    ASSERT_TRUE(doc.Set("data", "ENTRY2", "F"));
    ASSERT_TRUE(doc.Set("Data", "Entry12", "G"));
    EXPECT_EQ(visited(), (Seen{{0, "A"}, {1, "Y"}, {2, "F"}, {3, "E"}, {5, "C"}, {9, "Z"}, {12, "G"}}));
    EXPECT_TRUE(doc.HoldsValue("Data", "Entry4"));  // reads empty, holds bytes
    EXPECT_FALSE(doc.HoldsValue("Data", "Entry05x"));
}

// Numbers of any length are entries, ordered by value whatever their length; the listed values
// never reach one a size_t cannot hold.
TEST(ProfileBatch, NumberedValuesOfAnyLengthComeByValue)
{
    Document doc = Document::FromBytes("[Data]\nEntry100000000000000000000=D\nEntry18446744073709551615=C\n"
                                       "Entry0=A\nEntry99999999999999999999=E\nEntry9=B\n");
    std::vector<std::pair<std::string, std::string>> seen;
    doc.ForEachNumberedValue("Data", "Entry",
                             [&seen](profile::EntryNumber n, std::string_view v) { seen.emplace_back(n.digits(), v); });
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{{"0", "A"},
                                                                      {"9", "B"},
                                                                      {"18446744073709551615", "C"},
                                                                      {"99999999999999999999", "E"},
                                                                      {"100000000000000000000", "D"}}));
    EXPECT_EQ(doc.ListedValues("Data", "Entry"), (std::vector<std::string>{"A"}));
    EXPECT_EQ(profile::EntryNumber("18446744073709551615").Value(), std::optional<size_t>(18446744073709551615u));
    EXPECT_EQ(profile::EntryNumber("18446744073709551616").Value(), std::nullopt);
}

// The pass in file order hands on what the pass by number does, each number once where its first
// line stands: a repeated number, a line without '=' that hides later ones, numbers far past the
// lines read and past a size_t. With an edit of the section held, it hands them on by number.
// Either way it says how long the list is.
TEST(ProfileBatch, NumberedValuesInFileOrderAreThoseByNumber)
{
    Document doc = Document::FromBytes("[Data]\nEntry3=C\nEntry0=A\nEntry3=X\nEntry7\nEntry7=Y\n"
                                       "Entry18446744073709551615=M\nEntry100000000000000000000=N\n"
                                       "Entry18446744073709551615=X\nEntry100000000000000000000=X\nEntry5000000=F\n"
                                       "Entry1=B\nEntry5000000=X\n");
    using Seen = std::vector<std::pair<std::string, std::string>>;
    size_t listed = 0;
    const auto inFileOrder = [&doc, &listed] {
        Seen seen;
        listed = doc.ForEachNumberedValueInFileOrder(
            "data", "Entry", [&seen](profile::EntryNumber n, std::string_view v) { seen.emplace_back(n.digits(), v); });
        return seen;
    };
    EXPECT_EQ(inFileOrder(), (Seen{{"3", "C"},
                                   {"0", "A"},
                                   {"18446744073709551615", "M"},
                                   {"100000000000000000000", "N"},
                                   {"5000000", "F"},
                                   {"1", "B"}}));
    EXPECT_EQ(listed, 2u);
    ASSERT_TRUE(doc.Set("Data", "Entry3", "E"));
    ASSERT_TRUE(doc.Set("Data", "Entry2", "G"));
    EXPECT_EQ(inFileOrder(), (Seen{{"0", "A"},
                                   {"1", "B"},
                                   {"2", "G"},
                                   {"3", "E"},
                                   {"5000000", "F"},
                                   {"18446744073709551615", "M"},
                                   {"100000000000000000000", "N"}}));
    EXPECT_EQ(listed, 4u);
}

// The length of the list the pass in file order gives is that of the listed values: up to the
// first number that reads empty or has no line, its first line deciding, however the lines run.
TEST(ProfileBatch, NumberedValuesInFileOrderCountTheList)
{
    const std::pair<std::string_view, size_t> cases[] = {
        {"[Data]\nEntry0=A\nEntry1=B\nEntry2=C\n", 3},
        {"[Data]\nEntry2=C\nEntry1=B\nEntry0=A\n", 3},
        {"[Data]\nEntry1=B\nEntry3=D\nEntry0=A\n", 2},
        {"[Data]\nEntry0=A\nEntry1=\nEntry1=B\nEntry2=C\n", 1},
        {"[Data]\nEntry0=A\nEntry1\nEntry1=B\n", 1},
        {"[Data]\nEntry1=B\nEntry0=A\nEntry1=\nEntry2=C\n", 3},
        {"[Data]\nEntry00=A\nEntry0=A\n[Data]\nEntry1=B\n", 1},
        {"[Data]\nEntry1=B\nEntry18446744073709551615=Z\n", 0},
        {"[Other]\nEntry0=A\n", 0},
    };
    for (const auto& [text, expected] : cases) {
        const Document doc = Document::FromBytes(std::string(text));
        EXPECT_EQ(doc.ForEachNumberedValueInFileOrder("Data", "Entry", [](profile::EntryNumber, std::string_view) {}),
                  expected)
            << testing::PrintToString(std::string(text));
        EXPECT_EQ(doc.ListedValues("Data", "Entry").size(), expected) << testing::PrintToString(std::string(text));
    }
}

// The quick hash decides which names a pass may skip: a name in another letter case must never
// be told apart from the one asked for, and a name that differs in any byte (other than in its
// 0x20 bit) should be, wherever that byte stands.
// An index over the caller's list answers as an index holding its own names: the first of a
// name in any letter case kept, every name found through growing and through FindAll's batches.
TEST(ProfileBatch, AnIndexOverAListAnswersAsOneOfItsOwn)
{
    std::vector<std::string> spelled;
    for (int i = 0; i < 3000; ++i)
        spelled.push_back("IDS_NAME_" + std::to_string(i % 1000) + (i % 3 == 0 ? "" : "_x"));
    spelled.push_back("ids_name_7");  // the same as the eighth, in other letter case
    std::vector<std::string_view> list(spelled.begin(), spelled.end());
    profile::NoCaseIndex own;
    profile::NoCaseIndex over(&list);
    {
        profile::BatchedInserts batched(&over);
        for (size_t i = 0; i < list.size(); ++i) {
            own.Insert(list[i], i);
            if (i < list.size() / 2) {
                batched.Add(list[i], i);
                continue;
            }
            batched.Flush();  // the batch's last names go in before the ones inserted singly
            over.Insert(list[i], i);
        }
    }
    ASSERT_EQ(over.size(), own.size());
    EXPECT_LT(own.size(), list.size());
    std::vector<std::string> asked{"IDS_NAME_7", "Ids_Name_999_X", "IDS_NAME_1000", "", "IDS_NAME_"};
    for (const std::string& name : spelled)
        asked.push_back(name);
    std::vector<std::string_view> names(asked.begin(), asked.end());
    std::vector<const size_t*> found(names.size());
    over.FindAll(names.data(), names.size(), found.data());
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t* expected = own.Find(names[i]);
        const size_t* got = over.Find(names[i]);
        ASSERT_EQ(got != nullptr, expected != nullptr) << names[i];
        ASSERT_EQ(found[i] != nullptr, expected != nullptr) << names[i];
        if (expected) {
            EXPECT_EQ(*got, *expected) << names[i];
            EXPECT_EQ(*found[i], *expected) << names[i];
        }
    }
}

TEST(ProfileBatch, QuickHashKeepsLetterCaseTogetherAndEveryByteApart)
{
    const std::string base = "Ids_String_0123456789_Abcdefghijklmnopqrstuvwxyz";
    for (size_t size = 0; size <= base.size(); ++size) {
        const std::string name = base.substr(0, size);
        std::string upper = name;
        std::string lower = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::uint64_t hash = profile::NoCaseQuickHash(name);
        EXPECT_EQ(profile::NoCaseQuickHash(upper), hash) << name;
        EXPECT_EQ(profile::NoCaseQuickHash(lower), hash) << name;
        for (size_t at = 0; at < size; ++at) {
            std::string other = name;
            other[at] = other[at] == '#' ? '$' : '#';
            EXPECT_NE(profile::NoCaseQuickHash(other), hash) << name << " at " << at;
        }
        if (size > 0) {
            EXPECT_NE(profile::NoCaseQuickHash(name + '#'), hash) << name;
        }
    }
}

}  // namespace
