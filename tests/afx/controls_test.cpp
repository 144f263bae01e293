// The framework's controls over the real main-dialog template: notifications only for what the
// user does, the platform's selection rules, bytes kept through display, the three-state order,
// message boxes.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <array>

#include "afx/controls.h"
#include "res/resource.h"
#include "tests/support/gui_support.h"

namespace ui_test {
namespace {

// Template 102 with a map that records every notification it is sent.
class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(IDD_TRANSFER_DIALOG) {}

    CListBox m_source;
    CListBox m_target;
    CComboBox m_language;
    int m_nCheck = 0;
    CString m_strValue;
    // Control ID and notification code, in the order they arrived.
    std::vector<std::pair<int, UINT>> notes;

protected:
    // Serves both directions of UpdateData: TRUE brings the controls' values into the members,
    // FALSE puts the members into the controls.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_SOURCE_STRINGS, m_source);
        DDX_Control(pDX, IDC_TARGET_STRINGS, m_target);
        DDX_Control(pDX, IDC_SOURCE_LANGUAGE, m_language);
        DDX_Text(pDX, IDC_STRING_VALUE, m_strValue);
        DDX_Check(pDX, IDC_OVERWRITE, m_nCheck);
    }
    const MessageMap* GetMessageMap() const override
    {
        // Static because the caller gets a pointer to the map, and the map in turn is built over
        // these entries; both must outlive the call.
        static const std::array entries{
            ListSelChangeEntry(IDC_SOURCE_STRINGS, &ProbeDialog::OnSource),
            ListSelChangeEntry(IDC_TARGET_STRINGS, &ProbeDialog::OnTarget),
            ComboSelChangeEntry(IDC_SOURCE_LANGUAGE, &ProbeDialog::OnLanguage),
            ButtonClickedEntry(IDC_OVERWRITE, &ProbeDialog::OnCheck),
        };
        static const MessageMap map{CDialog::GetMessageMap(), entries};
        return &map;
    }

private:
    void OnSource() { notes.emplace_back(IDC_SOURCE_STRINGS, LBN_SELCHANGE); }
    void OnTarget() { notes.emplace_back(IDC_TARGET_STRINGS, LBN_SELCHANGE); }
    void OnLanguage() { notes.emplace_back(IDC_SOURCE_LANGUAGE, CBN_SELCHANGE); }
    void OnCheck()
    {
        // Brings the box's new state into m_nCheck before the note is made, so a test can read the
        // member right after a click.
        UpdateData(TRUE);
        notes.emplace_back(IDC_OVERWRITE, BN_CLICKED);
    }
};

// A single-selection list answers GetSelCount with the negative LB_ERR, which the max turns into
// 0, so the result is empty for it. Tests read such a list with GetCurSel instead.
std::vector<int> Selected(const CListBox& list)
{
    std::vector<int> indices(static_cast<size_t>(std::max(0, list.GetSelCount())));
    const int n = list.GetSelItems(static_cast<int>(indices.size()), indices.data());
    indices.resize(static_cast<size_t>(std::max(0, n)));
    return indices;
}

