// The reading and writing rules of profile files, as a table of file -> operation -> result.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "profile/profile.h"

namespace {

using profile::Document;

// One read example: looking up key in section of the file must give expected. The optional keeps a
// miss apart from an empty value, so "A=" expects "" while a key line without '=' expects nullopt.
struct ReadCase {
    // Becomes the test's name through the lambda passed to each INSTANTIATE_TEST_SUITE_P.
    // GoogleTest accepts only letters, digits and underscores there, and no two cases of one
    // instantiation may share a name.
    const char* name;
    // A std::string and not a char pointer, because some cases hold NUL bytes. Such literals need
    // the s suffix: without it the conversion stops at the first NUL and the rest of the file is
    // lost.
    std::string file;
    std::string section;
    std::string key;
    std::optional<std::string> expected;  // nullopt: a miss
};

class ReadRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRules, ReadsAsThePlatformDoes)
{
    const ReadCase& c = GetParam();
    const Document doc = Document::FromBytes(c.file);
    // Compares optional with optional, so finding an empty value where a miss is expected fails,
    // and the reverse too.
    EXPECT_EQ(doc.Get(c.section, c.key), c.expected);
    // An untouched document gives back its bytes exactly.
    EXPECT_EQ(doc.ToBytes(), c.file);
}

using namespace std::string_literals;

// Names match without regard to case, and the first match decides even when it has no value: in
// "k", "k=2" the lookup stops at the bare k and misses. A header runs to the last ']' of its line,
// so "[a]b]" names "a]b". A semicolon has no special meaning: ";k=1" is a key named ";k", and
// ";[Data]" opens no section. Lines before the first header belong to the section with the empty
// name.
INSTANTIATE_TEST_SUITE_P(
    Examples, ReadRules,
    ::testing::Values(ReadCase{"BlanksAroundValue", "[Data]\r\nEntry0= Hello \r\n", "Data", "entry0", "Hello"},
                      ReadCase{"QuotedValueAndSpacedHeader", "[ Data ]\nk=\"  x \"\n", "data", "K", "  x "},
                      ReadCase{"HeaderUpToLastBracket", "[a]b]\nk=1\n", "a]b", "k", "1"},
                      ReadCase{"FirstSectionWins", "[Data]\nk=1\n[data]\nk=2\n", "Data", "k", "1"},
                      ReadCase{"KeyWithoutEquals", "[Data]\nk\n", "Data", "k", std::nullopt},
                      ReadCase{"KeyWithoutEqualsHidesLater", "[Data]\nk\nk=2\n", "Data", "k", std::nullopt},
                      ReadCase{"SemicolonHeaderIsNoHeader", ";[Data]\nk=1\n", "Data", "k", std::nullopt},
                      ReadCase{"SemicolonKeyIsAKey", "[Data]\n;k=1\n", "Data", ";k", "1"},
                      ReadCase{"LinesBeforeFirstHeader", "k=0\n[Data]\nk=1\n", "", "k", "0"}),
    [](const auto& test) { return std::string(test.param.name); });

