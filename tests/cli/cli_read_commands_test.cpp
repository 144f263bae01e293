// languages, list and show: their text and JSON output, and the checks every command makes of a
// project folder before it reads it.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_process.h"
#include "cli_workspace.h"
#include "store/string_tables.h"

using namespace store;

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// The tests run the command as a separate call through RunCli against project folders built in a
// fresh Workspace, then check the exit status and what was printed. Successful output is compared
// whole, so key order, indentation and the final newline of the JSON are fixed by these tests.
// Refusals are matched by a fragment of the error text, since the full message holds workspace
// paths. Statuses tell the causes apart: 3 for a project or language that cannot be used, 4 for an
// identifier that is not listed, 5 for a file that cannot be read.
TEST(CliLanguages, ListsInSearchOrderAndMarksTheDefault)
{
    Workspace ws;
    const std::string alpha = ws.Fixture("alpha");
    fs::create_directories(ws.Path("alpha/String Tables/.svn"));  // never a language
    const auto order = ListLanguages(CString(alpha));
    // The expected output below is built from this same list, so the test shows that the command
    // prints the library's order, not which order that is. The size check is what catches ".svn"
    // being counted: it would make three.
    ASSERT_EQ(order.size(), 2u);

    std::string text;
    std::string json = "{\n  \"folder\": \"" + alpha + "\",\n  \"languages\": [";
    for (std::size_t i = 0; i < order.size(); ++i) {
        const bool isDefault = order[i] == "0009-English";
        text += order[i].str() + (isDefault ? "  (default)" : "") + "\n";
        // The comma goes before each element except the first, so with two languages it appears
        // once, at i = 1, and none trails the last.
        json += std::string(i ? "," : "") + "\n    {\n      \"name\": \"" + order[i].str() +
                "\",\n      \"default\": " + (isDefault ? "true" : "false") + "\n    }";
    }
    json += "\n  ],\n  \"default\": \"0009-English\"\n}\n";

    const Finished plain = RunCli({"languages", alpha});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, text);
    const Finished asJson = RunCli({"languages", alpha, "--json"});
    EXPECT_EQ(asJson.status, 0) << asJson.err;
    EXPECT_EQ(asJson.out, json);
}

TEST(CliLanguages, EmptyStringTablesIsAnEmptyList)
{
    Workspace ws;
    fs::create_directories(ws.Path("p/String Tables"));
    const Finished plain = RunCli({"languages", ws.Path("p")});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, "");
    const Finished asJson = RunCli({"languages", ws.Path("p"), "--json"});
    // With no language the array closes on its own line as [] and the default is a bare null, not
    // a quoted string. The missing languages are no error for this command, while "list" refuses
    // such a project.
    EXPECT_EQ(asJson.out, "{\n  \"folder\": \"" + ws.Path("p") + "\",\n  \"languages\": [],\n  \"default\": null\n}\n");
}

TEST(CliList, IdentifiersInEntryOrder)
{
    Workspace ws;
    const std::string beta = ws.Fixture("beta");
    const Finished plain = RunCli({"list", beta});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // The order is that of the entries, not the alphabet, which would put IDS_BYE first, and each
    // identifier keeps its own letter case.
    EXPECT_EQ(plain.out, "IDS_TITLE\nids_hello\nIDS_BYE\n");

    // The language is asked for in lower case, and the output names the folder as it is spelled on
    // disk, "0007-German".
    const Finished asJson = RunCli({"list", beta, "--json", "--language", "0007-german"});
    EXPECT_EQ(asJson.status, 0) << asJson.err;
    EXPECT_EQ(asJson.out, "{\n  \"folder\": \"" + beta +
                              "\",\n  \"language\": \"0007-German\",\n  \"identifiers\": [\n"
                              "    \"IDS_TITLE\",\n    \"ids_hello\",\n    \"IDS_BYE\"\n  ],\n"
                              "  \"count\": 3\n}\n");
}

