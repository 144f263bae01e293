// A run over random projects writes the bytes the store's own edits make when each step of the
// run is taken one at a time: new entries, overwritten ones, identifiers given twice or in
// another letter case, sources without a comment or a text, duplicate sections and keys, names
// asked out of the files' order, and targets that hold a section or key of a new identifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/checked.h"
#include "platform/fs/file_stamp.h"
#include "store/table_file.h"
#include "tests/support/project_fixture.h"
#include "transfer/selection_match.h"
#include "transfer/source_reads.h"
#include "transfer/target_membership.h"
#include "transfer/transfer.h"

using namespace store;

using namespace transfer;

namespace {

using namespace transfer_test;

class Maker {
public:
    explicit Maker(unsigned seed) : m_random(seed) {}
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    bool OneIn(int n) { return Pick(n) == 0; }
    std::string Name() { return (OneIn(4) ? "ids_" : "IDS_") + std::to_string(Pick(30)); }
    std::string Break() { return OneIn(8) ? "\n" : "\r\n"; }

    // "Default.shl": a list (maybe with a gap), then sections in shuffled order, some missing,
    // some twice.
    std::string Default(const std::vector<std::string>& listed, bool gap)
    {
        std::string bytes = "[Data]" + Break();
        for (size_t i = 0; i < listed.size(); ++i)
            bytes += "Entry" + std::to_string(gap && i * 2 >= listed.size() ? i + 1 : i) + "=" + listed[i] + Break();
        std::vector<std::string> sections = listed;
        for (int extra = Pick(3); extra > 0; --extra)
            sections.push_back(Name());  // a section no entry lists
        std::shuffle(sections.begin(), sections.end(), m_random);
        for (const std::string& section : sections) {
            if (OneIn(6))
                continue;
            bytes += "[" + section + "]" + Break();
            if (!OneIn(5))
                bytes += "Comment=note of " + section + " " + std::to_string(Pick(100)) + Break();
            if (OneIn(4))
                bytes += "Other=x" + Break();
        }
        return bytes;
    }

    // "value.shl": a text for most names, shuffled, some twice.
    std::string Value(const std::vector<std::string>& names)
    {
        std::vector<std::string> keys = names;
        for (int extra = Pick(3); extra > 0; --extra)
            keys.push_back(Name());
        std::shuffle(keys.begin(), keys.end(), m_random);
        std::string bytes = OneIn(10) ? "" : "[Data]" + Break();
        for (const std::string& key : keys)
            if (!OneIn(6))
                bytes += key + "=" + (OneIn(8) ? "" : "text of " + key + " " + std::to_string(Pick(100))) + Break();
        if (bytes.empty())
            bytes = "[Other]" + Break() + "k=v" + Break();  // no [Data] at all
        return bytes;
    }

    std::vector<std::string> List(int most)
    {
        std::vector<std::string> listed;
        for (int i = Pick(most) + 1; i > 0; --i)
            listed.push_back(Name());
        return listed;
    }

