// "&Undo" driven through the real main dialog on the offscreen platform: disabled until the
// target keeps a copy that can be undone, then it asks, undoes, reloads the target list and says
// what it did; No keeps the copy; a file changed since is refused as a message, writing nothing;
// while it works, the wait cursor and no input taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>

#include "platform/fs/folder_lock.h"
#include "platform/fs/system_step.h"
#include "res/resource.h"
#include "tests/support/gui_support.h"
#include "tests/support/project_fixture.h"
#include "ui/transfer_dlg.h"

using namespace ui;

namespace {

using namespace transfer_test;
using ui_test::ClickItem;
using ui_test::ControlOf;
using ui_test::PostClick;
using ui_test::PostKey;

int FocusedId()
{
    QWidget* focused = QApplication::focusWidget();
    while (focused && !focused->property("afx_id").isValid())
        focused = focused->parentWidget();
    return focused ? focused->property("afx_id").toInt() : 0;
}

class UndoDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test::EnsureApplication();
        ws.source.Write(DefaultShl({{"IDS_NEW", "new comment"}, {"IDS_TWO", "second"}}),
                        ValueShl({{"IDS_NEW", "New text"}, {"IDS_TWO", "Two"}}));
        ws.target.Write(DefaultShl({{"T0", "own"}}), ValueShl({{"T0", "Own text"}}));
    }
    void Run(std::function<void()> body)
    {
        script.body = [body = std::move(body)](CDialog&) { body(); };
        script.Run(dialog);
    }
    void Press(int id) { ui_test::Click(ControlOf<QPushButton>(dialog, id)); }
    bool Enabled(int id) { return ControlOf<QPushButton>(dialog, id)->isEnabled(); }
    QWidget* SourceList() { return dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd(); }
    // Both sides loaded, then IDS_NEW copied by ">>".
    void LoadAndCopy()
    {
        script.folders.push_back(ws.source.dir().string());
        Press(IDC_SET_SOURCE_DIR);
        script.folders.push_back(ws.target.dir().string());
        Press(IDC_SET_TARGET_DIR);
        EXPECT_FALSE(Enabled(IDC_UNDO)) << "nothing kept yet";
        ClickItem(SourceList(), 0);
        Press(IDC_COPY);
        ASSERT_EQ(dialog.m_lbTargetStrings.GetCount(), 2);
        EXPECT_TRUE(Enabled(IDC_UNDO)) << "a copy that can be undone";
        ClickItem(SourceList(), 1);  // a selection, to see what the undo does with it
    }
    // What the question says, but the time.
    std::string Question() const
    {
        return "Undo the copy of 1 entry made at <time> from \"" + ws.source.dir().string() + "\"?";
    }
    static std::string WithoutTime(std::string text)
    {
        const size_t at = text.find(" made at ");
        if (at != std::string::npos && at + 14 <= text.size())
            text.replace(at + 9, 5, "<time>");
        return text;
    }

    Workspace ws;
    CWinApp app;
    CTransferDlg dialog;
    ui_test::ModalScript script;
};

TEST_F(UndoDialog, AsksUndoesReloadsAndSaysWhatItDid)
{
    const std::string defaultBefore = ws.target.DefaultBytes();
    const std::string valueBefore = ws.target.ValueBytes();
    Run([&] {
        LoadAndCopy();
        script.button = IDYES;
        Press(IDC_UNDO);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 1) << "the target list is reloaded";
        EXPECT_FALSE(Enabled(IDC_UNDO)) << "nothing more to undo";
        EXPECT_EQ(FocusedId(), IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
    });
    EXPECT_EQ(ws.target.DefaultBytes(), defaultBefore);
    EXPECT_EQ(ws.target.ValueBytes(), valueBefore);
    ASSERT_EQ(script.messages.size(), 2u);
    EXPECT_EQ(WithoutTime(script.messages[0].text), Question());
    EXPECT_EQ(script.messages[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(WithoutTime(script.messages[1].text),
              "The copy of 1 entry made at <time> from \"" + ws.source.dir().string() +
                  "\" was undone: Default.shl and 0009-English/value.shl put back.");
}

TEST_F(UndoDialog, NoKeepsTheCopy)
{
    std::string defaultCopied;
    Run([&] {
        LoadAndCopy();
        defaultCopied = ws.target.DefaultBytes();
        script.button = IDNO;
        Press(IDC_UNDO);
        EXPECT_TRUE(Enabled(IDC_UNDO));
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 2);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 1);
    });
    EXPECT_EQ(ws.target.DefaultBytes(), defaultCopied);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(WithoutTime(script.messages[0].text), Question());
}

