// check and copy read a target's entry list by one rule: an identifier check reports past the gap
// is one copy skips as listed; one whose line is no entry (check: its text is unlisted) copy adds,
// numbering new entries from the length of the list. One table of "[Data]" sections, each
// identifier with what both must make of it, and the entry number copy goes on from.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_process.h"
#include "cli_workspace.h"

namespace cli_test {
namespace {

enum class Read { Listed, AfterGap, NoEntry };

struct EntryListCase {
    const char* name;
    std::vector<std::string> dataLines;  // the target's [Data] section
    std::map<std::string, Read> identifiers;
    int nextEntry;  // after the entries copy adds
};

void PrintTo(const EntryListCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// A project in the default language with the given [Data] lines, a section with a comment for
// each identifier and a text for each.
void WriteProject(const std::string& dir, const std::vector<std::string>& dataLines,
                  const std::map<std::string, Read>& identifiers)
{
    std::vector<std::string> defaultLines{"[Data]"};
    defaultLines.insert(defaultLines.end(), dataLines.begin(), dataLines.end());
    std::vector<std::string> valueLines{"[Data]"};
    for (const auto& [identifier, read] : identifiers) {
        defaultLines.insert(defaultLines.end(), {"[" + identifier + "]", "Comment=About " + identifier});
        valueLines.push_back(identifier + "=Text of " + identifier);
    }
    WriteBytes(DefaultFile(dir), Lines(defaultLines));
    WriteBytes(ValueFile(dir, "0009-English"), Lines(valueLines));
}

class CheckAndCopy : public testing::TestWithParam<EntryListCase> {};

TEST_P(CheckAndCopy, AgreeOnWhatTheTargetLists)
{
    const EntryListCase& c = GetParam();
    Workspace ws;
    const std::string target = ws.Path("target");
    const std::string source = ws.Path("source");
    WriteProject(target, c.dataLines, c.identifiers);
    std::vector<std::string> sourceList;
    for (const auto& [identifier, read] : c.identifiers)
        sourceList.push_back("Entry" + std::to_string(sourceList.size()) + "=" + identifier);
    WriteProject(source, sourceList, c.identifiers);

    const Finished check = RunCli({"check", target, "--json"});
    ASSERT_TRUE(check.status == 0 || check.status == 13) << check.err;
    std::map<std::string, std::string> found;  // identifier -> kind
    const nlohmann::json checked = nlohmann::json::parse(check.out);
    for (const auto& finding : checked.at("findings"))
        if (finding.at("identifier").is_string())
            found[finding.at("identifier").get<std::string>()] = finding.at("kind").get<std::string>();

    const Finished copy = RunCli({"copy", source, target, "--all", "--dry-run", "--json"});
    ASSERT_EQ(copy.status, 0) << copy.err;
    std::map<std::string, std::string> actions;  // identifier -> action
    const nlohmann::json copied = nlohmann::json::parse(copy.out);
    for (const auto& entry : copied.at("entries"))
        actions[entry.at("identifier").get<std::string>()] = entry.at("action").get<std::string>();
    EXPECT_EQ(copied.at("nextEntry"), c.nextEntry);

    for (const auto& [identifier, read] : c.identifiers) {
        SCOPED_TRACE(identifier);
        const std::string kind = found.count(identifier) ? found[identifier] : "";
        switch (read) {
        case Read::Listed:
            EXPECT_EQ(kind, "");
            EXPECT_EQ(actions[identifier], "skip");
            break;
        case Read::AfterGap:
            EXPECT_EQ(kind, "after-gap");
            EXPECT_EQ(actions[identifier], "skip");
            break;
        case Read::NoEntry:
            EXPECT_EQ(kind, "unlisted-text");
            EXPECT_EQ(actions[identifier], "add");
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckAndCopy,
    testing::Values(
        EntryListCase{"NumberOfSixtyFourBits",
                      {"Entry0=A", "Entry2=C", "Entry18446744073709551615=B"},
                      {{"A", Read::Listed}, {"B", Read::AfterGap}, {"C", Read::AfterGap}},
                      1},
        EntryListCase{"NumberPastSixtyFourBits",
                      {"Entry0=A", "Entry99999999999999999999999999999999=B"},
                      {{"A", Read::Listed}, {"B", Read::AfterGap}},
                      1},
        EntryListCase{"LeadingZeros",
                      {"Entry0=A", "Entry01=B", "Entry00=C", "Entry1=D"},
                      {{"A", Read::Listed}, {"B", Read::NoEntry}, {"C", Read::NoEntry}, {"D", Read::Listed}},
                      4},
        EntryListCase{"PrefixInOtherCase",
                      {"entry0=A", "ENTRY1=B", "Entry3=C"},
                      {{"A", Read::Listed}, {"B", Read::Listed}, {"C", Read::AfterGap}},
                      2},
        EntryListCase{"SignsBlanksAndLetters",
                      {"Entry0=A", "Entry+1=B", "Entry-1=C", "Entry 1=D", "Entry1x=E", "Entry=F"},
                      {{"A", Read::Listed},
                       {"B", Read::NoEntry},
                       {"C", Read::NoEntry},
                       {"D", Read::NoEntry},
                       {"E", Read::NoEntry},
                       {"F", Read::NoEntry}},
                      6},
        EntryListCase{
            "GapOfAnEmptyValue", {"Entry0=A", "Entry1=", "Entry2=C"}, {{"A", Read::Listed}, {"C", Read::AfterGap}}, 1},
        // The first line of a number decides it: one without '=' reads empty and hides the next.
        EntryListCase{"FirstLineOfANumberCounts",
                      {"Entry0=A", "Entry1", "Entry1=B", "Entry2=C", "Entry0=D"},
                      {{"A", Read::Listed}, {"B", Read::NoEntry}, {"C", Read::AfterGap}, {"D", Read::NoEntry}},
                      4},
        EntryListCase{"OutOfOrder",
                      {"Entry2=C", "Entry0=A", "Entry1=B", "Entry9=D"},
                      {{"A", Read::Listed}, {"B", Read::Listed}, {"C", Read::Listed}, {"D", Read::AfterGap}},
                      3}),
    [](const testing::TestParamInfo<EntryListCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace cli_test
