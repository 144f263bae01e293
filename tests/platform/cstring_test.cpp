// CString: formatting, comparisons with and without case, and the string table.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/cstring.h"
#include "platform/string_resources.h"

namespace {

TEST(CStringTest, FormatHasNoLengthLimit)
{
    CString s;
    const std::string longText(10000, 'y');
    s.Format("Entry%d %s", 42, longText.c_str());
    EXPECT_EQ(s.GetLength(), 8 + 10000);
    EXPECT_EQ(s.str().substr(0, 8), "Entry42 ");
}

TEST(CStringTest, Comparisons)
{
    EXPECT_EQ(CString("0009-English").CompareNoCase("0009-ENGLISH"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    EXPECT_GT(CString("b").Compare("B"), 0);
    EXPECT_LT(CString("ab").CompareNoCase("ABC"), 0);
    EXPECT_NE(CString("\xC9").CompareNoCase("\xE9"), 0);  // only ASCII letters fold
    EXPECT_TRUE(CString(std::string("a\0b", 3)) != CString("a"));
}

TEST(CStringTest, LoadStringFromTheTable)
{
    static constexpr std::array table{platform::StringResource{102, "Vellomar"},
                                      platform::StringResource{103, "other"}};
    platform::SetStringTable(table);
    CString s("unchanged");
    ASSERT_TRUE(s.LoadString(102));
    EXPECT_EQ(s, CString("Vellomar"));
    CString missing("kept");
    EXPECT_FALSE(missing.LoadString(65000));
    EXPECT_EQ(missing, CString("kept"));
    platform::SetStringTable({});
    EXPECT_FALSE(s.LoadString(102));
}

// Names compare a word at a time, the last word overlapping the one before it: a difference must
// count wherever it stands, and letter case nowhere, whatever the length.
TEST(CStringTest, EqualsNoCaseAtEveryPositionAndLength)
{
    const std::string base = "Ids_String_0123456789_Abcdefghijklmnopqrstuvwxyz@[";
    for (size_t size = 0; size <= base.size(); ++size) {
        const std::string name = base.substr(0, size);
        EXPECT_TRUE(EqualsNoCase(name, name));
        EXPECT_FALSE(EqualsNoCase(name, name + "x"));
        for (size_t at = 0; at < size; ++at) {
            std::string other = name;
            const char c = name[at];
            other[at] = static_cast<char>(c ^ 0x20);  // the other letter case, or another byte
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            EXPECT_EQ(EqualsNoCase(name, other), letter) << name << " at " << at;
            other[at] = c == '#' ? '$' : '#';
            EXPECT_FALSE(EqualsNoCase(name, other)) << name << " at " << at;
        }
    }
}

}  // namespace