TEST(Mnemonics, AmpersandMarksTheNextLetterAndDoubledShowsOne)
{
    // `underlined` holds positions in the shown text, not the typed one. In "&a&&&b" the first
    // ampersand marks a at 0, the pair shows one at 1, and the last marks b at 2.
    struct Case {
        const char* typed;
        const char* shown;
        std::vector<int> underlined;
    };
    const Case cases[] = {
        {"Set &Source Project Directory", "Set Source Project Directory", {4}},
        {"Tom && Jerry", "Tom & Jerry", {}},
        {"&a&&&b", "a&b", {0, 2}},
        {"trailing &", "trailing ", {}},
        {"C:\\R&D\\Setup", "C:\\RD\\Setup", {4}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const afx::MnemonicText parsed = afx::ParseMnemonics(QString::fromUtf8(c.typed));
        EXPECT_EQ(parsed.text.toStdString(), c.shown) << c.typed;
        EXPECT_EQ(parsed.underlined, c.underlined) << c.typed;
    }
}

TEST(ThreeStateCheckBox, ClicksGoUncheckedCheckedGrayedAndBack)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        auto* box = ControlOf<QCheckBox>(dialog, IDC_OVERWRITE);
        // A failed ASSERT leaves only this lambda; the test itself goes on after script.Run.
        ASSERT_NE(box, nullptr);
        std::vector<int> states;
        for (int i = 0; i < 3; ++i) {
            Click(box);
            states.push_back(dialog.m_nCheck);
        }
        // The box starts unchecked, so the third click brings it back to where it began.
        EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
        box->setFocus();
        // The space bar takes the same step as a click: from unchecked to checked, as the fourth
        // notification.
        Key(box, Qt::Key_Space);
        EXPECT_EQ(dialog.m_nCheck, BST_CHECKED);
        EXPECT_EQ(dialog.notes.size(), 4u);
        // From the member into the box, and the box raises no notification for it.
        dialog.m_nCheck = BST_INDETERMINATE;
        dialog.UpdateData(FALSE);
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(dialog.notes.size(), 4u);
    };
    script.Run(dialog);
}

TEST(ListBox, ExtendedSelectionByMouseAndKeysNotifiesOnlyUserChanges)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        for (const char* item : {"A", "B", "C", "D", "E"})
            dialog.m_source.AddString(item);
        QWidget* list = dialog.m_source.GetSafeHwnd();
        // The plain click sets the anchor at 3, and the shift-click on 1 selects backwards from
        // it, giving 1 to 3.
        ClickItem(list, 3);
        ClickItem(list, 1, Qt::ShiftModifier);
        EXPECT_EQ(Selected(dialog.m_source), (std::vector<int>{1, 2, 3}));
        // Control toggles only the item clicked, so 2 drops out and its neighbours stay selected.
        ClickItem(list, 2, Qt::ControlModifier);
        EXPECT_EQ(Selected(dialog.m_source), (std::vector<int>{1, 3}));
        // The plain click replaces the whole selection with item 0 and moves the anchor there, so
        // Shift+Down extends it to 0 and 1.
        ClickItem(list, 0);
        Key(list, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(Selected(dialog.m_source), (std::vector<int>{0, 1}));
        const size_t byUser = dialog.notes.size();
        // There were five user actions; the bound is looser, so the test does not fix how many
        // notifications each one raises.
        EXPECT_GE(byUser, 4u);
        for (const auto& note : dialog.notes)
            EXPECT_EQ(note, std::make_pair(static_cast<int>(IDC_SOURCE_STRINGS), LBN_SELCHANGE));

        // The same changes from code raise nothing.
        dialog.m_source.SetSel(4, TRUE);
        // Index -1 stands for all items: first all are deselected, then all five are selected.
        dialog.m_source.SetSel(-1, FALSE);
        EXPECT_EQ(dialog.m_source.GetSelCount(), 0);
        dialog.m_source.SetSel(-1, TRUE);
        EXPECT_EQ(dialog.m_source.GetSelCount(), 5);
        dialog.m_source.ResetContent();
        EXPECT_EQ(dialog.m_source.GetCount(), 0);
        // The list was emptied while everything was selected, so losing a selection that way
        // raises no notification either.
        EXPECT_EQ(dialog.notes.size(), byUser);
    };
    script.Run(dialog);
}

TEST(ListBox, SingleSelectionCannotBeEmptiedByTheUser)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        for (const char* item : {"A", "B"})
            dialog.m_target.AddString(item);
        QWidget* list = dialog.m_target.GetSafeHwnd();
        ClickItem(list, 1);
        // In an extended list this would deselect the item; in a single-selection list it has to
        // stay.
        ClickItem(list, 1, Qt::ControlModifier);
        EXPECT_EQ(dialog.m_target.GetCurSel(), 1);
        EXPECT_EQ(dialog.m_target.GetSelCount(), LB_ERR);  // not an extended list
        // Code may clear the selection although the user may not.
        dialog.m_target.SetCurSel(-1);
        EXPECT_EQ(dialog.m_target.GetCurSel(), LB_ERR);
        // Checks that the notes come from this list alone; how many there are is left open, as
        // long as there is one.
        for (const auto& note : dialog.notes)
            EXPECT_EQ(note.first, IDC_TARGET_STRINGS);
        EXPECT_FALSE(dialog.notes.empty());
    };
    script.Run(dialog);
}

