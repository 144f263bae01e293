// The source list's context menu in the main dialog, over "trio" (IDS_NEW, IDS_NEW_PART, IDS_SAME,
// IDS_DIFF_ONE, IDS_DIFF_ALL in German, English and French) and "duo" (T_OWN, IDS_SAME,
// IDS_DIFF_ONE, ids_diff_all in German and "0009-english"): where and how it opens, and what each
// of its commands selects, chosen by its letter; the "String Value:" field follows as after a
// selection made by hand. And type-ahead in the main dialog's list, which shows the text found.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "afx/controls.h"
#include "res/resource.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui_support.h"
#include "ui/source_selection.h"
#include "ui/transfer_dlg.h"

using namespace ui;

namespace {

using ui_test::ClickItem;
using ui_test::ControlOf;
namespace fs = std::filesystem;

// What one menu showed.
struct Shown {
    QStringList items;  // "" for a separator
    std::vector<bool> enabled;
    QPoint at;
};

class SourceMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test::EnsureApplication();
        for (const char* name : {"trio", "duo"})
            fs::copy(fs::path(VELLOMAR_FIXTURES) / "cli" / name, dir.path() / name, fs::copy_options::recursive);
        // Each menu is recorded, then answered by the letter `letter` pressed on it (none: closed).
        script.popup = [this](QMenu& menu) {
            Shown shown;
            for (QAction* action : menu.actions()) {
                shown.items << (action->isSeparator() ? QString() : action->text());
                shown.enabled.push_back(action->isEnabled());
            }
            shown.at = menu.pos();
            menus.push_back(shown);
            if (letter != Qt::Key_unknown)
                QTest::keyClick(&menu, letter);
            return 0;
        };
    }

    void Run(std::function<void()> body)
    {
        script.body = [body = std::move(body)](CDialog&) { body(); };
        script.Run(dialog);
    }
    void Press(int id) { ui_test::Click(ControlOf<QPushButton>(dialog, id)); }
    void Load(const char* side, const std::string& folder)
    {
        script.folders.push_back((dir.path() / folder).string());
        Press(std::string(side) == "source" ? IDC_SET_SOURCE_DIR : IDC_SET_TARGET_DIR);
    }
    void PickLanguage(CComboBox& combo, int id, const char* language)
    {
        combo.SetCurSel(combo.FindStringExact(-1, language));
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), CBN_SELCHANGE), 0);
    }
    afx::ListBoxWidget* Source()
    {
        return dynamic_cast<afx::ListBoxWidget*>(dialog.Window()->Control(IDC_SOURCE_STRINGS));
    }
    QPoint ItemCentre(int row) { return Source()->visualRect(Source()->Items().index(row)).center(); }
    // What the platform sends for the right button on `row`.
    void RightClick(int row)
    {
        QTest::mousePress(Source()->viewport(), Qt::RightButton, Qt::NoModifier, ItemCentre(row));
        QContextMenuEvent event(QContextMenuEvent::Mouse, ItemCentre(row),
                                Source()->viewport()->mapToGlobal(ItemCentre(row)));
        QApplication::sendEvent(Source()->viewport(), &event);
        QTest::mouseRelease(Source()->viewport(), Qt::RightButton, Qt::NoModifier, ItemCentre(row));
    }
    std::vector<int> Selected()
    {
        std::vector<int> rows(static_cast<size_t>(std::max(dialog.m_lbSourceStrings.GetSelCount(), 0)));
        rows.resize(static_cast<size_t>(
            std::max(dialog.m_lbSourceStrings.GetSelItems(static_cast<int>(rows.size()), rows.data()), 0)));
        return rows;
    }
    std::string Field()
    {
        return dynamic_cast<afx::StaticText*>(dialog.Window()->Control(IDC_STRING_VALUE))->Text().toStdString();
    }

    testing_support::TempDir dir;
    CWinApp app;
    CTransferDlg dialog;
    ui_test::ModalScript script;
    std::vector<Shown> menus;
    Qt::Key letter = Qt::Key_unknown;
};

const QStringList kItems{"Select &New", "Select &Different", "", "Select &All", "&Invert Selection"};

