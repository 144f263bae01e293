// Texts and comments copied between files of different encodings: characters travel, not bytes,
// between a marked file (UTF-8 with its mark, UTF-16) and an 8-bit one; bytes stay between two
// of a kind; a character the target cannot hold is refused, naming it, and nothing is written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "profile/profile.h"
#include "profile/text_encoding.h"
#include "tests/support/project_fixture.h"
#include "transfer/transfer.h"

using namespace transfer;

namespace {

using namespace transfer_test;
using profile::Encoding;

// A file of `encoding` holding `text` (UTF-8 for a marked file, the bytes for an 8-bit one).
std::string FileOf(Encoding encoding, const std::string& text)
{
    return profile::EncodeFile(encoding, text, "");
}

std::string DataLines(const std::string& identifier, const std::string& value)
{
    return "[Data]\r\n" + identifier + "=" + value + "\r\n";
}

// "Ärger €" as each side holds it.
const std::string kUtf8 = "\xC3\x84rger \xE2\x82\xAC";
const std::string k1252 = "\xC4rger \x80";

struct EncodingCase {
    const char* name;
    Encoding source;
    std::string sourceText;  // as the source file holds it
    Encoding target;
    std::string targetOwn;  // another text already in the target's files (as they hold it)
    std::string expected;   // the copied text and comment as the target file holds them
    // When the source's "Default.shl" is of another encoding than its "value.shl": that encoding,
    // and the comment as it holds it.
    std::optional<Encoding> sourceDefault = std::nullopt;
    std::string sourceComment = {};
};

void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

class AcrossEncodings : public ::testing::TestWithParam<EncodingCase> {
protected:
    Workspace ws;