TEST(ListBox, ExactSearchIgnoresCaseAndWrapsRoundTheList)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        for (const char* item : {"IDS_ONE", "ids_two", "IDS_TWO", "IDS_TWOFOLD"})
            dialog.m_target.AddString(item);
        struct Case {
            // Index of the item before the first one compared; -1 starts at the top.
            int startAfter;
            const char* text;
            int expected;
        };
        // Items 1 and 2 differ only in letter case, so the starting index decides which is found.
        // From 2 the search passes 3, wraps to 0 and stops at 1; from the last item, 3, it wraps
        // at once.
        const Case cases[] = {
            {-1, "IDS_TWO", 1},      // first match from the top, whatever the case
            {1, "IDS_TWO", 2},       // after item 1
            {2, "ids_two", 1},       // wraps round past the end
            {-1, "IDS_TW", LB_ERR},  // a prefix is no match
            {-1, "IDS_THREE", LB_ERR}, {3, "ids_one", 0},
        };
        for (const auto& c : cases)
            EXPECT_EQ(dialog.m_target.FindStringExact(c.startAfter, c.text), c.expected) << c.text;
    };
    script.Run(dialog);
}

// Type-ahead: letters typed less than a second apart (by the keys' timestamps) are one search
// for the next item that begins with them, letter case aside, from the caret on; the same letter
// again goes round the items that begin with it, past the end too; a longer pause starts a new
// search. The item found alone is selected and the dialog is told; a search that finds nothing
// leaves the list as it was.
struct TypedKey {
    const char* text;  // UTF-8
    ulong at;          // the key's timestamp, ms
};

struct TypeAheadCase {
    const char* name;
    int caret;  // clicked first; -1 none
    std::vector<TypedKey> keys;
    // Index of the item the keys must end on; -1 when the list must stay as it was.
    int found;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const TypeAheadCase& c, std::ostream* os)
{
    *os << c.name;
}

class TypeAhead : public ::testing::TestWithParam<TypeAheadCase> {};

// Events are built by hand so that each carries its own timestamp; a pause between keys is then
// only a number, and the test need not wait.
void TypeAt(QWidget* list, const TypedKey& typed)
{
    const QString text = QString::fromUtf8(typed.text);
    // For Latin-1 letters the key code equals the upper-case character: "b" gives 0x42, Qt::Key_B,
    // and "ä" gives 0xC4, Qt::Key_Adiaeresis.
    const int key = text.front().toUpper().unicode();  // Qt's key codes of letters
    const Qt::KeyboardModifiers modifiers = text.front().isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, text);
        event.setTimestamp(typed.at);
        QApplication::sendEvent(list, &event);
    }
}