// The right button opens it at the pointer without changing the selection; the menu key (which
// the platform sends as a context menu and then as the key itself) and Shift+F10 open it once
// each, at the caret item's lower left corner. New and Different are grayed until a target list
// is loaded, and choosing a grayed one does nothing.
TEST_F(SourceMenu, OpensOnceForEachWayAndGraysWhatNeedsATarget)
{
    std::vector<QPoint> expected;
    Run([&] {
        Load("source", "trio");
        ClickItem(Source(), 1);
        RightClick(3);
        EXPECT_EQ(Selected(), std::vector<int>{1}) << "the right button selects nothing";
        expected.push_back(Source()->viewport()->mapToGlobal(ItemCentre(3)));

        Load("target", "duo");
        ClickItem(Source(), 2);
        Source()->setFocus();
        QContextMenuEvent fromKey(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        QApplication::sendEvent(Source(), &fromKey);
        ui_test::Key(Source(), Qt::Key_Menu);
        const QRect caret = Source()->visualRect(Source()->Items().index(2));
        expected.push_back(Source()->viewport()->mapToGlobal(caret.bottomLeft()));
        ui_test::Key(Source(), Qt::Key_F10, Qt::ShiftModifier);
        expected.push_back(expected.back());

        // A grayed command chosen does nothing.
        dialog.GetDlgItem(IDC_COPY)->EnableWindow(FALSE);
        letter = Qt::Key_N;
        RightClick(0);
        EXPECT_EQ(Selected(), std::vector<int>{2});
    });
    ASSERT_EQ(menus.size(), 4u);
    for (size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i].items, kItems) << i;
        const bool targetListed = i == 1 || i == 2;
        EXPECT_EQ(menus[i].enabled, (std::vector<bool>{targetListed, targetListed, true, true, true})) << i;
        if (i < expected.size()) {
            EXPECT_EQ(menus[i].at, expected[i]) << i;
        }
    }
    EXPECT_TRUE(script.messages.empty());
}

