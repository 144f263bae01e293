// The sample projects the README's examples run on stay clean: in each, every listed identifier
// has a comment and a text in every language, and no file holds an identifier it does not list.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "store/string_tables.h"
#include "tests/support/file_bytes.h"

using namespace store;

namespace {

namespace fs = std::filesystem;

// The names a profile file holds: section names, or the keys of section "Data".
std::set<std::string> Names(const fs::path& file, bool sections)
{
    std::istringstream lines(testing_support::ReadBytes(file));
    std::set<std::string> names;
    std::string line;
    bool inData = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[')) {
            const std::string name = line.substr(1, line.find(']') - 1);
            inData = name == "Data";
            if (sections && !inData)
                names.insert(name);
        } else if (!sections && inData && line.find('=') != std::string::npos) {
            names.insert(line.substr(0, line.find('=')));
        }
    }
    return names;
}

class Sample : public ::testing::TestWithParam<const char*> {};

TEST_P(Sample, EveryListedIdentifierHasACommentAndATextInEveryLanguageAndNothingElse)
{
    const CString project((fs::path(VELLOMAR_SAMPLES) / GetParam()).string());
    const std::vector<CString> listed = ListEntries(DefaultFilePath(project));
    ASSERT_FALSE(listed.empty());
    std::set<std::string> ids;
    for (const CString& id : listed) {
        EXPECT_TRUE(ids.insert(id.str()).second) << id.str() << " listed twice";
        EXPECT_FALSE(ReadComment(DefaultFilePath(project), id).IsEmpty()) << id.str();
    }
    EXPECT_EQ(Names(DefaultFilePath(project).str(), true), ids);

    const std::vector<CString> languages = ListLanguages(project);
    EXPECT_EQ(languages.size(), 3u);
    for (const CString& language : languages) {
        SCOPED_TRACE(language.str());
        const CString value = ValueFilePath(project, language);
        EXPECT_EQ(Names(value.str(), false), ids);
        for (const CString& id : listed)
            EXPECT_FALSE(ReadValue(value, id).IsEmpty()) << id.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, Sample, ::testing::Values("source-project", "target-project"),
                         [](const auto& param) { return std::string(param.param[0] == 's' ? "Source" : "Target"); });

}  // namespace