TEST_P(TypeAhead, FindsTheNextItemThatBeginsWithTheLettersTyped)
{
    const TypeAheadCase& c = GetParam();
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        // The sixth item is "Äpfel" with a single-byte Ä, while the key typed for it is given in
        // UTF-8, so the match has to be made on characters, not on bytes.
        const char* const items[] = {"apple", "Apricot", "banana", "blue", "berry", "\xC4pfel", "cherry"};
        for (CListBox* box : {&dialog.m_source, &dialog.m_target})
            for (const char* item : items)
                box->AddString(item);
        // Each case runs on the extended list and on the single-selection one; both must find the
        // same item.
        for (CListBox* box : {&dialog.m_source, &dialog.m_target}) {
            QWidget* list = box->GetSafeHwnd();
            ASSERT_EQ(ShownCount(list), 7);
            list->setFocus();
            if (c.caret >= 0)
                ClickItem(list, c.caret);
            // The click that placed the caret has raised notes of its own; only those of the
            // typing are to be counted.
            dialog.notes.clear();
            for (const TypedKey& key : c.keys)
                TypeAt(list, key);
            // When nothing is found, the item clicked first must still be the selected one.
            const int expected = c.found >= 0 ? c.found : c.caret;
            const bool extended = box == &dialog.m_source;
            // The extended list is read through its selected items, the other through its current
            // one, since GetSelCount gives LB_ERR there.
            EXPECT_EQ(extended ? Selected(*box) : std::vector<int>{box->GetCurSel()},
                      expected >= 0 ? std::vector<int>{expected}
                                    : (extended ? std::vector<int>{} : std::vector<int>{LB_ERR}))
                << (extended ? "extended" : "single");
            // The view's current item has to move along with the selection, since the next search
            // sets out from it.
            EXPECT_EQ(dynamic_cast<QAbstractItemView*>(list)->currentIndex().row(), expected);
            // The dialog is told exactly when the selection changed: not after a failed search,
            // nor when the item found is the caret's own.
            EXPECT_EQ(dialog.notes.empty(), c.found < 0 || c.found == c.caret);
        }
    };
    script.Run(dialog);
}

// The items with b are 2, 3 and 4. "b" then "e" within 400 ms searches for "be" and lands on 4;
// "b" three times visits 2, 3, 4; from 4 it passes 5 and 6 and wraps to 2. A "c" 1500 ms after "b"
// starts anew and finds 6, but after 900 ms it makes "bc", which nothing fits, so 2 stays. The
// names become parts of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypeAhead,
    ::testing::Values(TypeAheadCase{"FirstLetter", -1, {{"b", 1000}}, 2},
                      TypeAheadCase{"FromTheItemAfterTheCaret", 2, {{"b", 1000}}, 3},
                      TypeAheadCase{"LettersInARowSearchTogether", -1, {{"b", 1000}, {"e", 1400}}, 4},
                      TypeAheadCase{"AFurtherLetterKeepsTheItemItStillFits", -1, {{"b", 1000}, {"a", 1400}}, 2},
                      TypeAheadCase{"TheSameLetterGoesRound", -1, {{"b", 1000}, {"b", 1300}, {"b", 1600}}, 4},
                      TypeAheadCase{"TheSameLetterGoesRoundPastTheEnd", 4, {{"b", 1000}}, 2},
                      TypeAheadCase{"APauseStartsANewSearch", -1, {{"b", 1000}, {"c", 2500}}, 6},
                      TypeAheadCase{"WithoutAPauseItIsOneSearch", -1, {{"b", 1000}, {"c", 1900}}, 2},
                      TypeAheadCase{"LetterCaseAside", -1, {{"A", 1000}, {"P", 1100}, {"R", 1200}}, 1},
                      TypeAheadCase{"ALetterOutsideAscii", 0, {{"\xC3\xA4", 1000}}, 5},
                      TypeAheadCase{"NothingFoundLeavesTheList", 3, {{"z", 1000}}, -1}),
    [](const auto& param) { return std::string(param.param.name); });

