// The engine against a reference reader written as plainly as the reading rules are stated: every
// line split, every name compared, nothing indexed or skipped. Random files built from the lines
// that matter to the rules (headers of every shape, numbered keys in and out of order, duplicates,
// keys without '=', NUL bytes, quotes, blanks, every kind of line break), read, listed, edited and
// written back, must give the same answers both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/in_order_reader.h"
#include "profile/nocase_index.h"
#include "profile/profile.h"
#include "profile/section_end.h"
#include "tests/support/temp_dir.h"

namespace {

using profile::Document;

// --- The reference: the reading rules, one at a time. ------------------------------------------

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

// ASCII letters folded, as names compare.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Trim(std::string s)
{
    while (!s.empty() && IsBlankByte(s.front()))
        s.erase(s.begin());
    while (!s.empty() && IsBlankByte(s.back()))
        s.pop_back();
    return s;
}

std::string CutAtNul(std::string s)
{
    const size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

struct RefLine {
    bool header = false;
    std::string name;
    bool hasEquals = false;
    std::string value;
};

struct RefSection {
    std::string name;
    std::vector<RefLine> keys;
};

// The file as the rules read it: sections in order, the lines before the first header in a
// section with an empty name.
std::vector<RefSection> RefParse(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(current);
            current.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += text[i];
        }
    }
    if (!current.empty())
        lines.push_back(current);

    std::vector<RefSection> sections(1);
    for (const std::string& raw : lines) {
        const std::string line = Trim(raw);
        if (line.empty())
            continue;
        const size_t close = raw.rfind(']');
        if (line.front() == '[' && close != std::string::npos) {
            const size_t open = raw.find('[');
            sections.push_back({Trim(CutAtNul(raw.substr(open + 1, close - open - 1))), {}});
            continue;
        }
        RefLine key;
        const size_t equals = raw.find('=');
        key.name = Trim(CutAtNul(raw.substr(0, equals)));
        if (equals != std::string::npos) {
            key.hasEquals = true;
            std::string value = Trim(CutAtNul(raw.substr(equals + 1)));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            key.value = value;
        }
        sections.back().keys.push_back(key);
    }
    if (sections.front().keys.empty())
        sections.erase(sections.begin());
    else
        sections.front().name.clear();
    return sections;
}

std::string RefText(const std::string& bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
}

std::optional<std::string> RefGet(const std::string& bytes, const std::string& section, const std::string& key)
{
    for (const RefSection& s : RefParse(RefText(bytes))) {
        if (!SameName(s.name, section))
            continue;
        for (const RefLine& line : s.keys)
            if (SameName(line.name, key))
                return line.hasEquals ? std::optional<std::string>(line.value) : std::nullopt;
        return std::nullopt;
    }
    return std::nullopt;
}

// What the edits set stands above what the file says, names compared without regard to case.
using Edits = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

std::optional<std::string> RefRead(const std::string& bytes, const Edits& edits, const std::string& section,
                                   const std::string& key)
{
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        if (SameName(it->first.first, section) && SameName(it->first.second, key))
            return it->second;
    return RefGet(bytes, section, key);
}

std::vector<std::string> RefList(const std::string& bytes, const Edits& edits, const std::string& section,
                                 const std::string& prefix)
{
    std::vector<std::string> values;
    for (int n = 0;; ++n) {
        const auto value = RefRead(bytes, edits, section, prefix + std::to_string(n));
        if (!value || value->empty())
            return values;
        values.push_back(*value);
    }
}

// --- Random files from the lines the rules care about. ------------------------------------------

