// The JSON documents' form, which scripts reading --json rely on: indentation, member order,
// empty containers, escapes, and file bytes turned into UTF-8.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/json_output.h"
#include "cli_process.h"
#include "cli_workspace.h"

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

// Every command that takes --json, as the table says, writes a document whose first member is
// "format": 1 (docs/json.md describes each).
TEST(JsonOutput, EveryCommandsDocumentStartsWithItsFormat)
{
    cli_test::Workspace ws;
    const std::string alpha = ws.Fixture("alpha");
    const std::string beta = ws.Fixture("beta");
    // A copy first, so that undo and history have one to show.
    ASSERT_EQ(cli_test::RunCli({"copy", alpha, beta, "IDS_NEW_ONE"}).status, 0);
    const std::map<std::string, std::vector<std::string>> runs{
        {"languages", {alpha}},
        {"list", {alpha}},
        {"show", {alpha, "IDS_TITLE"}},
        {"diff", {alpha, beta}},
        {"copy", {alpha, beta, "--all", "--dry-run"}},
        {"check", {beta}},
        {"journal", {beta}},
        {"undo", {beta, "--dry-run"}},
        {"history", {beta}},
        {"export", {beta, "--all-languages", "--format", "po", "-o", ws.Path("po")}},
        {"import", {beta, ws.Path("po/0007-German.po"), "--dry-run"}},
    };
    for (const CommandInfo& command : Commands()) {
        if (!FindOption("--json", command.command))
            continue;
        const auto words = runs.find(std::string(command.name));
        ASSERT_NE(words, runs.end()) << command.name << " takes --json and is not run here";
        std::vector<std::string> args{std::string(command.name), "--json"};
        args.insert(args.end(), words->second.begin(), words->second.end());
        const cli_test::Finished run = cli_test::RunCli(args);
        EXPECT_TRUE(run.status == 0 || run.status == 13) << command.name << ": " << run.err;  // check finds
        const Json document = Json::parse(run.out, nullptr, false);
        ASSERT_TRUE(document.is_object()) << command.name << ": " << run.out;
        ASSERT_FALSE(document.empty()) << command.name;
        EXPECT_EQ(document.begin().key(), "format") << command.name;
        EXPECT_EQ(document.begin().value(), 1) << command.name;
    }
}

}  // namespace
}  // namespace cli
