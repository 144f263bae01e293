// How the non-ASCII bytes of a text divide between UTF-8 and other bytes, on which both the
// display's reading and the check's mixed-encoding finding rest; the cases sit on either side of
// the word-at-a-time skip over ASCII and at the end of the text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/display_text.h"

namespace platform {
namespace {

constexpr size_t npos = std::string_view::npos;

struct CensusCase {
    std::string text;
    size_t utf8;
    size_t other;
    size_t firstUtf8;
    size_t firstOther;
};

class Utf8CensusTest : public testing::TestWithParam<CensusCase> {};

TEST_P(Utf8CensusTest, CountsAndFindsTheFirstOfEach)
{
    const CensusCase& c = GetParam();
    const Utf8Census census = CountUtf8(c.text);
    EXPECT_EQ(census.utf8Characters, c.utf8);
    EXPECT_EQ(census.otherBytes, c.other);
    EXPECT_EQ(census.firstUtf8, c.firstUtf8);
    EXPECT_EQ(census.firstOther, c.firstOther);
    EXPECT_EQ(IsValidUtf8(c.text), c.other == 0);
}

// Word ends at offset 8: a byte just before, just after, and a sequence across it; then a sequence
// cut by the end of the text, overlong and surrogate forms, a value past U+10FFFF, and a stray
// continuation byte after a four-byte character.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8CensusTest,
    testing::Values(CensusCase{"plain ASCII, longer than one word", 0, 0, npos, npos},
                    CensusCase{"caf\xC3\xA9", 1, 0, 3, npos}, CensusCase{"1234567\xE9", 0, 1, npos, 7},
                    CensusCase{"12345678\xC3\xA9", 1, 0, 8, npos},
                    CensusCase{"1234567\xC3\xA9 and \xE9 after", 1, 1, 7, 14}, CensusCase{"cut \xC3", 0, 1, npos, 4},
                    CensusCase{"\xC0\xAF", 0, 2, npos, 0}, CensusCase{"\xED\xA0\x80", 0, 3, npos, 0},
                    CensusCase{"\xF4\x90\x80\x80", 0, 4, npos, 0}, CensusCase{"\xF0\x9F\x98\x80\x80", 1, 1, 0, 4}));

// Sizes in messages: bytes below a kilobyte, then one decimal in units of 1024, a unit up once
// the number would round to 1024.
TEST(ByteSizeTextTest, ShowsASizeInItsUnit)
{
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {(std::uint64_t{1} << 20) - 1, "1.0 MB"},
        {std::uint64_t{20} << 30, "20.0 GB"},
        {(std::uint64_t{5} << 40) / 2, "2.5 TB"},
        {~std::uint64_t{0}, "16.0 EB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ByteSizeText(bytes), text) << bytes;
}

// A name in a one-line message: its controls written out, everything else as DisplayUtf8 shows it
// (an 8-bit 0x81, undefined in Windows-1252, reads as the C1 control U+0081).
TEST(DisplayEscaped, WritesOutControlsAndNothingElse)
{
    EXPECT_EQ(DisplayEscaped("plain/path name"), "plain/path name");
    EXPECT_EQ(DisplayEscaped("a\tb\nc\rd"), "a\\tb\\nc\\rd");
    EXPECT_EQ(DisplayEscaped(std::string_view("\x01\x1F\x7F\0", 4)), "\\x01\\x1F\\x7F\\x00");
    EXPECT_EQ(DisplayEscaped("caf\xC3\xA9 \xC2\x85"), "caf\xC3\xA9 \\u0085");
    EXPECT_EQ(DisplayEscaped("caf\xE9 \x81"), "caf\xC3\xA9 \\u0081");
    EXPECT_EQ(DisplayEscaped("back\\slash \"quoted\""), "back\\slash \"quoted\"");
}

}  // namespace
}  // namespace platform