class FileMaker {
public:
    explicit FileMaker(unsigned seed) : m_random(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string Name()
    {
        static const char* const names[] = {"Data", "data", "DATA", "Other", "Entry0", "IDS_A", "ids_a", "x", "Data]"};
        return names[Pick(9)];
    }
    std::string Key()
    {
        if (Pick(3) != 0)
            return (Pick(4) == 0 ? "entry" : "Entry") + std::to_string(Pick(4) == 0 ? Pick(12) : m_next++ % 12);
        static const char* const keys[] = {"Comment", "Entry01", "Entry", "EntryX", ";Entry1", "IDS_A", "k"};
        return keys[Pick(7)];
    }
    std::string Value()
    {
        static const char* const values[] = {"IDS_ONE", "",    " spaced ", "\"quoted\"", "'q'",
                                             "\"",      "a=b", "x\0y",     "IDS_TWO",    "[Data]"};
        const int i = Pick(10);
        return i == 7 ? std::string("x\0y", 3) : std::string(values[i]);
    }
    std::string Blanks() { return Pick(4) == 0 ? std::string(" \t\x1A").substr(0, static_cast<size_t>(Pick(4))) : ""; }
    std::string Break()
    {
        static const char* const breaks[] = {"\r\n", "\n", "\r", "\r\n\r\n", "\n\n"};
        return breaks[Pick(5)];
    }
    std::string Line()
    {
        switch (Pick(10)) {
        case 0:
        case 1:
            m_next = 0;  // each section numbers its entries from 0 as a rule
            return Blanks() + "[" + Blanks() + Name() + Blanks() + "]" + (Pick(3) == 0 ? " tail]" : "");
        case 2:
            return Pick(2) == 0 ? "[Data" : ";[Data]";
        case 3:
            return Blanks() + Key();  // no '='
        case 4:
            return "";
        default:
            return Blanks() + Key() + Blanks() + "=" + Blanks() + Value() + Blanks();
        }
    }
    std::string File()
    {
        m_next = 0;
        std::string bytes = Pick(8) == 0 ? "\xEF\xBB\xBF" : "";
        const int lines = Pick(40);
        for (int i = 0; i < lines; ++i) {
            bytes += Line();
            if (i + 1 < lines || Pick(3) != 0)
                bytes += Break();
        }
        return bytes;
    }

private:
    std::mt19937 m_random;
    int m_next = 0;
};

// Every numbered value as the reference reads each number (the files number their entries below
// a hundred), and as the document hands them on.
std::vector<std::pair<int, std::string>> RefNumbered(const std::string& bytes, const std::string& section)
{
    std::vector<std::pair<int, std::string>> values;
    for (int n = 0; n < 100; ++n)
        if (const auto value = RefGet(bytes, section, "Entry" + std::to_string(n)); value && !value->empty())
            values.emplace_back(n, *value);
    return values;
}

std::vector<std::pair<int, std::string>> NumberedValues(const Document& doc, const std::string& section)
{
    std::vector<std::pair<int, std::string>> values;
    doc.ForEachNumberedValue(section, "Entry", [&values](profile::EntryNumber n, std::string_view value) {
        values.emplace_back(static_cast<int>(n.Value().value_or(1000)), value);
    });
    return values;
}

// The same values from the pass in file order, put in number order for the comparison.
std::vector<std::pair<int, std::string>> NumberedValuesInFileOrder(const Document& doc, const std::string& section)
{
    std::vector<std::pair<int, std::string>> values;
    doc.ForEachNumberedValueInFileOrder(section, "Entry", [&values](profile::EntryNumber n, std::string_view value) {
        values.emplace_back(static_cast<int>(n.Value().value_or(1000)), value);
    });
    std::sort(values.begin(), values.end());
    return values;
}

constexpr int kFiles = 3000;

TEST(ProfileReference, ReadsAndListsAgreeOnRandomFiles)
{
    FileMaker make(20'240'611);
    for (int i = 0; i < kFiles; ++i) {
        const std::string bytes = make.File();
        const Document doc = Document::FromBytes(bytes);
        for (const char* section : {"Data", "other", "IDS_A", "data]", ""}) {
            for (const char* key : {"Entry0", "entry1", "Entry2", "Comment", "IDS_A", "Entry", "Entry01", ";Entry1"})
                ASSERT_EQ(doc.Get(section, key), RefGet(bytes, section, key))
                    << "file " << testing::PrintToString(bytes) << " [" << section << "] " << key;
            ASSERT_EQ(doc.ListedValues(section, "Entry"), RefList(bytes, {}, section, "Entry"))
                << "file " << testing::PrintToString(bytes) << " [" << section << "]";
            ASSERT_EQ(NumberedValues(doc, section), RefNumbered(bytes, section))
                << "file " << testing::PrintToString(bytes) << " [" << section << "]";
            ASSERT_EQ(NumberedValuesInFileOrder(doc, section), RefNumbered(bytes, section))
                << "file " << testing::PrintToString(bytes) << " [" << section << "]";
            ASSERT_EQ(
                doc.ForEachNumberedValueInFileOrder(section, "Entry", [](profile::EntryNumber, std::string_view) {}),
                RefList(bytes, {}, section, "Entry").size())
                << "file " << testing::PrintToString(bytes) << " [" << section << "]";
        }
    }
}

// Names announced before the reads (in file order, shuffled, repeated, in other letter cases, or
// absent) are answered as the reference reads them, whatever order the reads come in.
TEST(ProfileReference, AnnouncedReadsAgreeOnRandomFiles)
{
    FileMaker make(31'337);
    std::mt19937 shuffle(5);
    for (int i = 0; i < kFiles; ++i) {
        const std::string bytes = make.File();
        std::vector<std::string> sections;
        std::vector<std::string> keys;
        const int names = make.Pick(10);
        for (int n = 0; n < names; ++n) {
            sections.push_back(make.Name());
            keys.push_back(make.Key());
        }
        if (make.Pick(2) == 0) {
            std::shuffle(sections.begin(), sections.end(), shuffle);
            std::shuffle(keys.begin(), keys.end(), shuffle);
        }
        const Document doc = Document::FromBytes(bytes);
        doc.ExpectSections(std::vector<std::string_view>(sections.begin(), sections.end()));
        doc.ExpectKeys("Data", std::vector<std::string_view>(keys.begin(), keys.end()));
        // Reads in the announced order, then again from the end, then names never announced.
        std::vector<std::pair<std::string, std::string>> reads;
        for (int n = 0; n < names; ++n)
            reads.emplace_back(sections[static_cast<size_t>(n)], keys[static_cast<size_t>(n)]);
        for (int n = names - 1; n >= 0; --n)
            reads.emplace_back("Data", keys[static_cast<size_t>(n)]);
        reads.emplace_back(make.Name(), make.Key());
        for (const auto& [section, key] : reads) {
            ASSERT_EQ(doc.Get(section, key), RefGet(bytes, section, key))
                << "file " << testing::PrintToString(bytes) << " [" << section << "] " << key;
            ASSERT_EQ(doc.Get("Data", key), RefGet(bytes, "Data", key))
                << "file " << testing::PrintToString(bytes) << " [Data] " << key;
        }
    }
}

// Whatever beginning of a text the finder calls complete, the first section reads the same there
// as in the whole text; and the whole text always ends it.
TEST(ProfileReference, SectionEndsWhereTheRestCannotChangeIt)
{
    FileMaker make(7);
    // Beginnings that cut a line short: "[Data]" may go on to name another section, "[Data" may
    // become a header or stay a key line, and a blank start may still turn into one.
    std::vector<std::string> texts = {"[Data] tail]\r\nEntry0=A\r\n[Data]\r\nEntry0=B\r\n[X]\r\n",
                                      "[Data]\r\nEntry0=A\r\n[Dat\r\nEntry1=B\r\n[X]\r\nEntry2=C\r\n",
                                      "[Data]\nEntry0=A\n   \t[ x ]\nEntry1=B\n"};
    for (int i = 0; i < kFiles; ++i)
        texts.push_back(RefText(make.File()));
    for (const std::string& text : texts) {
        const std::vector<std::string> whole = RefList(text, {}, "Data", "Entry");
        profile::SectionEndFinder finder("Data");
        for (size_t length = 1; length <= text.size(); ++length) {
            const size_t end = finder.Find(std::string_view(text).substr(0, length));
            if (end == profile::SectionEndFinder::npos)
                continue;
            ASSERT_LE(end, length);
            ASSERT_EQ(RefList(text.substr(0, end), {}, "Data", "Entry"), whole)
                << testing::PrintToString(text) << " cut at " << end;
            for (const char* key : {"Entry0", "Entry3", "Comment"})
                ASSERT_EQ(RefGet(text.substr(0, end), "Data", key), RefGet(text, "Data", key));
            break;
        }
    }
}

// Where the first [Data] of `text` is known to end from `text` alone: the start of the next header
// line, every line up to its break there, or npos. Only lines whose break is in `text` are judged.
size_t RefSectionEnd(const std::string& text)
{
    bool inside = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        const std::string raw = text.substr(start, i - start);
        const std::string line = Trim(raw);
        const size_t close = raw.rfind(']');
        if (!line.empty() && line.front() == '[' && close != std::string::npos) {
            if (inside)
                return start;
            const size_t open = raw.find('[');
            inside = SameName(Trim(CutAtNul(raw.substr(open + 1, close - open - 1))), "Data");
        }
        start = i + 1;
    }
    return profile::SectionEndFinder::npos;
}

// Fed a text in pieces of any size, as a read hands them on, the finder answers for each beginning
// what the reference does for it: it goes on from where it stopped without losing a line that is
// still growing, however long, with many '[' in it, or broken by CR alone.
TEST(ProfileReference, SectionEndFinderGoesOnAcrossPieces)
{
    FileMaker make(5);
    const std::string longLine(5000, 'x');
    std::vector<std::string> texts = {
        "[Data]\r\nEntry0=A\r\nEntry1=" + longLine + "\r\n[Next]\r\n",
        "[Data]\rEntry0=A\r" + std::string(3000, ' ') + "[" + longLine + "]\r[Next]\r",
        "[Data]\nEntry0=" + std::string(2000, '[') + "\n[[[" + longLine + "\n [Data]" + longLine + "\n[End]\n",
        "[Other]\n[Data]\nk=" + longLine + "]\n" + std::string(700, '\t') + "[x" + std::string(900, ']') + "\n",
    };
    for (int i = 0; i < kFiles; ++i)
        texts.push_back(RefText(make.File()) + (make.Pick(2) == 0 ? "\r\n[Z]\r\n" : ""));
    std::mt19937 random(11);
    for (const std::string& text : texts) {
        for (const size_t largest : {size_t{1}, size_t{7}, size_t{300}, text.size()}) {
            profile::SectionEndFinder finder("Data");
            size_t length = 0;
            while (length < text.size()) {
                length = std::min(text.size(), length + 1 + random() % largest);
                const size_t end = finder.Find(std::string_view(text).substr(0, length));
                ASSERT_EQ(end, RefSectionEnd(text.substr(0, length)))
                    << testing::PrintToString(text.substr(0, 200)) << " at " << length << " in pieces up to "
                    << largest;
                if (end != profile::SectionEndFinder::npos)
                    break;
            }
        }
    }
}

TEST(ProfileReference, FileListsReadOnlyTheSectionYetAgree)
{
    testing_support::TempDir dir;
    FileMaker make(99);
    const std::string path = dir / "Default.shl";
    for (int i = 0; i < 300; ++i) {
        // Long enough that the read stops in the middle of the file now and then.
        std::string bytes = make.File();
        const std::string filler = "[Pad]\r\n" + std::string(300'000, 'x') + "\r\n";
        if (make.Pick(2) == 0)
            bytes = make.Pick(2) == 0 ? filler + bytes : bytes + "\r\n" + filler + make.File();
        testing_support::WriteBytes(path, bytes);
        std::vector<std::string> listed;
        ASSERT_TRUE(profile::ListedValuesInFile(path, "Data", "Entry", listed));
        ASSERT_EQ(listed, RefList(bytes, {}, "Data", "Entry")) << testing::PrintToString(bytes.substr(0, 400));
    }
}

TEST(ProfileReference, EditsReadBackAndSurviveTheRewrite)
{
    FileMaker make(424'242);
    for (int i = 0; i < kFiles / 3; ++i) {
        const std::string bytes = make.File();
        Document doc = Document::FromBytes(bytes);
        Edits edits;
        const int count = make.Pick(12);
        for (int e = 0; e < count; ++e) {
            static const char* const sections[] = {"Data", "data", "New", "IDS_A", "Other", "new"};
            const std::string section = sections[make.Pick(6)];
            const std::string key = make.Pick(2) == 0 ? "Entry" + std::to_string(make.Pick(12)) : make.Key();
            const std::string value = make.Pick(4) == 0 ? "" : "V" + std::to_string(e) + (make.Pick(3) == 0 ? " " : "");
            if (!doc.Set(section, key, value))
                continue;  // refused: the document is as it was
            edits.push_back({{section, key}, value});
        }
        const Document back = Document::FromBytes(doc.ToBytes());
        for (const char* section : {"Data", "New", "IDS_A", "Other"}) {
            for (const char* key : {"Entry0", "Entry1", "Entry2", "Entry5", "Comment", "IDS_A", "k"}) {
                ASSERT_EQ(doc.Get(section, key), RefRead(bytes, edits, section, key))
                    << testing::PrintToString(bytes) << " [" << section << "] " << key;
                ASSERT_EQ(back.Get(section, key), RefRead(bytes, edits, section, key))
                    << testing::PrintToString(doc.ToBytes()) << " [" << section << "] " << key;
            }
            ASSERT_EQ(doc.ListedValues(section, "Entry"), RefList(bytes, edits, section, "Entry"))
                << testing::PrintToString(bytes) << " [" << section << "]";
            ASSERT_EQ(back.ListedValues(section, "Entry"), RefList(bytes, edits, section, "Entry"));
        }
    }
}

// Forward passes answer only what the reference reads, whatever is asked in whatever order, each
// name once; asked for names in the order the file holds them, they answer every one.
TEST(ProfileReference, InOrderReadsAgreeOnRandomFiles)
{
    using Kind = profile::InOrderAnswer::Kind;
    FileMaker make(8'675'309);
    std::string_view fileText;  // the file the answers are about
    const auto agrees = [&fileText](const profile::InOrderAnswer& answer, const std::optional<std::string>& expected) {
        if (answer.kind == Kind::Unknown)
            return true;
        if (answer.kind == Kind::Missing)
            return !expected;
        // A value is a view into the text, which a caller may keep as its place there.
        return expected && *expected == answer.value && answer.value.data() >= fileText.data() &&
               answer.value.data() + answer.value.size() <= fileText.data() + fileText.size();
    };
    for (int i = 0; i < kFiles; ++i) {
        const std::string bytes = make.File();
        const Document doc = Document::FromBytes(bytes);
        fileText = doc.text();
        const std::string key = make.Key();
        // The names to ask, each once; a second pair of passes is told which names will be asked
        // and keeps only those it goes by.
        std::vector<std::string> sectionNames;
        std::vector<std::string> keyNames;
        std::set<std::string> sectionsAsked;
        std::set<std::string> keysAsked;
        for (int ask = make.Pick(12); ask > 0; --ask) {
            if (std::string name = make.Name(); sectionsAsked.insert(Lower(name)).second)
                sectionNames.push_back(std::move(name));
            if (std::string name = make.Key(); keysAsked.insert(Lower(name)).second)
                keyNames.push_back(std::move(name));
        }
        const auto onlyAmong = [](const std::vector<std::string>& names) {
            std::set<std::uint64_t> hashes;
            for (const std::string& name : names)
                hashes.insert(profile::NoCaseHash(name));
            return [hashes](std::uint64_t hash) { return hashes.count(hash) != 0; };
        };
        profile::SectionsInOrder sections(doc.text(), key);
        profile::KeysInOrder keys(doc.text(), "Data");
        profile::SectionsInOrder toldSections(doc.text(), key, onlyAmong(sectionNames));
        profile::KeysInOrder toldKeys(doc.text(), "Data", onlyAmong(keyNames));
        for (size_t ask = 0; ask < std::max(sectionNames.size(), keyNames.size()); ++ask) {
            if (ask < sectionNames.size()) {
                const std::string& section = sectionNames[ask];
                const std::optional<std::string> expected = RefGet(bytes, section, key);
                ASSERT_TRUE(agrees(sections.Read(section), expected))
                    << testing::PrintToString(bytes) << " [" << section << "] " << key;
                ASSERT_TRUE(agrees(toldSections.Read(section), expected))
                    << testing::PrintToString(bytes) << " told [" << section << "] " << key;
            }
            if (ask < keyNames.size()) {
                const std::string& name = keyNames[ask];
                const std::optional<std::string> expected = RefGet(bytes, "Data", name);
                ASSERT_TRUE(agrees(keys.Read(name), expected)) << testing::PrintToString(bytes) << " [Data] " << name;
                ASSERT_TRUE(agrees(toldKeys.Read(name), expected))
                    << testing::PrintToString(bytes) << " told [Data] " << name;
            }
        }
    }

    // Distinct names asked in file order: every answer comes from the pass.
    std::string file = "; entries\r\n[Data]\r\n";
    for (int n = 0; n < 50; ++n)
        file += (n % 7 == 3 ? "ids_" : "IDS_") + std::to_string(n) +
                (n % 5 == 0 ? "\r\n" : "=text " + std::to_string(n) + "\r\n");
    for (int n = 0; n < 50; ++n)
        file += (n % 3 == 0 ? "[IDS_" : "[ ids_") + std::to_string(n) + "]\r\n" +
                (n % 4 == 0 ? "Other=x\r\n" : "Comment=note " + std::to_string(n) + "\r\n");
    const Document doc = Document::FromBytes(file);
    fileText = doc.text();
    profile::SectionsInOrder sections(doc.text(), "comment");
    profile::KeysInOrder keys(doc.text(), "DATA");
    for (int n = 0; n < 50; ++n) {
        const std::string name = "IDS_" + std::to_string(n);
        const profile::InOrderAnswer comment = sections.Read(name);
        const profile::InOrderAnswer text = keys.Read(name);
        ASSERT_NE(comment.kind, Kind::Unknown) << name;
        ASSERT_NE(text.kind, Kind::Unknown) << name;
        EXPECT_TRUE(agrees(comment, RefGet(file, name, "Comment"))) << name;
        EXPECT_TRUE(agrees(text, RefGet(file, "Data", name))) << name;
    }
    EXPECT_EQ(sections.Read("IDS_NONE").kind, Kind::Missing);
    EXPECT_EQ(keys.Read("IDS_NONE").kind, Kind::Missing);

    // A header passed unasked leaves its name to the lookups: the first [A] is behind the pass.
    const std::string twice = "[A]\r\nComment=first\r\n[B]\r\nComment=b\r\n[a]\r\nComment=second\r\n";
    profile::SectionsInOrder passed(twice, "Comment");
    EXPECT_EQ(passed.Read("B").value, "b");
    EXPECT_EQ(passed.Read("a").kind, Kind::Unknown);
}

// Lines appended as the file is written come out byte for byte as the same Set calls would make
// them after every edit held: keys at one section's insert point (after keys the edits insert
// there, before new sections that begin at the same offset), new sections at the end.
TEST(ProfileReference, AppendedLinesWriteWhatTheEditsWould)
{
    FileMaker make(1'234'567);
    for (int i = 0; i < kFiles; ++i) {
        std::string bytes = make.File();
        if (i % 5 == 4 && !bytes.starts_with("\xEF\xBB\xBF")) {
            std::string wide = "\xFF\xFE";  // the same text as UTF-16
            for (const char c : bytes)
                wide += std::string{c, '\0'};
            bytes = wide;
        }
        Document edited = Document::FromBytes(bytes);
        Document appended = Document::FromBytes(bytes);
        static const char* const sections[] = {"Data", "data", "New", "IDS_A", "Other", "x"};
        for (int e = make.Pick(8); e > 0; --e) {
            const std::string section = sections[make.Pick(6)];
            const std::string key = make.Pick(2) == 0 ? "Entry" + std::to_string(make.Pick(12)) : make.Key();
            const std::string value = make.Value();
            if (edited.Set(section, key, value)) {
                ASSERT_TRUE(appended.Set(section, key, value));
            }
        }
        const std::string keysSection = sections[make.Pick(6)];
        if (!appended.HasSectionInText(keysSection))
            continue;
        std::vector<std::pair<std::string, std::string>> keys;
        std::vector<std::pair<std::string, std::string>> added;
        for (int k = make.Pick(5); k > 0; --k) {
            const std::string key = make.Pick(3) == 0 ? make.Key() : "Add" + std::to_string(k);
            const std::string value = make.Value();
            if (appended.IsNewKey(keysSection, key) && appended.WhyNotWritable(keysSection, key, value).empty() &&
                std::none_of(keys.begin(), keys.end(), [&](const auto& kv) { return SameName(kv.first, key); }))
                keys.emplace_back(key, value);
        }
        for (int k = make.Pick(4); k > 0; --k) {
            const std::string name = make.Pick(3) == 0 ? make.Name() : "Added" + std::to_string(k);
            const std::string value = make.Value();
            if (appended.IsNewSection(name) && appended.WhyNotWritable(name, "Comment", value).empty() &&
                std::none_of(added.begin(), added.end(), [&](const auto& kv) { return SameName(kv.first, name); }))
                added.emplace_back(name, value);
        }
        for (const auto& [key, value] : keys)
            ASSERT_TRUE(edited.Set(keysSection, key, value));
        for (const auto& [name, value] : added)
            ASSERT_TRUE(edited.Set(name, "Comment", value));

        profile::AppendedLines lines;
        lines.keysSection = keysSection;
        lines.keys = [&](const auto& key) {
            for (const auto& [name, value] : keys)
                key(name, value);
        };
        lines.sections = [&](const auto& section) {
            for (const auto& [name, value] : added)
                section(name, "Comment", value);
        };
        std::string written;
        size_t pieces = 0;
        ASSERT_TRUE(appended.WriteWith(lines, [&](std::string_view piece) {
            written += piece;
            ++pieces;
            return true;
        }));
        ASSERT_EQ(written, edited.ToBytes()) << testing::PrintToString(bytes) << " keys into [" << keysSection << "]";
        EXPECT_EQ(appended.WriteWith(lines, [](std::string_view) { return false; }), pieces == 0);
    }
}

}  // namespace