    std::mt19937& random() { return m_random; }

private:
    std::mt19937 m_random;
};

// The run of `request` taken one step at a time with the store's edits, over the files as they are
// now: what the target's "Default.shl" and each language's "value.shl" then hold, whether an edit
// changed that "value.shl", and how many texts the rule for empty ones left out.
struct Steps {
    std::string defaultBytes;
    std::vector<std::string> valueBytes;
    std::vector<bool> valueEdited;
    int leftOut = 0;
};

Steps StepByStep(const TransferRequest& request)
{
    TableFile sourceDefault;
    TableFile targetDefault;
    EXPECT_TRUE(TableFile::Open(request.sourceDefaultFile, sourceDefault));
    EXPECT_TRUE(TableFile::Open(request.targetDefaultFile, targetDefault));
    const size_t languages = request.languages.size();
    std::vector<TableFile> sourceValues(languages);
    std::vector<TableFile> targetValues(languages);
    for (size_t l = 0; l < languages; ++l) {
        EXPECT_TRUE(TableFile::Open(request.languages[l].sourceValueFile, sourceValues[l]));
        EXPECT_TRUE(TableFile::Open(request.languages[l].targetValueFile, targetValues[l]));
    }
    Steps steps;
    const std::vector<bool> listed = WhichInTarget(request.selectedIdentifiers, {}, targetDefault);
    int next = request.nextEntry;
    for (size_t i = 0; i < request.selectedIdentifiers.size(); ++i) {
        const CString& identifier = request.selectedIdentifiers[i];
        if (listed[i] && request.mode == OverwriteMode::Skip)
            continue;
        if (!listed[i]) {
            while (EntryNumberUsed(targetDefault, next))
                ++next;
            EXPECT_TRUE(WriteEntryName(targetDefault, next, identifier));
            ++next;
        }
        EXPECT_TRUE(WriteComment(targetDefault, identifier, ReadComment(sourceDefault, identifier)));
        for (size_t l = 0; l < languages; ++l) {
            const CString text = ReadValue(sourceValues[l], identifier);
            if (text.IsEmpty() && request.emptySourceText == EmptySourceText::LeftOut)
                ++steps.leftOut;
            else
                EXPECT_TRUE(WriteValue(targetValues[l], identifier, text));
        }
    }
    steps.defaultBytes = targetDefault.Bytes();
    for (const TableFile& value : targetValues) {
        steps.valueBytes.push_back(value.Bytes());
        steps.valueEdited.push_back(value.Modified());
    }
    return steps;
}

TEST(TransferReference, ARunWritesWhatItsStepsWouldOneAtATime)
{
    Maker make(20261222);
    int appendedRuns = 0;
    for (int round = 0; round < 400; ++round) {
        Workspace ws;
        const std::vector<std::string> sourceList = make.List(14);
        ws.source.Write(make.Default(sourceList, false), make.Value(sourceList));
        const std::vector<std::string> targetList = make.List(5);
        std::vector<std::string> targetNames = targetList;
        if (make.OneIn(3))
            targetNames.push_back(sourceList[static_cast<size_t>(make.Pick(static_cast<int>(sourceList.size())))]);
        ws.target.Write(make.Default(targetList, make.OneIn(5)), make.Value(targetNames));

        // A selection in list order, or now and then in another order.
        std::vector<CString> selected;
        for (const std::string& name : sourceList)
            if (!make.OneIn(3))
                selected.emplace_back(name);
        if (selected.empty())
            selected.emplace_back(sourceList.front());
        if (make.OneIn(5))
            std::shuffle(selected.begin(), selected.end(), make.random());
        const OverwriteMode mode = make.OneIn(2) ? OverwriteMode::Skip : OverwriteMode::Overwrite;
        TransferRequest request = ws.Request(selected, mode, {});
        request.readsAhead = round % 2 == 0 ? kEveryPassAhead : kNoPassAhead;
        {
            TableFile target;
            ASSERT_TRUE(TableFile::Open(CString(ws.target.DefaultPath().string()), target));
            request.nextEntry = static_cast<int>(ListEntries(target).size());
        }

        const Steps expected = StepByStep(request);
        const TransferResult result = RunTransfer(request, [](const OverwriteQuestion&) {
            ADD_FAILURE() << "asked in a mode that never asks";
            return OverwriteAnswer::Quit;
        });
        ASSERT_FALSE(result.failed) << "round " << round << ": " << result.reason;
        EXPECT_EQ(ws.target.DefaultBytes(), expected.defaultBytes) << "round " << round;
        EXPECT_EQ(ws.target.ValueBytes(), expected.valueBytes.at(0)) << "round " << round;
        for (const EntryOutcome& outcome : result.entries)
            appendedRuns += outcome.action == EntryAction::Added ? 1 : 0;
    }
    EXPECT_GT(appendedRuns, 400);  // the rounds add entries, not only skip them
}

// The same across two languages, where a language whose source text is empty is left out: a new
// entry gets no text there and a listed one keeps the target's. A language file no step changes
// is not written at all (its inode stays).
TEST(TransferReference, ARunAcrossLanguagesWritesWhatItsStepsWouldOneAtATime)
{
    Maker make(20261226);
    int leftOut = 0;
    for (int round = 0; round < 300; ++round) {
        Workspace ws;
        const std::vector<std::string> sourceList = make.List(14);
        const std::vector<std::string> targetList = make.List(5);
        ws.source.Write(make.Default(sourceList, false), make.Value(sourceList));
        ws.target.Write(make.Default(targetList, make.OneIn(5)), make.Value(targetList));
        const auto german = [](const Project& project) {
            return project.dir() / "String Tables" / "0007-German" / "value.shl";
        };
        WriteBytes(german(ws.source), make.Value(sourceList));
        WriteBytes(german(ws.target), make.OneIn(4) ? make.Value(sourceList) : make.Value(targetList));

        TransferRequest request =
            EveryLanguageRequest(CString(ws.source.dir().string()), CString(ws.target.dir().string()));
        ASSERT_EQ(request.languages.size(), 2u);
        for (const std::string& name : sourceList)
            if (!make.OneIn(3))
                request.selectedIdentifiers.emplace_back(name);
        if (request.selectedIdentifiers.empty())
            request.selectedIdentifiers.emplace_back(sourceList.front());
        request.mode = make.OneIn(2) ? OverwriteMode::Skip : OverwriteMode::Overwrite;
        request.readsAhead = round % 2 == 0 ? kEveryPassAhead : kNoPassAhead;

        {
            TableFile target;
            ASSERT_TRUE(TableFile::Open(request.targetDefaultFile, target));
            request.nextEntry = static_cast<int>(ListEntries(target).size());
        }
        std::vector<std::uintmax_t> inodes;
        for (const LanguageFiles& language : request.languages)
            inodes.push_back(platform::fs::StampOf(language.targetValueFile.str()).inode);
        const Steps expected = StepByStep(request);
        leftOut += expected.leftOut;

        const TransferResult result = RunTransfer(request, {});
        ASSERT_FALSE(result.failed) << "round " << round << ": " << result.reason;
        EXPECT_EQ(ReadBytes(request.targetDefaultFile.str()), expected.defaultBytes) << "round " << round;
        for (size_t l = 0; l < 2; ++l) {
            const std::string path = request.languages[l].targetValueFile.str();
            EXPECT_EQ(ReadBytes(path), expected.valueBytes[l]) << "round " << round << ", " << path;
            if (!expected.valueEdited[l]) {
                EXPECT_EQ(platform::fs::StampOf(path).inode, inodes[l]) << "round " << round << ", " << path;
            }
        }
    }
    EXPECT_GT(leftOut, 100);  // the rounds meet empty source texts, not only full ones
}

// Comments and texts read in a list's order by one pass are those the file's lookups give,
// whatever the list's order, repeats and letter case, and whichever of its names are asked.
TEST(TransferReference, SourceReadsAreTheLookupsValues)
{
    Maker make(4242);
    for (int round = 0; round < 300; ++round) {
        Workspace ws;
        std::vector<std::string> keys = make.List(14);
        ws.source.Write(make.Default(keys, false), make.Value(keys));
        TableFile comments;
        TableFile values;
        ASSERT_TRUE(TableFile::Open(CString(ws.source.DefaultPath().string()), comments));
        ASSERT_TRUE(TableFile::Open(CString(ws.source.ValuePath().string()), values));
        std::vector<CString> names;
        for (int i = make.Pick(20); i > 0; --i)
            names.emplace_back(make.Name());
        const std::vector<bool> repeated = RepeatedIdentifiers(names);
        SourceReads commentReads(comments, SourceReads::Part::Comment, names, repeated);
        SourceReads textReads(values, SourceReads::Part::Text, names, repeated);
        for (size_t i = 0; i < names.size(); ++i) {
            if (make.OneIn(4))
                continue;  // not every name is asked, as a target is asked only for those it lists
            EXPECT_EQ(CString(commentReads.At(i).value), ReadComment(comments, names[i]))
                << "round " << round << ": " << names[i].str();
            EXPECT_EQ(CString(textReads.At(i).value), ReadValue(values, names[i]))
                << "round " << round << ": " << names[i].str();
        }
    }
}

// A pass answers each position once: asked again, debug and sanitizer builds stop (a second ask
// would read the name past where it stands, as missing).
TEST(TransferReference, APassIsAskedEachPositionOnce)
{
    if (!platform::kChecked)
        GTEST_SKIP() << "preconditions are checked in debug and sanitizer builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Workspace ws;
    ws.source.Write(DefaultShl({{"IDS_A", "one"}}), ValueShl({{"IDS_A", "a"}}));
    TableFile values;
    ASSERT_TRUE(TableFile::Open(CString(ws.source.ValuePath().string()), values));
    const std::vector<CString> names{"IDS_A"};
    const std::vector<bool> repeated{false};
    EXPECT_DEATH(
        {
            SourceReads texts(values, SourceReads::Part::Text, names, repeated);
            texts.At(0);
            texts.At(0);
        },
        "a source pass is asked a position once");
}

}  // namespace
