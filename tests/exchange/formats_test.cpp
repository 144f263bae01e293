// Each format's writer and reader: what is written reads back as the same units, whatever the
// texts hold; what a format cannot hold is left out; the format is told by the content.
#include <gtest/gtest.h>

#include "exchange/translation_file.h"
#include "tests/exchange/exchange_test_support.h"

namespace exchange_test {
namespace {

using exchange::Format;

// Texts that each format must escape or quote somewhere.
const std::vector<Unit> kTrickyUnits{
    {"IDS_PLAIN", "A comment", "Hello", "Hallo"},
    {"IDS_MARKUP", "", "<b>Bold</b> & \"quoted\" 'single' ]]>", "<b>Fett</b> & \"zitiert\""},
    {"IDS_BLANKS", "  padded comment ", "  two leading, one trailing ", "\tTab first, then\ttab"},
    {"IDS_ESCAPES", "C:\\Path", "Line\\nbreak as two characters, 100% \\\\ done", "Zeile\\numbruch"},
    {"IDS_FORMULA", "=1+1", "=SUM(A1:A2)", "+49 30 1234; -minus, @at"},
    {"IDS_UNICODE", "Kommentar äöü", "Größe: 5 €", "日本語のテキスト"},
    {"IDS_MISSING", "no translation yet", "Only the reference", ""},
    {"IDS with space:and colon+plus%", "", "Odd name", "Seltsamer Name"},
};

// Writes the units with Written, reads the bytes back and returns what the reader made of them, so
// a caller compares the result with what it put in. The checks are EXPECTs, so after a failed read
// the function still returns, and the caller's comparison fails as well.
std::vector<Unit> RoundTrip(Format format, const std::vector<Unit>& units, exchange::FileLanguages* languages = nullptr)
{
    exchange::TranslationFile file;
    std::string error;
    const std::string bytes = Written(format, units);
    // The message carries the whole written text, since a parse error names a place in bytes that
    // exist nowhere else.
    EXPECT_TRUE(exchange::ReadTranslationFile(bytes, file, &error)) << error << "\n" << bytes;
    EXPECT_EQ(file.format, format);
    // Optional output: left null where a test compares just the units.
    if (languages)
        *languages = file.languages;
    return UnitsOf(file);
}

TEST(ExchangeFormats, EveryFormatReadsBackWhatItWrote)
{
    for (const Format format : {Format::Xliff, Format::Po, Format::Csv}) {
        SCOPED_TRACE(std::string(exchange::FormatName(format)));
        exchange::FileLanguages languages;
        // The comparison covers all four texts of a unit and the order of the units, so a format
        // that sorted or trimmed would fail here.
        EXPECT_EQ(RoundTrip(format, kTrickyUnits, &languages), kTrickyUnits);
        EXPECT_EQ(languages.languageFolder, "0007-German");
        EXPECT_EQ(languages.referenceFolder, "0009-English");
        // The CSV header names just the two folders, as in "0009-English,0007-German", so there is
        // no language tag to read back from it.
        if (format != Format::Csv) {
            EXPECT_EQ(languages.languageTag, "de");
        }
    }
}

TEST(ExchangeFormats, WhatAFormatCannotHoldIsLeftOutAndNamed)
{
    // The first three units each break a rule of one format, and the last is plain. In XML 1.0
    // neither U+0007 nor U+FFFF (the bytes EF BF BF) is a character, and no escape can stand for
    // them.
    const std::vector<Unit> units{
        {"IDS_EMPTY_REFERENCE", "", "", "Nur die Übersetzung"},
        {"IDS_CONTROL", "", "Bell \x07 here", "Glocke"},
        {"IDS_NONCHARACTER", "", "Not a character: \xEF\xBF\xBF", "x"},
        {"IDS_FINE", "", "Fine", "Gut"},
    };
    std::vector<std::string> poLeftOut;
    Written(Format::Po, units, &poLeftOut);
    EXPECT_EQ(poLeftOut, std::vector<std::string>{"IDS_EMPTY_REFERENCE"});  // an empty msgid is the header's

    std::vector<std::string> xliffLeftOut;
    Written(Format::Xliff, units, &xliffLeftOut);
    // The names come in the order of the units. IDS_EMPTY_REFERENCE is not among them: an XLIFF
    // source may be empty, unlike a PO msgid.
    EXPECT_EQ(xliffLeftOut, (std::vector<std::string>{"IDS_CONTROL", "IDS_NONCHARACTER"}));

    std::vector<std::string> csvLeftOut;
    // RoundTrip does not pass on the names left out, so the units are written a second time below
    // to collect them.
    const std::vector<Unit> back = RoundTrip(Format::Csv, units);
    Written(Format::Csv, units, &csvLeftOut);
    EXPECT_TRUE(csvLeftOut.empty());
    EXPECT_EQ(back, units);
}

TEST(ExchangeFormats, WrittenFormsAsToolsExpectThem)
{
    // One unit with comment and translation and one with neither, so that both the full and the
    // bare form of an entry are seen in each format.
    const std::vector<Unit> one{{"IDS_A", "Greeting", "Hello", "Hallo"}, {"IDS_B", "", "Bye", ""}};
    const std::string xliff = Written(Format::Xliff, one);
    EXPECT_NE(xliff.find("<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\""), std::string::npos);
    EXPECT_NE(xliff.find("original=\"demo\" source-language=\"en\" target-language=\"de\" datatype=\"plaintext\""),
              std::string::npos);
    EXPECT_NE(xliff.find("vellomar:source-folder=\"0009-English\" vellomar:target-folder=\"0007-German\""),
              std::string::npos);
    // The expected text includes line breaks and indentation, so a change of the writer's layout
    // fails here too. A unit with a translation goes out approved and in state "translated".
    EXPECT_NE(xliff.find("<trans-unit id=\"IDS_A\" resname=\"IDS_A\" xml:space=\"preserve\" approved=\"yes\">\n"
                         "        <source>Hello</source>\n        <target state=\"translated\">Hallo</target>\n"
                         "        <note>Greeting</note>"),
              std::string::npos);
    // A missing translation is written as an empty target, and its state is one of the two that
    // the reader takes as unfinished.
    EXPECT_NE(xliff.find("<source>Bye</source>\n        <target state=\"needs-translation\"></target>"),
              std::string::npos);

    const std::string po = Written(Format::Po, one);
    EXPECT_NE(po.find("\"Content-Type: text/plain; charset=UTF-8\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("\"Language: de\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("\"X-Generator: vellomar-cli 1.0\\n\"\n"), std::string::npos);
    EXPECT_NE(po.find("\"X-Vellomar-Folder: 0007-German\\n\"\n"), std::string::npos);
    // The identifier is written twice: as the "#:" reference, which translators see, and as
    // msgctxt, which keeps entries with equal msgid texts apart. The leading line break ties the
    // match to the start of a line.
    EXPECT_NE(po.find("\n#. Greeting\n#: IDS_A\nmsgctxt \"IDS_A\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n"),
              std::string::npos);
    EXPECT_NE(po.find("\n#: IDS_B\nmsgctxt \"IDS_B\"\nmsgid \"Bye\"\nmsgstr \"\"\n"), std::string::npos);

    // Rows end in CR LF, the last one included, and an empty comment or translation leaves an
    // empty cell, so each row keeps four fields.
    EXPECT_EQ(Written(Format::Csv, one),
              "Identifier,Comment,0009-English,0007-German\r\nIDS_A,Greeting,Hello,Hallo\r\nIDS_B,,Bye,\r\n");
    // The last argument puts the UTF-8 byte order mark in front. With no units the header row is
    // still written.
    EXPECT_EQ(Written(Format::Csv, {}, nullptr, true), "\xEF\xBB\xBFIdentifier,Comment,0009-English,0007-German\r\n");
    // Formula-like cells go out as they are; a cell is quoted only where the format needs it.
    EXPECT_EQ(Written(Format::Csv, {{"ID", "=1+1", "a,b", "say \"hi\""}}).substr(45),
              "ID,=1+1,\"a,b\",\"say \"\"hi\"\"\"\r\n");
}

TEST(ExchangeFormats, TheFormatIsToldByTheContent)
{
    // An empty format means that the bytes are taken for none of the three.
    struct Case {
        std::string bytes;
        std::optional<Format> format;
    };
    // A byte order mark and blanks before the first "<" do not hide XLIFF, and a comment or blank
    // lines before the first keyword do not hide PO. Other text counts as CSV, even an empty file.
    // The length 13 keeps the NUL inside the last string: 11 characters of "Identifier,", the NUL
    // and the x.
    const std::vector<Case> cases{
        {"<?xml version=\"1.0\"?><xliff/>", Format::Xliff},
        {"\xEF\xBB\xBF\n  <xliff/>", Format::Xliff},
        {"# comment\nmsgid \"\"\nmsgstr \"\"\n", Format::Po},
        {"\n\nmsgctxt \"A\"\nmsgid \"x\"\nmsgstr \"\"\n", Format::Po},
        {"msgid \"\"\nmsgstr \"\"\n", Format::Po},
        {"Identifier,Comment,a,b\r\n", Format::Csv},
        {"", Format::Csv},
        {"\xFF\xFEI\0d\0", std::nullopt},
        {std::string("Identifier,\0x", 13), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::DetectFormat(c.bytes), c.format) << c.bytes;
}

TEST(ExchangeFormats, CsvFromASpreadsheetWithSemicolonsAndQuotedLineBreaks)
{
    // As some spreadsheets save: ';' between fields, LF line ends, a quoted cell over two lines.
    const std::string csv = "Identifier;Comment;0009-English;0007-German\n"
                            "IDS_A;;\"First\nsecond line\";Erste\n\nIDS_B;note;Plain;\"Mit \"\"Zitat\"\"\"\n";
    exchange::TranslationFile file;
    std::string error;
    ASSERT_TRUE(exchange::ReadTranslationFile(csv, file, &error)) << error;
    // Doubled quotes come back as one, the line break inside the quotes stays in the text, and the
    // blank line between the rows makes no unit.
    EXPECT_EQ(UnitsOf(file), (std::vector<Unit>{{"IDS_A", "", "First\nsecond line", "Erste"},
                                                {"IDS_B", "note", "Plain", "Mit \"Zitat\""}}));
    // Stops the test on a wrong count, as the lines below index into the units.
    ASSERT_EQ(file.units.size(), 2u);
    EXPECT_EQ(file.units[0].line, 2u);
    EXPECT_EQ(file.units[1].line, 5u);
}

TEST(ExchangeFormats, UnfinishedUnitsAreMarked)
{
    const std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                           "#, fuzzy\nmsgctxt \"IDS_F\"\nmsgid \"Fuzzy\"\nmsgstr \"Unscharf\"\n\n"
                           "msgctxt \"IDS_T\"\nmsgid \"Done\"\nmsgstr \"Fertig\"\n\n"
                           "#~ msgctxt \"IDS_OLD\"\n#~ msgid \"Obsolete\"\n#~ msgstr \"Veraltet\"\n";
    exchange::TranslationFile file;
    std::string error;
    ASSERT_TRUE(exchange::ReadTranslationFile(po, file, &error)) << error;
    ASSERT_EQ(file.units.size(), 2u);  // the obsolete entry is no unit
    EXPECT_TRUE(file.units[0].unfinished);
    EXPECT_EQ(file.units[0].line, 5u);
    EXPECT_FALSE(file.units[1].unfinished);
    EXPECT_EQ(file.units[1].line, 9u);

    // Three cases in one file: a state without a translation, a state with one that awaits review,
    // and a unit nested in a group with inline markup in its texts.
    const std::string xliff = "<xliff version='1.2' xmlns='urn:oasis:names:tc:xliff:document:1.2'><file "
                              "source-language='en' target-language='de' datatype='plaintext' original='x'><body>"
                              "<trans-unit id='N'><source>a</source><target state='new'>b</target></trans-unit>"
                              "<trans-unit id='R'><source>a</source><target state='needs-review-translation'>b"
                              "</target></trans-unit>"
                              "<group><trans-unit id='G' resname='IDS_G'><source>a <g id='1'>bold</g></source>"
                              "<target state='translated'>b <g id='1'>fett</g></target></trans-unit></group>"
                              "</body></file></xliff>";
    // The same file object is read into again. The count of 3 below also shows that the two PO
    // units from before are gone.
    ASSERT_TRUE(exchange::ReadTranslationFile(xliff, file, &error)) << error;
    ASSERT_EQ(file.units.size(), 3u);
    EXPECT_TRUE(file.units[0].unfinished);
    EXPECT_FALSE(file.units[1].unfinished);  // only new and needs-translation hold no translation
    // resname wins over id where both are given, here "IDS_G" over "G". The inline g elements are
    // dropped and their text is kept in place.
    EXPECT_EQ(file.units[2].identifier, "IDS_G");
    EXPECT_EQ(file.units[2].reference, "a bold");
    EXPECT_EQ(file.units[2].translation, "b fett");
    EXPECT_EQ(file.languages.languageTag, "de");
    // The tag comes from the standard target-language attribute, but the folder has an attribute
    // of its own in our files, so it stays empty for XLIFF made elsewhere.
    EXPECT_EQ(file.languages.languageFolder, "");
}

TEST(ExchangeFormats, PoInAnotherCharsetIsConverted)
{
    // In ISO-8859-1 the byte E9 is é and E8 is è. Neither is valid UTF-8 where it stands here, so
    // the texts can be read only by following the charset of the header.
    const std::string po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n"
                           "\"Language: fr\\n\"\n\n"
                           "msgctxt \"IDS_CAFE\"\nmsgid \"Caf\xE9\"\nmsgstr \"Caf\xE9 cr\xE8me\"\n";
    exchange::TranslationFile file;
    std::string error;
    ASSERT_TRUE(exchange::ReadTranslationFile(po, file, &error)) << error;
    // The expected texts are UTF-8, so the single byte E9 has become the two bytes C3 A9.
    EXPECT_EQ(UnitsOf(file), (std::vector<Unit>{{"IDS_CAFE", "", "Café", "Café crème"}}));
    EXPECT_EQ(file.languages.languageTag, "fr");
}

TEST(ExchangeFormats, BadFilesAreRefusedSayingWhere)
{
    // One bad file; name tells the cases apart in a failure.
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;  // the start of the message
    };
    const std::string poHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    const std::string csvHeader = "Identifier,Comment,0009-English,0007-German\r\n";
    const std::string xliffHead =
        "<xliff version='1.2'>\n<file original='x' source-language='en' datatype='x'>\n<body>\n";
    const std::vector<Case> cases{
        {"xml cut", xliffHead + "<trans-unit id='a'><source>x</source>\n</body>",
         "line 5, column 3: not well-formed XML"},
        {"xml bad attribute", "<xliff version=1.2/>", "line 1, column 16: not well-formed XML"},
        {"not xliff", "<html>\n</html>", "line 1, column 2: the document is no XLIFF"},
        {"xml not utf-8", xliffHead + "<trans-unit id='a'><source>caf\xE9</source></trans-unit>",
         "line 4, column 31: the byte 0xE9 is not UTF-8"},
        {"xml twice",
         xliffHead + "<trans-unit id='A'><source>x</source></trans-unit>\n"
                     "<trans-unit id='a'><source>y</source></trans-unit></body></file></xliff>",
         "line 5: the identifier \"a\" is given twice (first at line 4)"},
        // gettext tells the line after the break that ended the string, as msgfmt does.
        {"po string not closed", poHeader + "msgctxt \"A\"\nmsgid \"x\nmsgstr \"y\"\n",
         "line 6: end-of-line within string"},
        {"po unknown keyword", poHeader + "msgctxt \"A\"\nmsgid \"x\"\nmsgstr \"y\"\nbogus\n", "line 7"},
        {"po plural", poHeader + "msgctxt \"A\"\nmsgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[0] \"y\"\n",
         "line 4: the entry has plural forms"},
        {"po twice", poHeader + "msgctxt \"A\"\nmsgid \"x\"\nmsgstr \"\"\n\nmsgctxt \"a\"\nmsgid \"y\"\nmsgstr \"\"\n",
         "line 8: the identifier \"a\" is given twice (first at line 4)"},
        {"po twice exactly",
         poHeader + "msgctxt \"A\"\nmsgid \"x\"\nmsgstr \"\"\n\nmsgctxt \"A\"\nmsgid \"x\"\nmsgstr \"\"\n",
         "line 8: the identifier \"A\" is given twice (first at line 4)"},
        {"po no identifier", poHeader + "msgid \"x\"\nmsgstr \"\"\n", "line 4: the entry names no identifier"},
        {"po charset unknown",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=NO-SUCH-CHARSET\\n\"\n\nmsgctxt \"A\"\nmsgid \"x\"\n"
         "msgstr \"\"\n",
         "line 1: the charset \"NO-SUCH-CHARSET\" of the file cannot be converted"},
        {"po not utf-8", poHeader + "msgctxt \"A\"\nmsgid \"caf\xE9\"\nmsgstr \"\"\n", "line 5"},
        {"csv fields", csvHeader + "IDS_A,,a,b\r\nIDS_B,,only three\r\n",
         "line 3: the row has 3 fields where the header has 4"},
        {"csv quote open", csvHeader + "IDS_A,,\"never closed,b\r\n", "line 2: a quoted field is not closed"},
        {"csv after quote", csvHeader + "IDS_A,,\"x\"y,b\r\n", "line 2, column 11: a quoted field goes on"},
        {"csv not utf-8", csvHeader + "IDS_A,,caf\xE9,b\r\n", "line 2, column 11: the byte 0xE9 is not UTF-8"},
        {"csv no header", "IDS_A,,a,b\r\n", "line 1: the first row is not the header"},
        {"csv short header", "Identifier,Comment,0009-English\r\n", "line 1: the header row has 3 fields"},
        {"csv twice", csvHeader + "IDS_A,,a,b\r\nIDS_B,,a,b\r\nids_a,,c,d\r\n",
         "line 4: the identifier \"ids_a\" is given twice (first at line 2)"},
        {"csv empty identifier", csvHeader + ",,a,b\r\n", "line 2: the unit names no identifier"},
        {"utf-16", std::string("\xFF\xFE<\0x\0", 6), "the file is not UTF-8"},
    };
    // A fresh file and error for each case, so no message is left over from the one before. EXPECT
    // lets the remaining cases run after a failure.
    for (const auto& c : cases) {
        exchange::TranslationFile file;
        std::string error;
        EXPECT_FALSE(exchange::ReadTranslationFile(c.bytes, file, &error)) << c.name;
        EXPECT_TRUE(error.starts_with(c.error)) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace exchange_test
