// The translation kinds of the check, driven through CheckProject over projects written byte for
// byte: a table of reference and translation lines per kind, each with the finding it must give
// (or none); texts in UTF-16 and 8-bit files; lengths as the platform counts them; and the rule
// that picks the reference language.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "profile/text_encoding.h"
#include "store/project_check.h"
#include "store/translation_check.h"
#include "tests/support/temp_dir.h"

using namespace store;

namespace {

using testing_support::TempDir;
using testing_support::WriteBytes;

constexpr const char* kReference = "0009-English";
constexpr const char* kTranslation = "0007-German";

std::string Utf16(const std::string& utf8)
{
    return profile::EncodeFile(profile::Encoding::Utf16Le, utf8, "");
}

// A project listing `identifiers`, each with a comment; `texts` per language are the raw value
// lines ("IDS_A=Text"), written as they stand after "[Data]" (UTF-16 where `utf16` names the
// language).
struct ProjectFiles {
    std::vector<std::string> identifiers;
    std::vector<std::pair<std::string, std::vector<std::string>>> texts;
    std::vector<std::string> utf16 = {};
    std::string comment = "A comment";
};

void Write(const TempDir& dir, const ProjectFiles& p)
{
    std::string def = "[Data]\r\n";
    for (std::size_t i = 0; i < p.identifiers.size(); ++i)
        def += "Entry" + std::to_string(i) + "=" + p.identifiers[i] + "\r\n";
    for (const std::string& identifier : p.identifiers)
        def += "\r\n[" + identifier + "]\r\nComment=" + p.comment + "\r\n";
    WriteBytes(dir.path() / "String Tables" / "Default.shl", def);
    for (const auto& [language, lines] : p.texts) {
        std::string value = "[Data]\r\n";
        for (const std::string& line : lines)
            value += line + "\r\n";
        const bool wide = std::find(p.utf16.begin(), p.utf16.end(), language) != p.utf16.end();
        WriteBytes(dir.path() / "String Tables" / language / "value.shl", wide ? Utf16(value) : value);
    }
}

std::vector<CString> Languages(const ProjectFiles& p)
{
    std::vector<CString> languages;
    for (const auto& [language, lines] : p.texts)
        languages.emplace_back(language);
    return languages;
}

ProjectCheck Check(const ProjectFiles& p, KindSet kinds = KindSet::All(), const char* reference = kReference)
{
    TempDir dir;
    Write(dir, p);
    return CheckProject(CString(dir.path().string()), Languages(p), {kinds, reference});
}

// "kind: detail" without the detail's "entry N: ", for comparing with a table's expectation.
std::string Described(const Finding& f)
{
    const std::string prefix = "entry " + f.entry + ": ";
    const std::string detail = f.detail.starts_with(prefix) ? f.detail.substr(prefix.size()) : f.detail;
    return std::string(FindingKindName(f.kind)) + ": " + detail;
}

std::vector<std::string> Described(const ProjectCheck& check)
{
    std::vector<std::string> described;
    for (const Finding& f : check.findings)
        described.push_back(Described(f) + (f.language.IsEmpty() ? "" : " [" + f.language.str() + "]"));
    return described;
}

struct PairCase {
    const char* reference;    // the value as it stands in the file, after "IDS_ROW="
    const char* translation;  // the same in the translation's file
    const char* finding;      // "kind: detail", or nullptr for none
};

void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << "\"" << c.reference << "\" / \"" << c.translation << "\"";
}

class TranslationPair : public testing::TestWithParam<PairCase> {};

