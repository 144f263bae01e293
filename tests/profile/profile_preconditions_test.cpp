// What the readers and WriteWith ask of their callers, checked in debug and sanitizer builds: a
// slip ends the program there instead of writing what no edit would (see platform/checked.h).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/checked.h"
#include "profile/in_order_reader.h"
#include "profile/nocase_index.h"
#include "profile/profile.h"

namespace {

using profile::AppendedLines;
using profile::Document;

// Breaks one promise at a time and expects the program to die with the message that names it. The
// in-order readers, the lines appended through WriteWith and the index over a list each get their
// own test. SetUp skips them all where the checks are off, since the statements would then run on
// and not die.
class Preconditions : public testing::Test {
protected:
    void SetUp() override
    {
        if (!platform::kChecked)
            GTEST_SKIP() << "preconditions are checked in debug and sanitizer builds only";
        // This style runs the test program afresh for each death statement instead of only forking
        // it, which is dependable when other threads exist.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// IDS_A and IDS_B are both keys of [Data] and sections of their own, so one text serves both kinds
// of reader.
const std::string kText = "[Data]\r\nIDS_A=a\r\nIDS_B=b\r\n[IDS_A]\r\nComment=one\r\n[IDS_B]\r\nComment=two\r\n";

TEST_F(Preconditions, AnInOrderReaderIsAskedANameOnce)
{
    EXPECT_DEATH(
        {
            profile::SectionsInOrder sections(kText, "Comment");
            sections.Read("IDS_A");
            sections.Read("ids_a");
        },
        "an in-order reader is asked a name once");
    EXPECT_DEATH(
        {
            profile::KeysInOrder keys(kText, "Data");
            keys.Read("IDS_B");
            keys.Read("IDS_B");
        },
        "an in-order reader is asked a name once");
}

// Each line WriteWith appends is one the caller promised new, once, and writable.
TEST_F(Preconditions, AppendedLinesAreNewOnceAndWritable)
{
    const Document doc = Document::FromBytes(kText);
    const auto write = [&doc](AppendedLines lines) { doc.WriteWith(lines, [](std::string_view) { return true; }); };
    const auto keys = [](std::vector<std::pair<std::string, std::string>> pairs) {
        // Captures the pairs by value, because the returned function is called after the parameter
        // is gone.
        return [pairs](const auto& key) {
            for (const auto& [name, value] : pairs)
                key(name, value);
        };
    };
    const auto sections = [](std::vector<std::string> names) {
        return [names](const auto& section) {
            for (const std::string& name : names)
                section(name, "Comment", "new");
        };
    };
    // [Data] already holds IDS_B, and names match without regard to case.
    EXPECT_DEATH(write({"Data", keys({{"ids_b", "x"}}), {}}), "an appended key is a new key of its section");
    EXPECT_DEATH(write({"Data", keys({{"IDS_C", "x"}, {"ids_c", "y"}}), {}}), "an appended key is given once");
    EXPECT_DEATH(write({"Data", keys({{"IDS_C=D", "x"}}), {}}), "an appended key can be written");
    EXPECT_DEATH(write({"", {}, sections({"Ids_A"})}), "an appended section is a new section");
    EXPECT_DEATH(write({"", {}, sections({"IDS_C", "IDS_C"})}), "an appended section is given once");
    // What the promises allow goes through.
    write({"Data", keys({{"IDS_C", "x"}}), sections({"IDS_C"})});
}

TEST_F(Preconditions, AnIndexOverAListIsGivenTheListsOwnNames)
{
    const std::vector<std::string_view> list{"IDS_A", "IDS_B"};
    const std::string copy = "IDS_B";
    // The text and the position are right, but the characters lie in another string: the index
    // wants the list's own view, not an equal one.
    EXPECT_DEATH(
        {
            profile::NoCaseIndex index(&list);
            index.Insert(copy, 1);
        },
        "a name of an index over a list is the list's own");
    // Here the name is the list's own, but it stands at 0, and a list of two has no position 2.
    EXPECT_DEATH(
        {
            profile::NoCaseIndex index(&list);
            index.Insert(list[0], 2);
        },
        "a name of an index over a list is the list's own");
}

}  // namespace