// A list refilled after ResetContent shows its first items, as the platform's list box does,
// however far the old content was scrolled; a reload must not open at the old position.
TEST(Controls, ResetContentScrollsARefilledListToItsTop)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        // Enough rows that the bottom lies far from the top, which the check on topRow below
        // relies on.
        constexpr int kItems = 100'000;
        auto* list = dynamic_cast<QAbstractItemView*>(dialog.Window()->Control(IDC_TARGET_STRINGS));
        ASSERT_NE(list, nullptr);
        const auto fill = [&](const char* prefix) {
            for (int i = 0; i < kItems; ++i)
                dialog.m_target.AddString(CString(prefix + std::to_string(i)));
            ASSERT_EQ(ShownCount(list), kItems);
            // Lets the view deal with its pending events before the test scrolls it or reads
            // positions from it.
            QCoreApplication::processEvents();
        };
        // The row under a point just inside the top left corner, that is, the first one visible;
        // -1 if there is none.
        const auto topRow = [&] { return list->indexAt(QPoint(2, 2)).row(); };
        fill("IDS_OLD_");
        list->scrollToBottom();
        QCoreApplication::processEvents();
        // Confirms that the old content really was scrolled; otherwise the checks after the refill
        // would pass without testing anything.
        ASSERT_GT(list->verticalScrollBar()->value(), 0);
        ASSERT_GT(topRow(), kItems / 2);

        dialog.m_target.ResetContent();
        EXPECT_EQ(dialog.m_target.GetCount(), 0);
        fill("IDS_NEW_");
        // The scroll bar and the visible row are checked apart, as the bar could stand at 0 while
        // the view still showed other rows.
        EXPECT_EQ(list->verticalScrollBar()->value(), 0);
        EXPECT_EQ(topRow(), 0);
        EXPECT_EQ(ShownItem(list, 0), QString("IDS_NEW_0"));
        // Filling, scrolling and emptying were all done by code, so no notification may have come.
        EXPECT_TRUE(dialog.notes.empty());
    };
    script.Run(dialog);
}

// An emptied list shows no row, and one refilled with fewer items shows only those: the view is
// never left with a row whose item is gone (a reload that finds fewer entries, or none).
TEST(Controls, ResetContentLeavesTheViewNoRowThatIsGone)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        QWidget* list = dialog.m_target.GetSafeHwnd();
        for (const char* item : {"A", "B", "C", "D", "E"})
            dialog.m_target.AddString(item);
        ASSERT_EQ(ShownCount(list), 5);
        dialog.m_target.ResetContent();
        // Checked before any event is processed: the rows must be gone as soon as ResetContent
        // returns.
        EXPECT_EQ(ShownCount(list), 0);
        EXPECT_EQ(ShownItem(list, 0), QString());
        // Gives the view a turn while it is empty, so the refill starts from a list that has
        // handled its events with no rows.
        QCoreApplication::processEvents();
        for (const char* item : {"X", "Y"})
            dialog.m_target.AddString(item);
        EXPECT_EQ(ShownCount(list), 2);
        EXPECT_EQ(ShownItem(list, 0), QString("X"));
        EXPECT_EQ(ShownItem(list, 1), QString("Y"));
        // Row 2 existed among the old five items, so it would show "C" if the view still held it.
        EXPECT_EQ(ShownItem(list, 2), QString());
        // Lets work still pending in the view run against the shorter list.
        QCoreApplication::processEvents();
    };
    script.Run(dialog);
}

TEST(Controls, BytesComeBackAsTheyWentInWhateverIsShown)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        // The literal is split because the "e" would otherwise be read as one more hex digit of
        // \xDF.
        const CString latin1("Gr\xFC\xDF"
                             "e & Co");  // Windows-1252
        const CString utf8("Gr\xC3\xBC\xC3\x9F"
                           "e");  // UTF-8
        dialog.m_source.AddString(latin1);
        dialog.m_source.AddString(utf8);
        QWidget* list = dialog.Window()->Control(IDC_SOURCE_STRINGS);
        // The two encodings show the same letters, and the ampersand of a list item is shown as it
        // is, not taken as a mnemonic mark.
        EXPECT_EQ(ShownItem(list, 0), QString::fromUtf8("Grüße & Co"));
        EXPECT_EQ(ShownItem(list, 1), QString::fromUtf8("Grüße"));
        CString back;
        dialog.m_source.GetText(0, back);
        EXPECT_EQ(back, latin1);
        // Only the ASCII letters change case here; the bytes of ü and ß are the same as in the
        // item.
        EXPECT_EQ(dialog.m_source.FindStringExact(-1, "GR\xFC\xDF"
                                                      "E & CO"),
                  0);

        dialog.m_language.AddString(latin1);
        EXPECT_EQ(dialog.m_language.GetCurSel(), CB_ERR);  // adding selects nothing
        dialog.m_language.SetCurSel(0);
        dialog.m_language.GetLBText(0, back);
        EXPECT_EQ(back, latin1);

        dialog.m_strValue = latin1;
        dialog.UpdateData(FALSE);
        // Emptied so that the value compared below can only have come back from the control.
        dialog.m_strValue.Empty();
        dialog.UpdateData(TRUE);
        EXPECT_EQ(dialog.m_strValue, latin1);
        auto* field = dynamic_cast<afx::StaticText*>(dialog.Window()->Control(IDC_STRING_VALUE));
        ASSERT_NE(field, nullptr);
        // The ampersand is still in the field's text, so a value put in by code is not parsed for
        // mnemonics.
        EXPECT_EQ(field->Text(), QString::fromUtf8("Grüße & Co"));
        EXPECT_TRUE(dialog.notes.empty());
    };
    script.Run(dialog);
}