TEST(CliShow, NamedEntriesInListOrderWithCommentAndText)
{
    Workspace ws;
    const std::string alpha = ws.Fixture("alpha");
    // Three names give two entries: "ids_hello" and "IDS_HELLO" differ only in case and name the
    // same entry, shown once. IDS_NEW_TWO is asked for first but printed last, because the
    // project's list decides the order.
    const Finished run = RunCli({"show", alpha, "IDS_NEW_TWO", "ids_hello", "IDS_HELLO"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "IDS_HELLO\n    comment: Greeting on the first page\n    text: Hello, world\n"
                       "IDS_NEW_TWO\n    comment: \n    text: Also new\n");

    const Finished german = RunCli({"show", alpha, "--language", "0007-German", "IDS_BYE"});
    EXPECT_EQ(german.out, "IDS_BYE\n    comment: Farewell\n    text: Auf Wiedersehen\n");
}

// A language given exactly is taken, however many folders differ from it in letter case alone.
TEST(CliShow, LanguageGivenExactlyAmongOtherCaseTwins)
{
    Workspace ws;
    const std::string p = ws.Path("twocase");
    WriteBytes(DefaultFile(p), "[Data]\r\nEntry0=A\r\n");
    // The two folders can exist side by side only on a file system that tells letter case apart;
    // elsewhere the second write would land in the first folder.
    WriteBytes(ValueFile(p, "0009-ENGLISH"), "[Data]\r\nA=upper\r\n");
    WriteBytes(ValueFile(p, "0009-english"), "[Data]\r\nA=lower\r\n");
    for (const std::string language : {"0009-ENGLISH", "0009-english"}) {
        const Finished run = RunCli({"show", p, "--language", language, "A"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out,
                  "A\n    comment: \n    text: " + std::string(language == "0009-ENGLISH" ? "upper" : "lower") + "\n");
    }
}

TEST(CliShow, JsonEscapesAndShowsEightBitTextAsUtf8)
{
    Workspace ws;
    const std::string p = ws.Path("p");
    // The literal is split before "e" because a hex escape takes every hex digit that follows it:
    // "\xDFe" would be read as one number too large for a char. The file holds one byte per
    // letter, F6 and DF, which the output must show as C3 B6 and C3 9F.
    WriteBytes(DefaultFile(p), "[Data]\r\nEntry0=Gr\xF6\xDF"
                               "e\r\n[Gr\xF6\xDF"
                               "e]\r\nComment=tab\there\r\n");
    WriteBytes(ValueFile(p, "0009-English"), "[Data]\r\nGr\xF6\xDF"
                                             "e=Say \"hi\" \\ \x01\r\n");
    // The name as "list" prints it (UTF-8) names the 8-bit identifier again.
    const Finished run = RunCli({"show", p, "--json",
                                 "gr\xC3\xB6\xC3\x9F"
                                 "e"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\n  \"folder\": \"" + p +
                           "\",\n  \"language\": \"0009-English\",\n  \"entries\": [\n    {\n"
                           "      \"identifier\": \"Gr\xC3\xB6\xC3\x9F"
                           "e\",\n"
                           "      \"comment\": \"tab\\there\",\n"
                           "      \"text\": \"Say \\\"hi\\\" \\\\ \\u0001\"\n    }\n  ]\n}\n");
}

// One refused command: the arguments to run, the exit status expected and a fragment that the
// error text must contain.
struct BadProject {
    std::string name;
    std::vector<std::string> args;  // "@" stands for the workspace's project folder
    int status;
    std::string says;
};

class CliBadProject : public ::testing::TestWithParam<BadProject> {};

// The projects: "none" does not exist, "bare" has no "String Tables", "nolang" has a
// "Default.shl" and no language folder, "nofiles" has a language folder and neither file,
// "twocase" two language folders whose names differ only in letter case.
TEST_P(CliBadProject, RefusedNamingThePath)
{
    // All the projects are built for every case, so a case can name any of them, or two at once as
    // "diff" does.
    Workspace ws;
    fs::create_directories(ws.Path("bare"));
    WriteBytes(DefaultFile(ws.Path("nolang")), "[Data]\r\nEntry0=A\r\n");
    fs::create_directories(ws.Path("nofiles/String Tables/0009-English"));
    WriteBytes(DefaultFile(ws.Path("twocase")), "[Data]\r\nEntry0=A\r\n");
    WriteBytes(ValueFile(ws.Path("twocase"), "0009-ENGLISH"), "[Data]\r\nA=upper\r\n");
    WriteBytes(ValueFile(ws.Path("twocase"), "0009-english"), "[Data]\r\nA=lower\r\n");
    ws.Fixture("alpha");

    std::vector<std::string> args;
    // front() needs a non-empty word, so no case may pass an empty argument. "@bare" becomes the
    // workspace path of "bare"; "list" or "--language" passes unchanged.
    for (const auto& word : GetParam().args)
        args.push_back(word.front() == '@' ? ws.Path(word.substr(1)) : word);
    const Finished run = RunCli(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    // A refusal prints nothing to standard output, even when part of the request could be met, as
    // with IDS_BYE in the UnknownIdentifier case.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores. "0009-English" is refused for "twocase" because it matches both
// folders by case and neither exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadProject,
    ::testing::Values(BadProject{"NoFolder", {"list", "@none"}, 3, "none\" does not exist; give the project folder"},
                      BadProject{"NoSourceFolder", {"diff", "@none", "@alpha"}, 3, "vellomar-cli: source folder \""},
                      BadProject{"NoStringTables", {"languages", "@bare"}, 3, "bare\" has no \"String Tables\" folder"},
                      BadProject{
                          "NoLanguageFolder", {"list", "@nolang"}, 3, "String Tables\" holds no language folder"},
                      BadProject{"NoSuchLanguage",
                                 {"show", "@alpha", "--language", "0010-French", "IDS_BYE"},
                                 3,
                                 "has no language folder \"0010-French\"; its languages are "},
                      BadProject{"LanguageOfTwoFoldersInOtherCase",
                                 {"show", "@twocase", "--language", "0009-English", "A"},
                                 3,
                                 "its languages are 0009-ENGLISH, 0009-english"},
                      BadProject{"NeitherFile",
                                 {"list", "@nofiles"},
                                 3,
                                 "You must select the directory where the .ipr file is located. (neither \""},
                      BadProject{"TargetSideNamed", {"diff", "@alpha", "@bare"}, 3, "vellomar-cli: target \""},
                      BadProject{"UnknownIdentifier",
                                 {"show", "@alpha", "IDS_BYE", "NOPE", "ALSO_NOPE"},
                                 4,
                                 "the identifiers \"NOPE\", \"ALSO_NOPE\" are not listed in \""}),
    [](const auto& test) { return test.param.name; });

TEST(CliList, OnlyValueFilePresentListsNothing)
{
    Workspace ws;
    // The identifiers come from "Default.shl", so a key found only in the value file is not
    // listed. One of the two files is enough for the project to be accepted; with neither, "list"
    // ends with 3.
    WriteBytes(ValueFile(ws.Path("p"), "0009-English"), "[Data]\r\nA=1\r\n");
    const Finished run = RunCli({"list", ws.Path("p")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(CliList, UnreadableDefaultFileIsAReadError)
{
    Workspace ws;
    const std::string alpha = ws.Fixture("alpha");
    // A missing "Default.shl" would just give an empty list, as in the test above, so a folder
    // takes its place to make the read itself fail.
    fs::remove(DefaultFile(alpha));
    fs::create_directories(DefaultFile(alpha));  // unreadable as a file, even to root
    const Finished run = RunCli({"list", alpha});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_NE(run.err.find("cannot read \"" + DefaultFile(alpha).string() + "\""), std::string::npos) << run.err;
}

}  // namespace
}  // namespace cli_test
