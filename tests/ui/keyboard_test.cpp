// The dialog manager's keyboard: focus on the first tab stop, tab order in template order over
// enabled controls, Enter on the focused push button else the default one, Escape and the
// close box cancel, mnemonics with Alt and, on buttons, without.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "res/resource.h"
#include "tests/support/gui_support.h"
#include "ui/about_dlg.h"
#include "ui/transfer_dlg.h"

using namespace ui;

namespace ui_test {
namespace {

// Focus may sit on an inner child of a control, so this climbs the parents to the first widget
// that carries an "afx_id". It gives 0 when nothing has the focus or no ancestor has that
// property.
int FocusedId()
{
    QWidget* focused = QApplication::focusWidget();
    while (focused && !focused->property("afx_id").isValid())
        focused = focused->parentWidget();
    return focused ? focused->property("afx_id").toInt() : 0;
}

// The focused widget is looked up again before each press, because the press before has moved it.
// The control the round starts on is not in the result unless the round comes back to it; with
// Shift the round runs backwards.
std::vector<int> TabRound(int presses, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    std::vector<int> order;
    for (int i = 0; i < presses; ++i) {
        Key(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
        order.push_back(FocusedId());
    }
    return order;
}

TEST(Keyboard, FocusStartsOnTheFirstTabStopAndTabFollowsTemplateOrder)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        // The tab rounds below start from wherever the focus is, so the start is checked first.
        // Ten presses then pass nine other stops and end on this one again, which shows that the
        // order wraps.
        EXPECT_EQ(FocusedId(), IDC_SET_SOURCE_DIR);
        // ">>" is disabled at start, so Tab passes it by.
        // "Copy all &languages" comes right after the overwrite check box.
        EXPECT_EQ(TabRound(10), (std::vector<int>{IDC_SOURCE_LANGUAGE, IDC_SET_TARGET_DIR, IDC_TARGET_LANGUAGE,
                                                  IDC_SOURCE_STRINGS, IDC_TARGET_STRINGS, IDC_OVERWRITE,
                                                  IDC_ALL_LANGUAGES, IDOK, IDC_ABOUT, IDC_SET_SOURCE_DIR}));
        // Going back from the source folder button, four presses wrap to About and reach the
        // overwrite check box. The fifth lands on ">>", now that it is enabled.
        dialog.GetDlgItem(IDC_COPY)->EnableWindow(TRUE);
        EXPECT_EQ(TabRound(4, Qt::ShiftModifier),
                  (std::vector<int>{IDC_ABOUT, IDOK, IDC_ALL_LANGUAGES, IDC_OVERWRITE}));
        EXPECT_EQ(TabRound(1, Qt::ShiftModifier), (std::vector<int>{IDC_COPY}));
    };
    script.Run(dialog);
}

TEST(Keyboard, EnterPressesTheFocusedPushButtonElseTheDefaultOne)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    auto* ok = static_cast<QPushButton*>(nullptr);
    script.body = [&](CDialog&) {
        ok = ControlOf<QPushButton>(dialog, IDOK);
        auto* about = ControlOf<QPushButton>(dialog, IDC_ABOUT);
        about->setFocus();
        // Focus alone moves the default mark to About and takes it from OK; the list below is no
        // push button, so there the mark goes back to OK.
        EXPECT_TRUE(about->isDefault());
        EXPECT_FALSE(ok->isDefault());
        Key(about, Qt::Key_Return);
        EXPECT_EQ(script.nestedTemplates, (std::vector<UINT>{IDD_ABOUTBOX}));

        QWidget* list = dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd();
        list->setFocus();
        EXPECT_TRUE(ok->isDefault());
        // Qt reports the keypad's Enter as a key of its own, apart from Key_Return used above, so
        // both are covered here.
        Key(list, Qt::Key_Enter, Qt::KeypadModifier);
    };
    EXPECT_EQ(script.Run(dialog), IDOK);
}