    void WriteBoth(const EncodingCase& c)
    {
        const std::string& comment = c.sourceDefault ? c.sourceComment : c.sourceText;
        ws.source.Write(FileOf(c.sourceDefault.value_or(c.source),
                               "[Data]\r\nEntry0=IDS_X\r\n[IDS_X]\r\nComment=" + comment + "\r\n"),
                        FileOf(c.source, DataLines("IDS_X", c.sourceText)));
        ws.target.Write(FileOf(c.target, "[Data]\r\nEntry0=IDS_OWN\r\n[IDS_OWN]\r\nComment=" + c.targetOwn + "\r\n"),
                        FileOf(c.target, DataLines("IDS_OWN", c.targetOwn)));
    }
};

TEST_P(AcrossEncodings, CharactersTravelBetweenMarkedAndEightBit)
{
    const EncodingCase& c = GetParam();
    WriteBoth(c);
    const TransferResult result = RunTransfer(ws.Request({"IDS_X"}, OverwriteMode::Skip, {"IDS_OWN"}), {});
    ASSERT_FALSE(result.failed) << result.reason;
    ASSERT_EQ(result.entries.at(0).action, EntryAction::Added);

    const profile::Document value = profile::Document::FromBytes(ws.target.ValueBytes());
    const profile::Document defaults = profile::Document::FromBytes(ws.target.DefaultBytes());
    EXPECT_EQ(value.encoding(), c.target);
    EXPECT_EQ(value.Get("Data", "IDS_X"), c.expected);
    EXPECT_EQ(defaults.Get("IDS_X", "Comment"), c.expected);
    EXPECT_EQ(value.Get("Data", "IDS_OWN"), c.targetOwn);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcrossEncodings,
    ::testing::Values(
        EncodingCase{"Utf16Into1252", Encoding::Utf16Le, kUtf8, Encoding::Bytes, "plain", k1252},
        EncodingCase{"Utf16IntoEightBitUtf8", Encoding::Utf16Le, kUtf8, Encoding::Bytes, "d\xC3\xA9j\xC3\xA0", kUtf8},
        EncodingCase{"Utf8MarkInto1252", Encoding::Utf8Mark, kUtf8, Encoding::Bytes, "", k1252},
        EncodingCase{"Cp1252IntoUtf16", Encoding::Bytes, k1252, Encoding::Utf16Le, "plain", kUtf8},
        EncodingCase{"Cp1252IntoUtf16Be", Encoding::Bytes, k1252, Encoding::Utf16Be, "plain", kUtf8},
        EncodingCase{"EightBitUtf8IntoUtf16", Encoding::Bytes, kUtf8, Encoding::Utf16Le, "plain", kUtf8},
        EncodingCase{"Cp1252IntoUtf8Mark", Encoding::Bytes, k1252, Encoding::Utf8Mark, "plain", kUtf8},
        // The undefined bytes of Windows-1252 read as the C1 controls of their value, and back.
        EncodingCase{"UndefinedBytesRoundTrip", Encoding::Bytes, "\x81\x8D\x8F\x90\x9D", Encoding::Utf16Le, "",
                     "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        EncodingCase{"C1BackInto1252", Encoding::Utf16Le, "\xC2\x81\xC2\x9D", Encoding::Bytes, "", "\x81\x9D"},
        // Two of a kind: the bytes as they are, even when they would read otherwise.
        EncodingCase{"EightBitIntoEightBitUtf8", Encoding::Bytes, k1252, Encoding::Bytes, "d\xC3\xA9j\xC3\xA0", k1252},
        EncodingCase{"Utf16BeIntoUtf8Mark", Encoding::Utf16Be, kUtf8, Encoding::Utf8Mark, "", kUtf8},
        // A source whose two files differ: each carries its own characters.
        EncodingCase{"Utf16TextsBeside8BitCommentsInto1252", Encoding::Utf16Le, kUtf8, Encoding::Bytes, "plain", k1252,
                     Encoding::Bytes, k1252},
        EncodingCase{"EightBitTextsBesideUtf16CommentsInto1252", Encoding::Bytes, k1252, Encoding::Bytes, "plain",
                     k1252, Encoding::Utf16Le, kUtf8}),
    [](const auto& test) { return std::string(test.param.name); });

// The same characters in two encodings are the same text: nothing to ask, nothing written.
TEST(AcrossEncodingsPrompt, SameCharactersAreUnchanged)
{
    Workspace ws;
    ws.source.Write(FileOf(Encoding::Utf16Le, "[Data]\r\nEntry0=IDS_X\r\n"),
                    FileOf(Encoding::Utf16Le, DataLines("IDS_X", kUtf8)));
    const std::string targetValue = DataLines("IDS_X", k1252);
    ws.target.Write("[Data]\r\nEntry0=IDS_X\r\n", targetValue);
    size_t asked = 0;
    const TransferResult result =
        RunTransfer(ws.Request({"IDS_X"}, OverwriteMode::Prompt, {"IDS_X"}), [&](const OverwriteQuestion&) {
            ++asked;
            return OverwriteAnswer::Overwrite;
        });
    ASSERT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(result.entries.at(0).action, EntryAction::Unchanged);
    EXPECT_EQ(asked, 0u);
    EXPECT_EQ(ws.target.ValueBytes(), targetValue);
}

// What an 8-bit target cannot hold: refused naming the identifier, the character and the file.
struct RefusalCase {
    const char* name;
    Encoding source;
    std::string sourceText;     // the text
    std::string sourceComment;  // and the comment
    std::string targetOwn;      // decides Windows-1252 or UTF-8
    bool inDefault;             // the refusal is the comment's, in "Default.shl"
    std::string reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Unstorable : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Unstorable, IsRefusedAndNothingIsWritten)
{
    const RefusalCase& c = GetParam();
    Workspace ws;
    ws.source.Write(
        FileOf(c.source, "[Data]\r\nEntry0=IDS_OK\r\nEntry1=IDS_X\r\n[IDS_X]\r\nComment=" + c.sourceComment + "\r\n"),
        FileOf(c.source, "[Data]\r\nIDS_OK=fine\r\nIDS_X=" + c.sourceText + "\r\n"));
    const std::string def = "[Data]\r\nEntry0=IDS_OWN\r\n";
    const std::string val = DataLines("IDS_OWN", c.targetOwn);
    ws.target.Write(def, val);
    for (const OverwriteMode mode : {OverwriteMode::Skip, OverwriteMode::Overwrite}) {
        const std::vector<CString> listed =
            mode == OverwriteMode::Skip ? std::vector<CString>{"IDS_OWN"} : std::vector<CString>{"IDS_OWN", "IDS_X"};
        if (mode == OverwriteMode::Overwrite)
            ws.target.Write(def + "Entry1=IDS_X\r\n", val);
        const std::string defBefore = ws.target.DefaultBytes();
        const TransferRequest request = ws.Request({"IDS_OK", "IDS_X"}, mode, listed);
        for (const TransferResult& result : {PlanTransfer(request), RunTransfer(request, {})}) {
            EXPECT_TRUE(result.failed);
            EXPECT_EQ(result.failure, TransferFailure::Write);
            EXPECT_EQ(result.failedFile, (c.inDefault ? ws.target.DefaultPath() : ws.target.ValuePath()).string());
            EXPECT_EQ(result.reason, c.reason);
        }
        EXPECT_EQ(ws.target.DefaultBytes(), defBefore);
        EXPECT_EQ(ws.target.ValueBytes(), val);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Unstorable,
    ::testing::Values(
        RefusalCase{"CharacterNotIn1252", Encoding::Utf16Le, "Gr\xC3\xBC\xC3\x9F \xE6\x97\xA5", "fine", "plain", false,
                    "the text of \"IDS_X\" holds \"\xE6\x97\xA5\" (U+65E5), which this 8-bit file (Windows-1252) "
                    "cannot hold"},
        RefusalCase{"C1ControlWithoutAByte", Encoding::Utf16Le, "a\xC2\x80", "fine", "", false,
                    "the text of \"IDS_X\" holds U+0080, which this 8-bit file (Windows-1252) cannot hold"},
        RefusalCase{"CommentNotIn1252", Encoding::Utf8Mark, "fine", "\xF0\x9F\x98\x80", "", true,
                    "the comment of \"IDS_X\" holds \"\xF0\x9F\x98\x80\" (U+1F600), which this 8-bit file "
                    "(Windows-1252) cannot hold"},
        RefusalCase{"UnpairedSurrogateIntoUtf8", Encoding::Utf16Le, "x\xED\xA0\x80", "fine", "d\xC3\xA9j\xC3\xA0",
                    false, "the text of \"IDS_X\" holds U+D800, which this 8-bit file (UTF-8) cannot hold"},
        RefusalCase{"MarkedTextThatIsNoUtf8", Encoding::Utf8Mark, "\xC3(", "fine", "", false,
                    "the text of \"IDS_X\" holds the byte 0xC3, which is not UTF-8, so its characters are not "
                    "known"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
