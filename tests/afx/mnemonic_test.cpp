// Letters typed while a push button or check box has the focus: the dialog manager presses the
// control whose mnemonic the letter is, moves the focus among controls that share a letter, and
// leaves letters alone in list and combo boxes. Over a template of its own, with real key events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <vector>

#include "res/ui_resources.h"
#include "tests/support/gui_support.h"

namespace ui_test {
namespace {

constexpr UINT kProbeTemplate = 900;
constexpr int kApply = 10;     // "&Apply"
constexpr int kAgain = 11;     // "&Again", sharing A
constexpr int kBox = 12;       // "&Box", three-state
constexpr int kList = 13;      // single selection: "banana", "orange"
constexpr int kDisabled = 14;  // "&Disabled", never enabled
constexpr int kCombo = 15;     // drop-down list: "banana", "orange"
constexpr int kClose = 16;     // "Cl&ose"

constexpr unsigned kStop = afx::CS_TABSTOP;
constexpr std::array kProbeControls{
    afx::ControlTemplate{kApply, afx::ControlKind::PushButton, "&Apply", {7, 7, 50, 14}, kStop},
    afx::ControlTemplate{kAgain, afx::ControlKind::PushButton, "&Again", {60, 7, 50, 14}, kStop},
    afx::ControlTemplate{kBox, afx::ControlKind::AutoThreeState, "&Box", {7, 25, 50, 10}, kStop},
    afx::ControlTemplate{kList, afx::ControlKind::ListBox, "", {7, 40, 60, 40}, kStop | afx::CS_BORDER},
    afx::ControlTemplate{
        kDisabled, afx::ControlKind::PushButton, "&Disabled", {70, 40, 50, 14}, kStop | afx::CS_DISABLED},
    afx::ControlTemplate{kCombo, afx::ControlKind::DropDownList, "", {70, 60, 60, 50}, kStop},
    afx::ControlTemplate{kClose, afx::ControlKind::PushButton, "Cl&ose", {7, 90, 50, 14}, kStop},
    afx::ControlTemplate{IDOK, afx::ControlKind::DefPushButton, "OK", {60, 90, 50, 14}, kStop},
};

// The program's templates and the probe's; the program's alone again afterwards.
class ProbeTemplates {
public:
    ProbeTemplates()
    {
        const auto program = res::DialogTemplates();
        m_dialogs.assign(program.begin(), program.end());
        m_dialogs.push_back({kProbeTemplate,
                             "Probe",
                             "MS Sans Serif",
                             8,
                             {0, 0, 140, 110},
                             afx::DS_CAPTION | afx::DS_SYSMENU | afx::DS_MODALFRAME,
                             kProbeControls});
        afx::SetResourceTables({m_dialogs, res::Icons(), {}});
    }
    ~ProbeTemplates() { res::RegisterUiResources(); }
    ProbeTemplates(const ProbeTemplates&) = delete;
    ProbeTemplates& operator=(const ProbeTemplates&) = delete;

private:
    std::vector<afx::DialogTemplate> m_dialogs;
};

// Records every button it is told was clicked, and takes the check box's state.
class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(kProbeTemplate) {}

    CListBox m_list;
    CComboBox m_combo;
    int m_nBox = 0;
    std::vector<int> clicked;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, kList, m_list);
        DDX_Control(pDX, kCombo, m_combo);
        DDX_Check(pDX, kBox, m_nBox);
    }
    bool OnCmdMsg(UINT code, int id) override
    {
        if (code != BN_CLICKED)
            return false;
        clicked.push_back(id);
        UpdateData(TRUE);
        return true;
    }
};

int FocusedId()
{
    QWidget* focused = QApplication::focusWidget();
    while (focused && !focused->property("afx_id").isValid())
        focused = focused->parentWidget();
    return focused ? focused->property("afx_id").toInt() : 0;
}