// Every kind is chosen, untranslated too; the reference has the same text as itself, so a finding
// for it would show that it was compared with itself.
TEST_P(TranslationPair, GivesItsFindingOrNone)
{
    const PairCase& c = GetParam();
    const ProjectCheck check = Check({{"IDS_ROW"},
                                      {{kTranslation, {std::string("IDS_ROW=") + c.translation}},
                                       {kReference, {std::string("IDS_ROW=") + c.reference}}}});
    std::vector<std::string> expected;
    if (c.finding)
        expected.push_back(std::string(c.finding) + " [" + kTranslation + "]");
    EXPECT_EQ(Described(check), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Placeholders, TranslationPair,
    testing::Values(
        PairCase{"Copy %s to %d", "Kopiere %s nach %d", nullptr},
        PairCase{"%s of %d", "%d von %s",
                 "placeholders: in another order: \"%d\", \"%s\" where the reference has "
                 "\"%s\", \"%d\""},
        PairCase{"%s of [ProductName]", "%s von [PRODUCTNAME]",
                 "placeholders: missing \"[ProductName]\"; extra \"[PRODUCTNAME]\""},
        // "%%" is a percent sign: what follows it is text.
        PairCase{"100%% sure", "100%%ig sicher", nullptr},
        PairCase{"%%d percent", "%d Prozent", "placeholders: extra \"%d\""},
        PairCase{"%5.2f MB free", "%5.2f MB frei", nullptr},
        PairCase{"%5.2f MB free", "%.2f MB frei", "placeholders: missing \"%5.2f\"; extra \"%.2f\""},
        PairCase{"Name: %ls", "Name: %s", "placeholders: missing \"%ls\"; extra \"%s\""},
        // Positional arguments name what fills them: their order may change.
        PairCase{"Copy %1 to %2", "Nach %2 kopieren: %1", nullptr},
        PairCase{"%1!s! of %2!d!", "%2!d! von %1!s!", nullptr},
        PairCase{"Copy %1 to %2", "Kopiere %1", "placeholders: missing \"%2\""},
        PairCase{"Open %1.txt", "%1 öffnen", nullptr}, PairCase{"{0} of {1:N2}", "{1:N2} von {0}", nullptr},
        PairCase{"{{0}} stays", "{0} bleibt", "placeholders: extra \"{0}\""},
        PairCase{"Log in [%TEMP]", "Protokoll in [TEMP]", "placeholders: missing \"[%TEMP]\"; extra \"[TEMP]\""},
        PairCase{"Copy [#readme.txt]", "[#readme.txt] kopieren", nullptr}, PairCase{"[1] item", "[2] Element", nullptr},
        // Arguments past the first 64 bytes, the scan's block, and across its end.
        PairCase{"A sentence long enough that its arguments stand past the scan's first block: %s, {0}, [Dir]",
                 "Ein Satz, lang genug, dass seine Argumente hinter dem ersten Block stehen: %d, {0}, [DIR]",
                 "placeholders: missing \"%s\", \"[Dir]\"; extra \"%d\", \"[DIR]\""},
        PairCase{"Sixty-two bytes of text come before the argument following:  %1!s! here",
                 "Dreiundsechzig Bytes Text stehen vor dem Argument, das folgt: %1!d!",
                 "placeholders: missing \"%1!s!\"; extra \"%1!d!\""},
        // A property across the block's end: the "%S" inside it is no printf argument.
        PairCase{"Sixty-three bytes of text come before the property that names: [%SystemFolder]",
                 "[%SystemFolder] folgt", nullptr},
        // Both styles in one text, each compared by its own rule.
        PairCase{"%s to [INSTALLDIR] in {0} s", "%s nach [INSTALLDIR] in {0} s kopiert", nullptr},
        PairCase{"%s to [INSTALLDIR] in {0} s", "[INSTALLDIR]: %d in {1} s",
                 "placeholders: missing \"%s\", \"{0}\"; extra \"%d\", \"{1}\""}));

INSTANTIATE_TEST_SUITE_P(
    Accelerator, TranslationPair,
    testing::Values(PairCase{"&Next >", "&Weiter >", nullptr},
                    PairCase{"&Next >", "Weiter >",
                             "accelerator: the accelerator \"&N\" in the reference, no accelerator in the translation"},
                    PairCase{"&Next >", "&Wei&ter >",
                             "accelerator: the accelerator \"&N\" in the reference, 2 accelerators \"&W\", \"&t\" in "
                             "the translation"},
                    // "&&" is an ampersand; a "&" before a blank marks nothing.
                    PairCase{"Save && Close", "Speichern && Schließen", nullptr},
                    PairCase{"Save && Close", "Speichern && &Schließen",
                             "accelerator: no accelerator in the reference, the accelerator \"&S\" in the "
                             "translation"},
                    PairCase{"Tom & Jerry", "Tom und Jerry", nullptr}, PairCase{"&Über", "Ü&ber", nullptr},
                    PairCase{"&Öffnen", "Open",
                             "accelerator: the accelerator \"&Ö\" in the reference, no "
                             "accelerator in the translation"}));

INSTANTIATE_TEST_SUITE_P(
    Blanks, TranslationPair,
    testing::Values(
        PairCase{"\" Name\"", "Name", "blanks: leading blanks: \" \" in the reference, none in the translation"},
        PairCase{"\"Name: \"", "\"Nom : \"", nullptr},
        // The blank typed after an unquoted value is dropped by the read.
        PairCase{"\"Name: \"", "Nom :  ",
                 "blanks: trailing blanks: \" \" in the reference, none in the translation, whose line ends in "
                 "\"  \" that the read drops (only quotes keep them)"},
        PairCase{"Name:", "'Nom :\t'", "blanks: trailing blanks: none in the reference, \"\\t\" in the translation"},
        // Unquoted blanks are read as no blanks at all, on either side.
        PairCase{"  Name:  ", "Nom :", nullptr}));

INSTANTIATE_TEST_SUITE_P(Escapes, TranslationPair,
                         testing::Values(PairCase{"Line\\nTwo", "Zeile\\nZwei", nullptr},
                                         PairCase{"One\\nTwo\\tThree", "Eins Zwei\\tDrei",
                                                  "escapes: \"\\n\": 1 in the reference, 0 in the translation"},
                                         PairCase{"A\\r\\nB", "A\\nB\\n",
                                                  "escapes: \"\\n\": 1 in the reference, 2 in the translation; "
                                                  "\"\\r\": 1 in the reference, 0 in the translation"},
                                         // "\\" is a backslash: the "n" after it is a letter.
                                         PairCase{"C:\\\\new", "C:\\\\neu", nullptr}));

INSTANTIATE_TEST_SUITE_P(
    Punctuation, TranslationPair,
    testing::Values(
        PairCase{"Name:", "Nom :", nullptr},
        PairCase{"Name:", "Name", "punctuation: the reference ends in \":\", the translation in \"e\""},
        PairCase{"Loading...", "Laden…", nullptr}, PairCase{"Loading…", "Laden...", nullptr},
        PairCase{"Loading...", "Laden.", "punctuation: the reference ends in \"...\", the translation in \".\""},
        PairCase{"Ready!", "Bereit", "punctuation: the reference ends in \"!\", the translation in \"t\""},
        PairCase{"Continue?", "Weiter!", nullptr}, PairCase{"Continue?", "続行しますか？", nullptr},
        // A full stop alone is not judged.
        PairCase{"Done.", "Fertig", nullptr},
        // Trailing blanks are the blanks kind's; the end is what stands before them.
        PairCase{"\"Name: \"", "\"Nom \"", "punctuation: the reference ends in \":\", the translation in \"m\""}));

INSTANTIATE_TEST_SUITE_P(Untranslated, TranslationPair,
                         testing::Values(PairCase{"Setup", "Setup", "untranslated: the same text as the reference"},
                                         PairCase{"42 %", "42 %", nullptr},  // no letter
                                         PairCase{"Demo Suite", "Demo-Suite", nullptr}));

// A text missing on either side is not compared: the files' kinds report it, nothing else does.
TEST(TranslationCheck, MissingTextOnEitherSideIsNotCompared)
{
    const ProjectCheck check = Check(
        {{"IDS_A", "IDS_B"}, {{kTranslation, {"IDS_A=Weiter", "IDS_B="}}, {kReference, {"IDS_A", "IDS_B=&Next:"}}}});
    EXPECT_EQ(Described(check), (std::vector<std::string>{"no-text: the text is empty in value.shl [0007-German]",
                                                          "no-text: no text in value.shl [0009-English]"}));
}

// Each language is read on its own: a language after another finds none of its texts, and a
// line is read the same whether it comes where the list expects it or elsewhere, in other letter
// case, or holds a NUL (which ends its value).
TEST(TranslationCheck, EachLanguageFindsOnlyItsOwnTexts)
{
    const ProjectFiles p{{"IDS_A", "IDS_B", "IDS_C"},
                         {{kTranslation, {std::string("IDS_A=Kopiere %s\0 %d", 20), "IDS_C=Oeffnen", "ids_b=&Weiter"}},
                          {"000C-French", {"IDS_C=Ouvrir"}},
                          {kReference, {"IDS_A=Copy %s", "IDS_B=Next", "IDS_C=Open"}}}};
    EXPECT_EQ(Described(Check(p)),
              (std::vector<std::string>{
                  "accelerator: no accelerator in the reference, the accelerator \"&W\" in the translation "
                  "[0007-German]",
                  "no-text: no text in value.shl [000C-French]", "no-text: no text in value.shl [000C-French]"}));
}

// The reference given is the one compared with, and is itself compared with nothing.
TEST(TranslationCheck, AnyLanguageCanBeTheReference)
{
    const ProjectFiles p{{"IDS_A"}, {{kTranslation, {"IDS_A=&Weiter"}}, {kReference, {"IDS_A=Next"}}}};
    EXPECT_EQ(Described(Check(p, KindSet::Defaults(), kTranslation)),
              (std::vector<std::string>{"accelerator: the accelerator \"&W\" in the reference, no accelerator in "
                                        "the translation [0009-English]"}));
    EXPECT_EQ(Described(Check(p, KindSet::Defaults(), "")), std::vector<std::string>{});
}

TEST(TranslationCheck, KindsNotChosenAreNeitherJudgedNorReported)
{
    const ProjectFiles p{{"IDS_A", "IDS_A"}, {{kTranslation, {"IDS_A=Kopiere %d"}}, {kReference, {"IDS_A=&Copy %s:"}}}};
    EXPECT_EQ(Described(Check(p)).size(), 4u);  // listed-twice, placeholders, accelerator, punctuation
    KindSet only = KindSet::None();
    only.Add(FindingKind::Accelerator);
    EXPECT_EQ(Described(Check(p, only)), (std::vector<std::string>{"accelerator: the accelerator \"&C\" in the "
                                                                   "reference, no accelerator in the translation "
                                                                   "[0007-German]"}));
    KindSet ignore = KindSet::All();
    ignore.Remove(FindingKind::Placeholders);
    ignore.Remove(FindingKind::Accelerator);
    ignore.Remove(FindingKind::Punctuation);
    EXPECT_EQ(Described(Check(p, ignore)), (std::vector<std::string>{"listed-twice: also entry 0"}));
}

// The same characters in a UTF-16 reference and an 8-bit (Windows-1252) translation compare as
// the same: an unchanged text is found, and "…" (0x85) ends a text as "..." does.
TEST(TranslationCheck, TextsOfDifferentEncodingsCompareAsCharacters)
{
    ProjectFiles p{{"IDS_SIZE", "IDS_LOADING", "IDS_OPEN"},
                   {{kTranslation,
                     {"IDS_SIZE=Gr\xF6\xDF"
                      "e:",
                      "IDS_LOADING=Lade\x85",
                      "IDS_OPEN=\xD6"
                      "ffnen"}},
                    {kReference, {"IDS_SIZE=Größe:", "IDS_LOADING=Loading...", "IDS_OPEN=&Öffnen"}}},
                   {kReference}};
    const std::vector<std::string> expected{
        "accelerator: the accelerator \"&Ö\" in the reference, no accelerator in the translation [0007-German]",
        "untranslated: the same text as the reference [0007-German]"};
    EXPECT_EQ(Described(Check(p)), expected);
    // The other way round: an 8-bit reference, a UTF-16 translation.
    p.texts = {{kTranslation, {"IDS_SIZE=Größe:", "IDS_LOADING=Laden…", "IDS_OPEN=Öffnen"}},
               {kReference,
                {"IDS_SIZE=Gr\xF6\xDF"
                 "e:",
                 "IDS_LOADING=Loading...",
                 "IDS_OPEN=&\xD6"
                 "ffnen"}}};
    p.utf16 = {kTranslation};
    EXPECT_EQ(Described(Check(p)), expected);
}

struct LengthCase {
    const char* name;
    std::string text;  // UTF-8
    bool utf16;        // written in a UTF-16 file; else 8-bit, as the bytes of `text`
    const char* finding;
};

void PrintTo(const LengthCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Repeated(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

class TextLength : public testing::TestWithParam<LengthCase> {};

// Counted as the platform counts: bytes of an 8-bit file, UTF-16 units of a UTF-16 one. The text
// is the reference's, in a project of one language: both are judged.
TEST_P(TextLength, IsTooLongPastWhatAReadKeeps)
{
    const LengthCase& c = GetParam();
    ProjectFiles p{{"IDS_LONG"}, {{kReference, {"IDS_LONG=" + c.text}}}};
    if (c.utf16)
        p.utf16 = {kReference};
    std::vector<std::string> expected;
    if (c.finding)
        expected.push_back(std::string(c.finding) + " [0009-English]");
    EXPECT_EQ(Described(Check(p)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TextLength,
    testing::Values(
        LengthCase{"Ascii4095", std::string(4095, 'a'), false, nullptr},
        LengthCase{"Ascii4096", std::string(4096, 'a'), false, "too-long: text of 4096 bytes: a read keeps 4095"},
        // 4095 characters of two UTF-8 bytes: within in UTF-16, twice too long as 8-bit UTF-8 bytes.
        LengthCase{"Utf16Within", Repeated("é", 4095), true, nullptr},
        LengthCase{"Utf8Bytes", Repeated("é", 4095), false, "too-long: text of 8190 bytes: a read keeps 4095"},
        LengthCase{"Utf16Past", Repeated("é", 4096), true, "too-long: text of 4096 UTF-16 units: a read keeps 4095"},
        // A character past U+FFFF takes two UTF-16 units.
        LengthCase{"Utf16Pairs", Repeated("😀", 2048), true, "too-long: text of 4096 UTF-16 units: a read keeps 4095"}),
    [](const testing::TestParamInfo<LengthCase>& param) { return std::string(param.param.name); });

// Identifiers and comments are "Default.shl"'s, and found in it whatever the languages hold.
TEST(TranslationCheck, LongIdentifiersAndCommentsAreTooLong)
{
    const std::string name259 = "IDS_" + std::string(255, 'N');
    const std::string name260 = "IDS_" + std::string(256, 'N');
    ProjectFiles p{{name259, name260}, {{kReference, {name259 + "=A", name260 + "=B"}}}};
    p.comment = std::string(4096, 'c');
    EXPECT_EQ(Described(Check(p)), (std::vector<std::string>{"too-long: comment of 4096 bytes: a read keeps 4095",
                                                             "too-long: identifier of 260 bytes: a read keeps 259",
                                                             "too-long: comment of 4096 bytes: a read keeps 4095"}));
    p.comment = std::string(4095, 'c');
    EXPECT_EQ(Described(Check(p)), (std::vector<std::string>{"too-long: identifier of 260 bytes: a read keeps 259"}));
}

struct ReferenceCase {
    std::vector<CString> languages;
    std::optional<std::string_view> given;
    ReferenceLanguage::Outcome outcome;
    std::size_t index;
};

class ReferenceRule : public testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceRule, PicksTheGivenOrTheEnglishFolder)
{
    const ReferenceCase& c = GetParam();
    const ReferenceLanguage found = FindReferenceLanguage(c.languages, c.given);
    EXPECT_EQ(found.outcome, c.outcome);
    if (c.outcome == ReferenceLanguage::Outcome::Found) {
        EXPECT_EQ(found.index, c.index);
    }
}

using Outcome = ReferenceLanguage::Outcome;
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceRule,
    testing::Values(ReferenceCase{{"0007-German", "0009-English"}, std::nullopt, Outcome::Found, 1},
                    ReferenceCase{{"0007-German", "0009-ENGLISH"}, std::nullopt, Outcome::Found, 1},
                    ReferenceCase{{"0007-German", "000C-French"}, std::nullopt, Outcome::NoDefault, 0},
                    ReferenceCase{{}, std::nullopt, Outcome::NoDefault, 0},
                    ReferenceCase{{"0007-German", "0009-English"}, "0007-German", Outcome::Found, 0},
                    ReferenceCase{{"0007-German", "0009-English"}, "0007-GERMAN", Outcome::Found, 0},
                    ReferenceCase{{"0007-German", "0009-English"}, "0010-Klingon", Outcome::NotAmong, 0},
                    // Two folders equal but for letter case: the name given must be one of them exactly.
                    ReferenceCase{{"de", "DE"}, "DE", Outcome::Found, 1},
                    ReferenceCase{{"de", "DE"}, "De", Outcome::NotAmong, 0}));

}  // namespace
