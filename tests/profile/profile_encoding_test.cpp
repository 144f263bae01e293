// Byte-order marks: UTF-8 kept as it is, UTF-16 edited as UTF-8 text and written back in UTF-16.
#include <gtest/gtest.h>

#include <string>

#include "profile/profile.h"

namespace {

using profile::Document;
using namespace std::string_literals;

// Checks how a Document treats byte-order marks by comparing raw bytes. Text goes in through
// FromBytes, is read and changed as UTF-8 with Get and Set, and must leave ToBytes in the encoding
// it arrived in. The two helpers build the UTF-16 bytes unit by unit, so the expected values don't
// rest on the engine's own conversion.
std::string Utf16Le(std::u16string_view text, bool mark = true)
{
    std::string out = mark ? "\xFF\xFE" : "";
    for (const char16_t u : text) {
        // Low byte first: U+20AC gives AC 20 here and 20 AC in Utf16Be.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::string Utf16Be(std::u16string_view text)
{
    std::string out = "\xFE\xFF";
    for (const char16_t u : text) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

TEST(ProfileEncoding, Utf8MarkBelongsToNoLineAndIsKept)
{
    Document doc = Document::FromBytes("\xEF\xBB\xBF[Data]\r\nk=caf\xC3\xA9\r\n");
    EXPECT_EQ(doc.Get("Data", "k"), "caf\xC3\xA9");
    ASSERT_TRUE(doc.Set("Data", "j", "2"));
    EXPECT_EQ(doc.ToBytes(), "\xEF\xBB\xBF[Data]\r\nk=caf\xC3\xA9\r\nj=2\r\n");
}

TEST(ProfileEncoding, Utf16LittleEndianReadsAsUtf8AndWritesBackUtf16)
{
    const std::string file = Utf16Le(u"[Data]\r\nk=caf\u00E9 \U0001F600\r\n");
    Document doc = Document::FromBytes(file);
    EXPECT_EQ(doc.ToBytes(), file);
    EXPECT_EQ(doc.Get("Data", "k"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    ASSERT_TRUE(doc.Set("Data", "n", "\xE2\x82\xAC"));  // the euro sign
    EXPECT_EQ(doc.ToBytes(), Utf16Le(u"[Data]\r\nk=caf\u00E9 \U0001F600\r\nn=\u20AC\r\n"));
}

TEST(ProfileEncoding, Utf16BigEndian)
{
    const std::string file = Utf16Be(u"[S]\nA=x\n");
    Document doc = Document::FromBytes(file);
    EXPECT_EQ(doc.ToBytes(), file);
    ASSERT_TRUE(doc.Set("S", "A", "\xC3\xBC"));
    EXPECT_EQ(doc.ToBytes(), Utf16Be(u"[S]\nA=\u00FC\n"));
}

TEST(ProfileEncoding, Utf16OddBytesSurvive)
{
    // Unpaired surrogates, and a last byte without its partner.
    const std::u16string units = u"[S]\nA=\xD800x\nB=\xDC00\n";
    const std::string file = Utf16Le(units) + "\x41";
    Document doc = Document::FromBytes(file);
    EXPECT_EQ(doc.ToBytes(), file);
    // The lone DC00 reads as the three bytes its number would take in UTF-8. Strict UTF-8 forbids
    // that form, but it lets the unit be written back unchanged.
    EXPECT_EQ(doc.Get("S", "B"), "\xED\xB0\x80");
    ASSERT_TRUE(doc.Set("S", "C", "y"));
    // The new line goes in before the stray byte, which stays last.
    EXPECT_EQ(doc.ToBytes(), Utf16Le(u"[S]\nA=\xD800x\nB=\xDC00\nC=y\n") + "\x41");
}

TEST(ProfileEncoding, Utf16RefusesWhatItCannotHold)
{
    const std::string file = Utf16Le(u"[S]\n");
    Document doc = Document::FromBytes(file);
    EXPECT_FALSE(doc.Set("S", "k", "\xE9t\xE9"));                 // Windows-1252, not UTF-8
    EXPECT_FALSE(doc.Set("S", "\xC0\x80", "v"));                  // an overlong form
    // These are D800 and DC00 in the form lone surrogates are read in. Side by side in UTF-16 they
    // would read back as the single character U+10000.
    EXPECT_FALSE(doc.Set("S", "k", "\xED\xA0\x80\xED\xB0\x80"));  // would pair up
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.ToBytes(), file);
}

TEST(ProfileEncoding, EightBitBytesAsTheyAre)
{
    Document doc = Document::FromBytes("[S]\nk=\xE9\xFF\x80\n");
    EXPECT_EQ(doc.Get("S", "k"), "\xE9\xFF\x80");
    ASSERT_TRUE(doc.Set("S", "j", "\xE9t\xE9"));
    EXPECT_EQ(doc.ToBytes(), "[S]\nk=\xE9\xFF\x80\nj=\xE9t\xE9\n");
}

TEST(ProfileEncoding, LoneMarks)
{
    // The s suffix keeps the NUL, so the fourth entry is a mark plus half a unit. The last is an
    // unfinished UTF-8 mark.
    for (const std::string& mark : {"\xEF\xBB\xBF"s, "\xFF\xFE"s, "\xFE\xFF"s, "\xFF\xFE\x00"s, "\xEF\xBB"s}) {
        Document doc = Document::FromBytes(mark);
        EXPECT_EQ(doc.ToBytes(), mark);
        EXPECT_EQ(doc.Get("S", "k"), std::nullopt);
        ASSERT_TRUE(doc.Set("S", "k", "v"));
        EXPECT_EQ(Document::FromBytes(doc.ToBytes()).Get("S", "k"), "v");
        // Only two bytes are compared, because new text lands before a leftover byte such as the
        // 00.
        EXPECT_TRUE(doc.ToBytes().starts_with(mark.substr(0, 2)));
    }
}

}  // namespace