struct LetterCase {
    const char* name;
    int focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int disable;  // a control disabled first, or 0
    std::vector<int> clicked;
    int focusAfter;
    int boxAfter;     // the check box's state afterwards
    int choiceAfter;  // the list's or the combo box's selection afterwards (-1 none)
};

void PrintTo(const LetterCase& c, std::ostream* os)
{
    *os << c.name;
}

class Letters : public ::testing::TestWithParam<LetterCase> {};

TEST_P(Letters, PressTheMnemonicsOwnerFromButtonsOnly)
{
    const LetterCase& c = GetParam();
    EnsureApplication();
    ProbeTemplates templates;
    CWinApp app;
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        for (const char* item : {"banana", "orange"}) {
            dialog.m_list.AddString(item);
            dialog.m_combo.AddString(item);
        }
        // The items reach the view through the event loop, as they have before anyone types.
        ASSERT_EQ(ShownCount(dialog.m_list.GetSafeHwnd()), 2);
        if (c.disable != 0)
            dialog.GetDlgItem(c.disable)->EnableWindow(FALSE);
        QWidget* focus = dialog.Window()->Control(c.focus);
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(FocusedId(), c.focus);
        Key(focus, c.key, c.modifiers);
        EXPECT_EQ(dialog.clicked, c.clicked);
        EXPECT_EQ(FocusedId(), c.focusAfter);
        EXPECT_EQ(dialog.m_nBox, c.boxAfter);
        if (c.focus == kList) {
            EXPECT_EQ(dialog.m_list.GetCurSel(), c.choiceAfter);
        } else if (c.focus == kCombo) {
            EXPECT_EQ(dialog.m_combo.GetCurSel(), c.choiceAfter);
        }
    };
    script.Run(dialog);
}

constexpr auto kNone = Qt::NoModifier;
INSTANTIATE_TEST_SUITE_P(
    Cases, Letters,
    ::testing::Values(LetterCase{"LetterPressesItsButton", IDOK, Qt::Key_O, kNone, 0, {kClose}, kClose, 0, -1},
                      LetterCase{"UpperCaseToo", IDOK, Qt::Key_O, Qt::ShiftModifier, 0, {kClose}, kClose, 0, -1},
                      LetterCase{"FromTheCheckBox", kBox, Qt::Key_O, kNone, 0, {kClose}, kClose, 0, -1},
                      LetterCase{"CheckBoxTakesItsLetter", kClose, Qt::Key_B, kNone, 0, {kBox}, kBox, BST_CHECKED, -1},
                      LetterCase{"CheckBoxOwnLetterOnIt", kBox, Qt::Key_B, kNone, 0, {kBox}, kBox, BST_CHECKED, -1},
                      LetterCase{"SharedLetterMovesFocusOnly", IDOK, Qt::Key_A, kNone, 0, {}, kApply, 0, -1},
                      LetterCase{"SharedLetterTakesTheNextOne", kApply, Qt::Key_A, kNone, 0, {}, kAgain, 0, -1},
                      LetterCase{"SharedLetterWrapsRound", kAgain, Qt::Key_A, kNone, 0, {}, kApply, 0, -1},
                      LetterCase{
                          "DisabledTwinLeavesOneToPress", IDOK, Qt::Key_A, kNone, kAgain, {kApply}, kApply, 0, -1},
                      LetterCase{"DisabledButtonIsPassedBy", IDOK, Qt::Key_D, kNone, 0, {}, IDOK, 0, -1},
                      LetterCase{"LetterOfNoControl", kApply, Qt::Key_Z, kNone, 0, {}, kApply, 0, -1},
                      LetterCase{"ControlLetterIsNoMnemonic", IDOK, Qt::Key_O, Qt::ControlModifier, 0, {}, IDOK, 0, -1},
                      LetterCase{"ListBoxKeepsItsLetters", kList, Qt::Key_O, kNone, 0, {}, kList, 0, 1},
                      LetterCase{"ComboBoxKeepsItsLetters", kCombo, Qt::Key_O, kNone, 0, {}, kCombo, 0, 1}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace ui_test