TEST(ComboBox, KeysNotifyAndCodeDoesNot)
{
    ProbeDialog dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        for (const char* item : {"0007-German", "0009-English"})
            dialog.m_language.AddString(item);
        // Selecting from code raises no note, so the one expected after the Down key can only come
        // from the key.
        dialog.m_language.SetCurSel(0);
        EXPECT_TRUE(dialog.notes.empty());
        auto* combo = ControlOf<QComboBox>(dialog, IDC_SOURCE_LANGUAGE);
        combo->setFocus();
        Key(combo, Qt::Key_Down);
        EXPECT_EQ(dialog.m_language.GetCurSel(), 1);
        EXPECT_EQ(dialog.notes, (std::vector<std::pair<int, UINT>>{{IDC_SOURCE_LANGUAGE, CBN_SELCHANGE}}));
        // Emptying the combo box drops the selection made by the key, again without a
        // notification.
        dialog.m_language.ResetContent();
        EXPECT_EQ(dialog.m_language.GetCurSel(), CB_ERR);
        EXPECT_EQ(dialog.notes.size(), 1u);
    };
    script.Run(dialog);
}

TEST(MessageBox, ShowsTextCaptionAndButtonsAndAnswersThePressedOne)
{
    EnsureApplication();
    ProbeDialog dialog;
    ModalScript script;
    int answer = 0;
    QString shownText;
    QString shownCaption;
    int buttons = 0;
    script.body = [&](CDialog&) {
        // No hook inside: the real box, answered by a key as a person would, from a timer of
        // the box's own loop (the box takes in the window system's news before it shows, timers
        // left for later).
        afx::ScopedModalHook none(nullptr);
        QTimer person;
        person.setSingleShot(true);
        // The answer is set up beforehand because MessageBox blocks until the box is closed. The
        // lambda refers to locals of the test, which outlive that call.
        QObject::connect(&person, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Text, caption and buttons are read before the key press, which closes the box.
            shownText = box->text();
            shownCaption = box->windowTitle();
            buttons = static_cast<int>(box->buttons().size());
            QTest::keyClick(box, Qt::Key_Return);  // the default button: the second, No
        });
        // A timer of 0 ms fires only once an event loop runs, here the one inside MessageBox.
        person.start(0);
        answer = dialog.MessageBox("Proceed <b>now</b>?", "Vellomar", MB_YESNO | MB_DEFBUTTON2);
    };
    script.Run(dialog);
    // MB_DEFBUTTON2 makes No the default, so Return has to answer IDNO; an ignored flag would give
    // IDYES.
    EXPECT_EQ(answer, IDNO);
    // The tags must arrive in the box's text unaltered, neither removed nor escaped.
    EXPECT_EQ(shownText.toStdString(), "Proceed <b>now</b>?");
    EXPECT_EQ(shownCaption.toStdString(), "Vellomar");
    EXPECT_EQ(buttons, 2);
}

TEST(Dialog, MissingTemplateEndsAtOnce)
{
    EnsureApplication();
    // No template has this number, so DoModal has to report -1 instead of starting a dialog that
    // nothing here would close.
    CDialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
}  // namespace ui_test
