// The JSON documents' form, which scripts reading --json rely on: indentation, member order,
// empty containers, escapes, and file bytes turned into UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "cli/json_output.h"

namespace cli {
namespace {

TEST(JsonOutput, NestsInInsertionOrderWithTwoSpaceIndent)
{
    Json document = Json::object();
    document["z"] = -3;
    document["list"] = Json::array({true, nullptr, JsonText("x")});
    document["empty"] = Json::array();
    document["inner"] = Json::object();
    document["a"] = false;
    EXPECT_EQ(JsonDocument(document), "{\n  \"z\": -3,\n  \"list\": [\n    true,\n    null,\n    \"x\"\n  ],\n"
                                      "  \"empty\": [],\n  \"inner\": {},\n  \"a\": false\n}\n");
}

TEST(JsonOutput, EscapesWhatJsonRequiresAndNothingElse)
{
    EXPECT_EQ(JsonDocument(JsonText("a\"b\\c/")), "\"a\\\"b\\\\c/\"\n");
    EXPECT_EQ(JsonDocument(JsonText("\b\f\n\r\t")), "\"\\b\\f\\n\\r\\t\"\n");
    EXPECT_EQ(JsonDocument(JsonText(std::string("\x00\x01\x1f\x7f", 4))), "\"\\u0000\\u0001\\u001f\x7f\"\n");
    EXPECT_EQ(JsonDocument(JsonText("\xE2\x82\xAC")), "\"\xE2\x82\xAC\"\n");  // UTF-8 passes as it is
}

TEST(JsonOutput, FileBytesThatAreNotUtf8ReadAsWindows1252)
{
    EXPECT_EQ(JsonDocument(JsonText("caf\xE9 \x80")), "\"caf\xC3\xA9 \xE2\x82\xAC\"\n");
}

}  // namespace
}  // namespace cli