// Space, tab, \v, \f and \x1A all count as blanks here. The literal is split before the digit 1
// because "\x1A1" would be read as one longer hex escape. A NUL ends a name or value early, so
// "A\0x=1" is key A. One pair of equal quotes is removed, but a lone or mismatched quote stays.
// Blank lines ahead of the first header make no unnamed section, so in the last case "" finds "[]"
// and k gives 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadRules,
    ::testing::Values(ReadCase{"CrOnlyLines", "[S]\rA=1\rB=2\r", "S", "B", "2"},
                      ReadCase{"NoFinalBreak", "[S]\nA=1", "S", "a", "1"},
                      ReadCase{"BlanksBeforeHeader", " \t[S]\x1A\nA=1\n", "S", "A", "1"},
                      ReadCase{"EveryBlankAroundNamesAndValue",
                               "\f\v\x1A[\x1A\v S \f\x1A]\n\v\f\x1A A \x1A\v= \f\x1A" "1\x1A\v\f\n", "s", "a", "1"},
                      ReadCase{"LaterHeaderAfterCrOnlyBreak", "[S]\rA=1\r \t[T]\rB=2\r", "T", "B", "2"},
                      ReadCase{"TextAfterBracketIgnored", "[S] junk\nA=1\n", "S", "A", "1"},
                      ReadCase{"BracketWithoutCloseIsKey", "[S]\n[T\nA=1\n", "S", "A", "1"},
                      ReadCase{"BracketKeyName", "[S]\n[T=5\n", "S", "[T", "5"},
                      ReadCase{"SplitAtFirstEquals", "[S]\nA = b=c \n", "S", "A", "b=c"},
                      ReadCase{"EmptyValue", "[S]\nA=\n", "S", "A", ""},
                      ReadCase{"EmptyQuotedValue", "[S]\nA=\"\"\n", "S", "A", ""},
                      ReadCase{"SingleQuotes", "[S]\nA=' y '\n", "S", "A", " y "},
                      ReadCase{"MismatchedQuotesStay", "[S]\nA=\"y'\n", "S", "A", "\"y'"},
                      ReadCase{"LoneQuoteStays", "[S]\nA=\"\n", "S", "A", "\""},
                      ReadCase{"ValueEndsAtNul", "[S]\nA=ab\0cd\n"s, "S", "A", "ab"},
                      ReadCase{"NameEndsAtNul", "[S]\nA\0x=1\n"s, "S", "A", "1"},
                      ReadCase{"SectionNameEndsAtNul", "[S\0T]\nA=1\n"s, "S", "A", "1"},
                      ReadCase{"MissingSection", "[S]\nA=1\n", "T", "A", std::nullopt},
                      ReadCase{"MissingKey", "[S]\nA=1\n", "S", "B", std::nullopt},
                      ReadCase{"KeyOfLaterSectionNotSeen", "[S]\nA=1\n[T]\nB=2\n", "S", "B", std::nullopt},
                      ReadCase{"DuplicateSectionsInvisible", "[S]\n[T]\n[s]\nA=1\n", "S", "A", std::nullopt},
                      ReadCase{"EmptyFile", "", "S", "A", std::nullopt},
                      ReadCase{"NoImplicitSectionWhenOnlyBlanks", "\n \n[]\nk=2\n", "", "k", "2"}),
    [](const auto& test) { return std::string(test.param.name); });

// One write example: setting key in section to value must turn file into expected, byte for byte.
// Comparing whole files also shows that untouched lines keep their spacing and line breaks.
struct WriteCase {
    const char* name;
    std::string file;
    std::string section;
    std::string key;
    std::string value;
    std::string expected;  // the whole file afterwards
};

// Shared by three tests, so each row runs once on a fresh document, once after repeated reads and
// once after an announcement. The resulting bytes must not depend on how the line was found.
class WriteRules : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteRules, EditsOnlyWhatIsAsked)
{
    const WriteCase& c = GetParam();
    Document doc = Document::FromBytes(c.file);
    // Stops this case when the write is refused, since the checks below would only repeat that
    // failure.
    ASSERT_TRUE(doc.Set(c.section, c.key, c.value));
    EXPECT_EQ(doc.ToBytes(), c.expected);
    // Value is the plain text, not what stands in the file: " padded " is stored with quotes
    // around it and must come back without them.
    EXPECT_EQ(doc.Get(c.section, c.key), c.value);
    // Parses the written bytes anew, so the value has to be in the file itself and not just in the
    // edited document's state.
    EXPECT_EQ(Document::FromBytes(doc.ToBytes()).Get(c.section, c.key), c.value);
}