// A file of the copy changed since (by an editor): the same refusal as vellomar-cli's, as a
// message; nothing is written, the selection stays, and the button goes off.
TEST_F(UndoDialog, AChangedFileIsRefusedAsAMessage)
{
    std::string valueEdited;
    Run([&] {
        LoadAndCopy();
        valueEdited = ws.target.ValueBytes() + "T1=edited\r\n";
        WriteBytes(ws.target.ValuePath(), valueEdited);
        script.button = IDYES;
        Press(IDC_UNDO);
        EXPECT_FALSE(Enabled(IDC_UNDO));
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 1);
    });
    EXPECT_EQ(ws.target.ValueBytes(), valueEdited);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "Nothing was undone: \"" + ws.target.ValuePath().string() +
                                           "\" is no longer as the copy left it: it was changed after that copy (by "
                                           "another copy, an editor or a checkout).\n\nEvery target file is as it "
                                           "was before.");
}

// While the undo puts the files back, the wait cursor shows; a click and a key aimed at the main
// dialog's browse buttons meanwhile are dropped: no browser opens after the undo.
TEST_F(UndoDialog, WorksUnderTheWaitCursorAndDropsInputMadeMeanwhile)
{
    std::vector<bool> waitCursor;
    Run([&] {
        LoadAndCopy();
        script.button = IDYES;
        platform::fs::SetWriteFault([&](platform::fs::WriteStep step) {
            if (step != platform::fs::WriteStep::Rename)
                return 0;
            const QCursor* cursor = QApplication::overrideCursor();
            waitCursor.push_back(cursor && cursor->shape() == Qt::WaitCursor);
            if (waitCursor.size() == 1) {
                PostClick(ControlOf<QPushButton>(dialog, IDC_SET_SOURCE_DIR));
                PostKey(ControlOf<QPushButton>(dialog, IDC_SET_TARGET_DIR), Qt::Key_Space, " ");
            }
            return 0;
        });
        Press(IDC_UNDO);
        platform::fs::SetWriteFault({});
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 1) << "undone";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    });
    ASSERT_FALSE(waitCursor.empty());
    EXPECT_EQ(std::count(waitCursor.begin(), waitCursor.end(), false), 0);
    EXPECT_EQ(script.chooserTitles.size(), 2u) << "only the two loads opened a browser";
}

// Another copy takes the target while the question waits for its answer: the undo waits for it,
// then says the project is busy, naming "String Tables" as a person writes it; nothing is written
// and the copy stays kept, to be undone once the other copy is done.
TEST_F(UndoDialog, ABusyTargetIsSaidAndTheCopyStaysKept)
{
    const std::string tables = ws.target.DefaultPath().parent_path().string();
    platform::fs::FolderLock otherCopy;
    script.box = [&](QMessageBox&) {
        if (script.messages.size() == 1)
            otherCopy.Acquire(tables, platform::fs::LockMode::Exclusive, std::chrono::milliseconds(0));
    };
    std::string copied;
    Run([&] {
        LoadAndCopy();
        copied = ws.target.DefaultBytes();
        script.button = IDYES;
        Press(IDC_UNDO);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 2);
        EXPECT_TRUE(Enabled(IDC_UNDO));
        otherCopy.Release();
        Press(IDC_UNDO);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 1) << "undone once the other copy is done";
    });
    ASSERT_EQ(script.messages.size(), 4u);
    EXPECT_EQ(script.messages[1].text,
              "The project \"" + tables + "\" is being changed by another copy; nothing was done. Please try again.");
    EXPECT_EQ(script.messages[1].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(WithoutTime(script.messages[2].text), Question());
}

}  // namespace
