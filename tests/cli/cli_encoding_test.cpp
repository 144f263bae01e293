// copy, diff and show across encodings: "delta" holds UTF-16 files, "gamma" and "beta" 8-bit
// ones. The three commands see the same characters where the bytes differ, and a character the
// target cannot hold is refused, named, with nothing written.
#include <gtest/gtest.h>

#include "cli_process.h"
#include "cli_workspace.h"
#include "profile/profile.h"

namespace cli_test {
namespace {

// Runs show, diff and copy between projects whose files use different encodings, and checks both
// the UTF-8 the tool prints and the raw bytes it writes. Each test starts from fresh copies of
// three fixtures in one Workspace, so a copy into beta cannot affect another test. The tests go
// from reading, to writing in the target's code page and comparing back, to a refusal that must
// leave the files as they were.
class CliEncodings : public ::testing::Test {
protected:
    // Declared first because the three initializers below call it.
    Workspace ws;
    std::string gamma = ws.Fixture("gamma");
    std::string delta = ws.Fixture("delta");
    std::string beta = ws.Fixture("beta");
};

TEST_F(CliEncodings, ShowAndDiffSeeCharactersNotBytes)
{
    // "Tschüß": Windows-1252 bytes in gamma, UTF-16 in delta.
    const Finished fromGamma = RunCli({"show", gamma, "ids_bye"});
    // Both outputs end in the same UTF-8 bytes, and each run prints the identifier as its own
    // project spells it.
    const Finished fromDelta = RunCli({"show", delta, "IDS_BYE"});
    EXPECT_EQ(fromGamma.out, "ids_bye\n    comment: \n    text: Tsch\xC3\xBC\xC3\x9F\n");
    EXPECT_EQ(fromDelta.out, "IDS_BYE\n    comment: Abschied\n    text: Tsch\xC3\xBC\xC3\x9F\n");

    const Finished diff = RunCli({"diff", gamma, delta});
    EXPECT_EQ(diff.status, 0) << diff.err;
    EXPECT_EQ(diff.out, "different  IDS_TITLE\n"
                        "    source: Old title\n"
                        "    target: Vellomar Demo\n"
                        "same       ids_bye\n"
                        "0 new, 1 same, 1 different\n");
    // One answer is enough for --all: ids_bye is equal in both and is not asked about, so the "n"
    // goes to IDS_TITLE, which is kept.
    const Finished ask = RunCli({"copy", gamma, delta, "--mode", "ask", "--all"}, "n\n");
    EXPECT_EQ(ask.status, 0) << ask.err;
    EXPECT_EQ(ask.out, "kept       IDS_TITLE\n"
                       "unchanged  ids_bye\n"
                       "0 added, 0 overwritten, 0 skipped, 1 kept, 1 unchanged\n");
}

TEST_F(CliEncodings, CopyWritesTheTargetsCodePage)
{
    const Finished run = RunCli({"copy", delta, beta, "--mode", "overwrite", "IDS_HELLO", "IDS_NEW_ONE"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string value = ReadBytes(ValueFile(beta, "0009-English"));
    // Each accented letter is one byte here, and the key keeps beta's own spelling, ids_hello,
    // though the copy was asked for IDS_HELLO.
    EXPECT_NE(value.find("ids_hello=Gr\xFC\xDF dich\r\n"), std::string::npos) << value;
    // Dash, curly quotes and euro sign lie in 0x80 to 0x9F, where Windows-1252 and Latin-1 differ,
    // so a conversion to Latin-1 would fail here.
    EXPECT_NE(value.find("IDS_NEW_ONE=Neu \x96 \x93quoted\x94 \x80\r\n"), std::string::npos) << value;
    const std::string defaults = ReadBytes(DefaultFile(beta));
    // The comment is stored in the other file, the one with the entry list, and needs the same
    // conversion.
    EXPECT_NE(defaults.find("Comment=Neu \x96 \x84gut\x93\r\n"), std::string::npos) << defaults;
    // And back: the same characters again, in UTF-16.
    const Finished back = RunCli({"diff", beta, delta, "IDS_HELLO", "IDS_NEW_ONE"});
    EXPECT_EQ(back.out, "same  ids_hello\nsame  IDS_NEW_ONE\n0 new, 2 same, 0 different\n");
}

TEST_F(CliEncodings, ACharacterTheTargetCannotHoldIsRefused)
{
    const auto path = ValueFile(delta, "0009-English");
    // Editing through Document lets the test pass UTF-8 and leaves the file's UTF-16 form to
    // ToBytes.
    profile::Document value = profile::Document::FromBytes(ReadBytes(path));
    // Fatal on failure, because without this text the copy would have nothing to refuse.
    ASSERT_TRUE(value.Set("Data", "IDS_NEW_ONE", "\xE6\x97\xA5\xE6\x9C\xAC"));
    WriteBytes(path, value.ToBytes());
    // Taken after the edit above, which would otherwise show up as a change.
    const Snapshot before = SnapshotOf(ws.root());
    // IDS_NEW_ONE is not in beta, so both modes have to add it and meet the same character. Under
    // overwrite, IDS_HELLO could be written, and it must be held back too.
    for (const char* mode : {"skip", "overwrite"}) {
        const Finished run = RunCli({"copy", delta, beta, "--mode", mode, "IDS_HELLO", "IDS_NEW_ONE"});
        EXPECT_EQ(run.status, 6) << run.err;
        EXPECT_EQ(run.out, "");
        // The text has two such characters; the message names the first, U+65E5, and its file.
        EXPECT_EQ(run.err, "vellomar-cli: cannot write \"" + ValueFile(beta, "0009-English").string() +
                               "\": the text of \"IDS_NEW_ONE\" holds \"\xE6\x97\xA5\" (U+65E5), which this 8-bit "
                               "file (Windows-1252) cannot hold; nothing was written\n");
    }
    EXPECT_EQ(SnapshotOf(ws.root()), before);
}

}  // namespace
}  // namespace cli_test