// The same edit after the names were read twice: the section and the key are then found, and a
// new key's place is known, through the indexes built from a second lookup on.
TEST_P(WriteRules, SameEditAfterRepeatedReads)
{
    const WriteCase& c = GetParam();
    Document doc = Document::FromBytes(c.file);
    const std::optional<std::string> before = doc.Get(c.section, c.key);
    // The second lookup must agree with the first, whether that was a hit or a miss. Many rows add
    // a new key, so a repeated miss is covered as well.
    EXPECT_EQ(doc.Get(c.section, c.key), before);
    ASSERT_TRUE(doc.Set(c.section, c.key, c.value));
    EXPECT_EQ(doc.ToBytes(), c.expected);
}

// The same edit when the section and the key were announced: one pass finds them for the edit.
TEST_P(WriteRules, SameEditWhenAnnounced)
{
    const WriteCase& c = GetParam();
    Document doc = Document::FromBytes(c.file);
    // The announcements have to come before Set, which is the first call here that needs the
    // section and key located.
    doc.ExpectSections({c.section});
    doc.ExpectKeys(c.section, {c.key});
    ASSERT_TRUE(doc.Set(c.section, c.key, c.value));
    EXPECT_EQ(doc.ToBytes(), c.expected);
}

// A new key goes after the last line of its section that isn't blank, so B=2 lands before the
// empty line and not after it. Replacing a value drops everything to the end of the line, "; note"
// included. A last line without a break gets one before anything is appended. With no break in the
// file to copy, "\r\n" is used.
INSTANTIATE_TEST_SUITE_P(
    Examples, WriteRules,
    ::testing::Values(
        WriteCase{"KeyWithoutEqualsGetsValue", "[Data]\r\nk\r\nk=2\r\n", "Data", "k", "3", "[Data]\r\nk=3\r\nk=2\r\n"},
        WriteCase{"NewKeyBeforeBlankLines", "[S]\r\nA=1\r\n\r\n[T]\r\n", "S", "B", "2",
                  "[S]\r\nA=1\r\nB=2\r\n\r\n[T]\r\n"},
        WriteCase{"NewSectionAfterMissingBreak", "[S]\nA=1", "U", "k", "v", "[S]\nA=1\n[U]\nk=v\n"},
        WriteCase{"ValueReplacedToLineEnd", "[S]\r\nA = old ; note\r\n", "s", "a", "new", "[S]\r\nA = new\r\n"},
        WriteCase{"EmptyFile", "", "Data", "Entry0", "X", "[Data]\r\nEntry0=X\r\n"},
        WriteCase{"PaddedValueQuoted", "[S]\r\n", "S", "k", " padded ", "[S]\r\nk=\" padded \"\r\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// New lines use the file's first break: "[S]\nA=1\r\n" gains lines ending in "\n". Blanks up to
// the value stay, those after it go, so "  A  =\t1  " becomes "  A  =\t2". Values with a blank at
// an edge or a matching pair of outer quotes are wrapped in double quotes, because reading strips
// one pair: ""x"" reads back as "x" with its quotes. Section "" means the lines before the first
// header if there are any, otherwise a "[]" header is appended.
INSTANTIATE_TEST_SUITE_P(
    Rules, WriteRules,
    ::testing::Values(
        WriteCase{"FirstOfDuplicateKeys", "[S]\nA=1\nA=2\n", "S", "a", "9", "[S]\nA=9\nA=2\n"},
        WriteCase{"FirstOfDuplicateSections", "[S]\nA=1\n[s]\nA=2\n", "S", "B", "3", "[S]\nA=1\nB=3\n[s]\nA=2\n"},
        WriteCase{"NewKeyAfterHeaderOnly", "[S]\n\n[T]\n", "S", "k", "v", "[S]\nk=v\n\n[T]\n"},
        WriteCase{"NewKeyInLastLineWithoutBreak", "[S]\r\nA=1", "S", "B", "2", "[S]\r\nA=1\r\nB=2\r\n"},
        WriteCase{"NewKeyAfterHeaderWithoutBreak", "[S]", "S", "B", "2", "[S]\r\nB=2\r\n"},
        WriteCase{"CrOnlyBreaksFollowed", "[S]\rA=1\r", "S", "B", "2", "[S]\rA=1\rB=2\r"},
        WriteCase{"FirstBreakDecidesStyle", "[S]\nA=1\r\n", "T", "B", "2", "[S]\nA=1\r\n[T]\nB=2\n"},
        WriteCase{"NewSectionNoBlankLine", "[S]\r\nA=1\r\n\r\n", "T", "k", "v", "[S]\r\nA=1\r\n\r\n[T]\r\nk=v\r\n"},
        WriteCase{"KeepsLeadingBlanksAfterEquals", "[S]\n  A  =\t1  \n", "S", "A", "2", "[S]\n  A  =\t2\n"},
        WriteCase{"EmptyValueWritesKeyEquals", "[S]\nA=1\n", "S", "A", "", "[S]\nA=\n"},
        WriteCase{"QuotedLookingValueQuoted", "[S]\n", "S", "A", "\"x\"", "[S]\nA=\"\"x\"\"\n"},
        WriteCase{"SingleQuotedLookingValueQuoted", "[S]\n", "S", "A", "'x'", "[S]\nA=\"'x'\"\n"},
        WriteCase{"InnerQuotesAsTheyStand", "[S]\n", "S", "A", "say \"hi\"", "[S]\nA=say \"hi\"\n"},
        WriteCase{"TrailingTabQuoted", "[S]\n", "S", "A", "x\t", "[S]\nA=\"x\t\"\n"},
        WriteCase{"SectionWithBracket", "", "a]b", "k", "1", "[a]b]\r\nk=1\r\n"},
        WriteCase{"ImplicitSection", "k=0\n[S]\n", "", "j", "1", "k=0\nj=1\n[S]\n"},
        WriteCase{"EmptySectionWhenNoImplicitOne", "[S]\n", "", "j", "1", "[S]\n[]\nj=1\n"},
        WriteCase{"CommentsAndOddLinesKept", "; note\n[S]\n;x=1\nodd line\n\n[T]\n", "S", "A", "1",
                  "; note\n[S]\n;x=1\nodd line\nA=1\n\n[T]\n"},
        WriteCase{"SemicolonKey", "[S]\n;k=1\n", "S", ";k", "2", "[S]\n;k=2\n"},
        WriteCase{"KeyLineWithNulName", "[S]\nk\0x\n"s, "S", "k", "1", "[S]\nk\0x=1\n"s},
        WriteCase{"ValueWithNulReplacedWhole", "[S]\nk=a\0b\n"s, "S", "k", "c", "[S]\nk=c\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// Only ASCII letters fold, at every position of a long name, whichever way it is found: the
// compare and the hash take eight bytes at a time, and the edges of the two letter ranges ('@' 'A'
// 'Z' '[' and '`' 'a' 'z' '{') are where a slip in that arithmetic shows.
TEST(NameCase, OnlyLettersFoldAtEveryPosition)
{
    struct Pair {
        char inFile;
        char asked;
        bool same;
    };
    // Each pair differs only in bit 0x20, just as 'A' (0x41) and 'a' (0x61) do. Folding by that
    // bit alone would also match '@' (0x40) with '`' (0x60), which the last four pairs forbid.
    const Pair pairs[] = {{'A', 'a', true},  {'a', 'A', true},  {'Z', 'z', true},  {'z', 'Z', true},
                          {'@', '`', false}, {'`', '@', false}, {'[', '{', false}, {'{', '[', false}};
    // Five whole words and three bytes over; the rest of the name differs in case too.
    const std::string fileBase(43, 'Q');
    const std::string askedBase(43, 'q');
    std::vector<std::string> wrong;  // "<name in file> asked as <name>: how it was looked up"
    for (size_t at = 0; at < fileBase.size(); ++at) {
        for (const Pair& pair : pairs) {
            std::string inFile = fileBase;
            std::string asked = askedBase;
            inFile[at] = pair.inFile;
            asked[at] = pair.asked;
            // The name under test serves both as a section and as a key in [S], and the two values
            // tell which lookup answered. With '[' at position 0 the key line starts like a
            // header, but it has no ']' and so is still read as a key.
            const std::string file = "[" + inFile + "]\r\nk=section\r\n[S]\r\n" + inFile + "=key\r\n";
            // Gathers mismatches instead of expecting each one, so a slip that hits many positions
            // gives one message with a count and a first example.
            const auto check = [&](const Document& doc, const std::string& how) {
                // The optional is spelled out because the conditional operator needs a common type
                // for the string and nullopt.
                if (doc.Get(asked, "k") != (pair.same ? std::optional<std::string>("section") : std::nullopt))
                    wrong.push_back(inFile + " asked as " + asked + ": section, " + how);
                if (doc.Get("S", asked) != (pair.same ? std::optional<std::string>("key") : std::nullopt))
                    wrong.push_back(inFile + " asked as " + asked + ": key, " + how);
            };
            // The first lookup scans, later ones go through the index built then.
            const Document doc = Document::FromBytes(file);
            for (const char* how : {"scanned", "indexed", "indexed again"})
                check(doc, how);
            // A new document, since the one above has already answered lookups and would not show
            // what an announcement does on its own.
            const Document announced = Document::FromBytes(file);
            announced.ExpectSections({asked});
            announced.ExpectKeys("S", {asked});
            check(announced, "announced");
        }
    }
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
}

// One write that Set must turn down because of its section, key or value.
struct RefusedCase {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

class RefusedWrites : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedWrites, LeaveTheDocumentUnchanged)
{
    const RefusedCase& c = GetParam();
    // Section S and key k exist, so the rows with a bad value aim at a line that could otherwise
    // be replaced, not only at new ones.
    const std::string file = "[S]\r\nk=1\r\n";
    Document doc = Document::FromBytes(file);
    EXPECT_FALSE(doc.Set(c.section, c.key, c.value));
    // Checked apart from the bytes, which alone would not show a document marked as changed by a
    // refused write.
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.ToBytes(), file);
}

// Most of these names could not be read back as given: "a=b" with value v would be read as key a
// with value "b=v", outer blanks would be trimmed, and a NUL would cut the name short. A line
// break would split the line in two. In the long rows the LF is at index 10, the CR at index 13 of
// 14 bytes, and the NUL at index 7, the last byte of the first word.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedWrites,
    ::testing::Values(RefusedCase{"KeyWithEquals", "S", "a=b", "v"}, RefusedCase{"EmptyKey", "S", "", "v"},
                      RefusedCase{"KeyBeginsWithBracket", "S", "[k]", "v"},
                      RefusedCase{"KeyWithLeadingBlank", "S", " k", "v"},
                      RefusedCase{"KeyWithTrailingSub", "S", "k\x1A", "v"},
                      RefusedCase{"KeyWithLineBreak", "S", "k\nj", "v"}, RefusedCase{"KeyWithNul", "S", "k\0j"s, "v"},
                      RefusedCase{"SectionWithCr", "S\rT", "k", "v"},
                      RefusedCase{"SectionWithTrailingBlank", "S ", "k", "v"},
                      RefusedCase{"SectionWithNul", "S\0"s, "k", "v"}, RefusedCase{"ValueWithLf", "S", "k", "a\nb"},
                      RefusedCase{"ValueWithCr", "S", "k", "a\rb"}, RefusedCase{"ValueWithNul", "S", "k", "a\0b"s},
                      // Past the first eight bytes, and in the last ones, as the word-wise scan meets them.
                      RefusedCase{"LongValueWithLfInSecondWord", "S", "k", "0123456789\nabcdef"},
                      RefusedCase{"LongKeyWithCrInLastBytes", "S", "key_name_long\r", "v"},
                      RefusedCase{"LongSectionWithNulAtByteEight", "Section\0Name"s, "k", "v"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