TEST(Keyboard, EscapeAndTheCloseBoxCancel)
{
    // Either way ends the dialog, so each gets a fresh application, dialog and script.
    for (const bool closeBox : {false, true}) {
        CWinApp app;
        CTransferDlg dialog;
        ModalScript script;
        script.body = [&](CDialog&) {
            if (closeBox)
                dialog.Window()->close();
            else
                Key(QApplication::focusWidget(), Qt::Key_Escape);
        };
        // IDOK is handed in while IDCANCEL is expected, so a result that merely echoed the
        // argument would fail.
        EXPECT_EQ(script.Run(dialog, IDOK), IDCANCEL) << (closeBox ? "close box" : "Escape");
    }
}

TEST(Keyboard, AboutBoxHasOnlyOkAsTabStopAndEnterClosesIt)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    INT_PTR aboutResult = 0;
    script.body = [&](CDialog&) {
        script.nested = [&](CDialog& about) {
            // Qt reports a focus widget only for the active window, so the box is activated before
            // its focus is read.
            Activate(about.Window());
            EXPECT_EQ(FocusedId(), IDOK);
            EXPECT_EQ(TabRound(2), (std::vector<int>{IDOK, IDOK}));
            Key(QApplication::focusWidget(), Qt::Key_Return);
            // This differs from the IDOK expected at the end, so the test passes only if the Enter
            // above decided the result.
            return IDCANCEL;
        };
        CAboutDlg about(&dialog);
        aboutResult = about.DoModal();
    };
    script.Run(dialog);
    EXPECT_EQ(aboutResult, IDOK);
}

TEST(Keyboard, AltAndTheMnemonicLetterPressesItsButton)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        // The key goes to the window and not to a button, and the focus starts on the source
        // folder button, so only the mnemonic can lead to the target's chooser.
        Key(dialog.Window(), Qt::Key_T, Qt::AltModifier);
        // Qt animates a mnemonic's click: the press lands once the animation has run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !script.chooserTitles.empty(); }, 5000));
    };
    script.Run(dialog);
    EXPECT_EQ(script.chooserTitles, (std::vector<std::string>{"Select Target Project Folder"}));
}

// The main dialog's buttons and check box take their letters without Alt; the lists keep theirs.
TEST(Keyboard, PlainLetterOnAButtonPressesItsMnemonic)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        ASSERT_EQ(FocusedId(), IDC_SET_SOURCE_DIR);
        Key(QApplication::focusWidget(), Qt::Key_T);
        EXPECT_EQ(script.chooserTitles, (std::vector<std::string>{"Select Target Project Folder"}));
        EXPECT_EQ(FocusedId(), IDC_SET_TARGET_DIR);
        // The focus is on the target folder button by now. The letter both moves it to the check
        // box and toggles that, and m_nOverwrite follows without the test asking for an exchange.
        Key(QApplication::focusWidget(), Qt::Key_O);
        EXPECT_EQ(FocusedId(), IDC_OVERWRITE);
        EXPECT_EQ(dialog.m_nOverwrite, 1);
        Key(QApplication::focusWidget(), Qt::Key_A);
        EXPECT_EQ(script.nestedTemplates, (std::vector<UINT>{IDD_ABOUTBOX}));

        dialog.m_lbSourceStrings.AddString("Selected by typing");
        QWidget* list = dialog.m_lbSourceStrings.GetSafeHwnd();
        ASSERT_EQ(ShownCount(list), 1);
        list->setFocus();
        Key(list, Qt::Key_S);
        // The one title is from the T typed earlier; a second would mean that S had pressed a
        // button.
        EXPECT_EQ(script.chooserTitles.size(), 1u) << "the list keeps S for its type-ahead";
        EXPECT_EQ(FocusedId(), IDC_SOURCE_STRINGS);
        EXPECT_GT(dialog.m_lbSourceStrings.GetSel(0), 0) << "typed S selects the item";
    };
    script.Run(dialog);
}

}  // namespace
}  // namespace ui_test
