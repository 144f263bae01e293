// The JSON writer: escaping, nesting and empty containers.
#include <gtest/gtest.h>

#include "cli/json_writer.h"

namespace cli {
namespace {

TEST(JsonQuote, EscapesWhatJsonRequires)
{
    EXPECT_EQ(JsonQuote("plain"), "\"plain\"");
    EXPECT_EQ(JsonQuote("a\"b\\c/"), "\"a\\\"b\\\\c/\"");
    EXPECT_EQ(JsonQuote("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\"");
    // The length is given because the text begins with a NUL, which would end a plain C string at
    // once. Byte 0x7f comes out raw: JSON demands escapes for the quote, the backslash and what
    // lies below 0x20.
    EXPECT_EQ(JsonQuote(std::string("\x00\x01\x1f\x7f", 4)), "\"\\u0000\\u0001\\u001f\x7f\"");
    EXPECT_EQ(JsonQuote("\xE2\x82\xAC"), "\"\xE2\x82\xAC\"");  // UTF-8 passes as it is
}

TEST(JsonWriter, NestsWithCommasAndIndentation)
{
    JsonWriter json;
    json.BeginObject()
        .Key("a")
        .Number(-3)
        .Key("list")
        .BeginArray()
        .Bool(true)
        .Null()
        .String("x")
        .EndArray()
        .Key("empty")
        .BeginArray()
        .EndArray()
        .Key("inner")
        .BeginObject()
        .EndObject()
        .EndObject();
    // Empty containers close on the line that opens them, and the document ends with a newline.
    EXPECT_EQ(json.Finish(), "{\n  \"a\": -3,\n  \"list\": [\n    true,\n    null,\n    \"x\"\n  ],\n"
                             "  \"empty\": [],\n  \"inner\": {}\n}\n");
}

TEST(JsonWriter, StringsFromFilesBecomeUtf8)
{
    JsonWriter json;
    // A lone string can be the whole document. 0xE9 before a blank is not valid UTF-8, so it
    // becomes C3 A9 and 0x80 becomes E2 82 AC.
    json.String("caf\xE9 \x80");  // Windows-1252
    EXPECT_EQ(json.Finish(), "\"caf\xC3\xA9 \xE2\x82\xAC\"\n");
}

}  // namespace
}  // namespace cli