// Each command, chosen by its letter, from a selection to another; a target item is selected
// first, and the field then shows what a selection made by hand shows: the text of the one
// identifier selected (in the source language shown), or nothing.
struct CommandCase {
    const char* name;
    Qt::Key letter;
    std::vector<int> before;
    std::vector<int> after;
    std::string field;
    bool allLanguages = false;
    const char* language = "0009-English";  // on both sides ("0009-english" in duo)
    bool germanSourceLacksDiffOne = false;  // trio's German text of IDS_DIFF_ONE taken away
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class SourceMenuCommand : public SourceMenu, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SourceMenuCommand, SelectsAndTheFieldFollows)
{
    const CommandCase& c = GetParam();
    if (c.germanSourceLacksDiffOne)
        testing_support::WriteBytes(dir.path() / "trio/String Tables/0007-German/value.shl",
                                    "[Data]\r\nIDS_NEW=Neu\r\nIDS_SAME=Gleich\r\nIDS_DIFF_ALL=Alle neu\r\n");
    Run([&] {
        Load("source", "trio");
        Load("target", "duo");
        const bool german = std::string(c.language) == "0007-German";
        PickLanguage(dialog.m_cbSourceLanguage, IDC_SOURCE_LANGUAGE, c.language);
        PickLanguage(dialog.m_cbTargetLanguage, IDC_TARGET_LANGUAGE, german ? "0007-German" : "0009-english");
        if (c.allLanguages)
            ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_ALL_LANGUAGES));
        ClickItem(dialog.GetDlgItem(IDC_TARGET_STRINGS)->GetSafeHwnd(), 0);
        ASSERT_EQ(Field(), german ? "Eigen" : "Own");
        for (const int row : c.before)
            dialog.m_lbSourceStrings.SetSel(row, TRUE);
        letter = c.letter;
        RightClick(c.before.empty() ? 0 : c.before.front());
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(Field(), c.field);
        EXPECT_EQ(dialog.m_strStringValue.str(), c.field);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCurSel(), LB_ERR) << "the target selection is removed";
    });
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_TRUE(script.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SourceMenuCommand,
    ::testing::Values(
        CommandCase{"NewIsWhatTheTargetDoesNotList", Qt::Key_N, {}, {0, 1}, ""},
        CommandCase{"NewReplacesTheSelection", Qt::Key_N, {2, 4}, {0, 1}, ""},
        CommandCase{"DifferentInTheLanguageShown", Qt::Key_D, {}, {4}, "All new"},
        CommandCase{"DifferentInAnotherLanguage", Qt::Key_D, {}, {3, 4}, "", false, "0007-German"},
        CommandCase{"DifferentInAnySharedLanguage", Qt::Key_D, {}, {3, 4}, "", true},
        CommandCase{"ATextTheSourceLacksIsNoDifferenceAcrossLanguages",
                    Qt::Key_D,
                    {},
                    {4},
                    "All new",
                    true,
                    "0009-English",
                    true},
        CommandCase{"ATextTheSourceLacksDiffersInOneLanguage", Qt::Key_D, {}, {3, 4}, "", false, "0007-German", true},
        CommandCase{"All", Qt::Key_A, {1}, {0, 1, 2, 3, 4}, ""},
        CommandCase{"InvertToOne", Qt::Key_I, {0, 1, 2, 3}, {4}, "All new"},
        CommandCase{"InvertToMany", Qt::Key_I, {0, 2}, {1, 3, 4}, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// Which source items the target lists, however the two lists relate (the lookup takes another
// way for each: lists agreeing place by place, a target holding a few of many, one holding all of
// them in another order, none of them, a source naming one twice), always as the list box's own
// exact-string search over the target list finds them, letter case aside.
TEST(SourceSelection, ListedInTargetIsWhatTheTargetListsExactSearchFinds)
{
    ui_test::EnsureApplication();
    struct Lists {
        const char* name;
        std::vector<std::string> source;
        std::vector<std::string> target;
    };
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back("IDS_" + std::to_string(i));
    std::vector<std::string> reversed(many.rbegin(), many.rend());
    std::vector<std::string> upper = many;
    for (auto& name : upper)
        name = "ids_" + name.substr(4);
    std::vector<std::string> fewOfMany = {"X", "IDS_7", "X", "B", "ids_7", "IDS_2999", "x"};
    std::vector<std::string> disjoint;
    for (int i = 0; i < 3000; ++i)
        disjoint.push_back("OTHER_" + std::to_string(i));
    const Lists cases[] = {
        {"PlaceByPlace", many, upper},
        {"AFewOfMany", fewOfMany, many},
        {"AllInAnotherOrder", many, reversed},
        {"NoneOfThem", many, disjoint},
        {"HalfAgreeingTheRestNew", many, std::vector<std::string>(many.begin(), many.begin() + 1500)},
        {"EmptyTarget", fewOfMany, {}},
    };
    for (const Lists& c : cases) {
        CWinApp app;
        CDialog dialog(IDD_TRANSFER_DIALOG);
        CListBox source;
        CListBox target;
        ui_test::ModalScript script;
        script.body = [&](CDialog&) {
            source.Attach(dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd());
            target.Attach(dialog.GetDlgItem(IDC_TARGET_STRINGS)->GetSafeHwnd());
            for (const auto& name : c.source)
                source.AddString(CString(name));
            for (const auto& name : c.target)
                target.AddString(CString(name));
            std::vector<bool> expected;
            for (const auto& name : c.source)
                expected.push_back(target.FindStringExact(-1, CString(name)) != LB_ERR);
            EXPECT_EQ(ListedInTarget(source, target), expected) << c.name;
            source.Detach();
            target.Detach();
        };
        script.Run(dialog);
    }
}

// Type-ahead in the main dialog is a selection made by hand: the field shows the text found.
TEST_F(SourceMenu, TypeAheadShowsTheTextOfTheItemFound)
{
    Run([&] {
        Load("source", "trio");
        Source()->setFocus();
        for (const char* typed : {"i", "d", "s", "_", "d", "i", "f", "f", "_", "a"})
            QTest::keyClicks(Source(), typed);
        EXPECT_EQ(Selected(), std::vector<int>{4});
        EXPECT_EQ(Field(), "All new");
    });
}

}  // namespace
