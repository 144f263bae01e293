// The main dialog over projects from someone else: before ">>" writes through a link that leads out
// of the target project it asks, Yes and No; a foreign journal found when a side loads is told of
// and the list is shown all the same.
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>

#include "res/resource.h"
#include "store/project_journal.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/gui_support.h"
#include "tests/support/project_fixture.h"
#include "ui/transfer_dlg.h"

using namespace store;

using namespace ui;

namespace {

using namespace transfer_test;
using ui_test::ClickItem;
using ui_test::ControlOf;
namespace fs = std::filesystem;

class UntrustedDialog : public ui_test::DialogFixture<CTransferDlg> {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        ws.source.Write(DefaultShl({{"IDS_NEW1", "first new"}}), ValueShl({{"IDS_NEW1", "New one"}}));
        ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    }
    void CopyTheFirst()
    {
        ClickItem(dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd(), 0);
        Press(IDC_COPY);
    }
};

// No writes nothing and says why, naming the link; Yes writes through the link, which stays.
TEST_F(UntrustedDialog, AsksBeforeWritingThroughALinkOutOfTheProject)
{
    const fs::path outside = ws.root() / "elsewhere" / "english.shl";
    WriteBytes(outside, ws.target.ValueBytes());
    fs::remove(ws.target.ValuePath());
    fs::create_symlink(outside, ws.target.ValuePath());
    const std::string defaultBefore = ws.target.DefaultBytes();
    const std::string outsideBefore = ReadBytes(outside);

    script.button = IDNO;
    Run([&] {
        LoadBoth();
        CopyTheFirst();
    });
    ASSERT_EQ(script.messages.size(), 2u);
    const ui_test::MessageRecord& question = script.messages[0];
    EXPECT_NE(question.text.find("symbolic links that lead out of the target project folder or to nothing"),
              std::string::npos)
        << question.text;
    EXPECT_NE(question.text.find(ws.target.ValuePath().string() + " -> " + outside.string()), std::string::npos)
        << question.text;
    EXPECT_EQ(question.type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_NE(script.messages[1].text.find("Nothing was copied"), std::string::npos) << script.messages[1].text;
    EXPECT_NE(script.messages[1].text.find("lies outside the project folder"), std::string::npos)
        << script.messages[1].text;
    EXPECT_EQ(ws.target.DefaultBytes(), defaultBefore);
    EXPECT_EQ(ReadBytes(outside), outsideBefore);

    script.messages.clear();
    script.button = IDYES;
    Run([&] {
        LoadBoth();
        CopyTheFirst();
    });
    ASSERT_EQ(script.messages.size(), 1u) << script.messages.back().text;
    EXPECT_NE(ReadBytes(outside).find("IDS_NEW1=New one"), std::string::npos) << ReadBytes(outside);
    EXPECT_NE(ws.target.DefaultBytes().find("IDS_NEW1"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(ws.target.ValuePath()));
}

// A journal that is not ours is told of once when a side loads; the list is shown, nothing of the
// journal done.
TEST_F(UntrustedDialog, AForeignJournalIsToldOfAndTheListShown)
{
    const std::string tables = ws.target.DefaultPath().parent_path().string() + "/";
    const std::string crafted = "vellomar journal 1\nforward\n1\n9:/etc/motd\n3:x.y\n0:\n1\n2\n3\n4\nend\n";
    WriteBytes(JournalPath(tables), crafted);
    Run([&] {
        LoadBoth();
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 1);
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_NE(script.messages[0].text.find("The journal \"" + JournalPath(tables) + "\" is not one of ours"),
              std::string::npos)
        << script.messages[0].text;
    EXPECT_EQ(script.messages[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(ReadBytes(JournalPath(tables)), crafted);
}

}  // namespace
