// The main dialog driven as a person would: folders chosen through the (answered) browser,
// languages picked by key, items clicked; what the lists, the fields, ">>" and the message
// boxes then show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "afx/controls.h"
#include "afx/folder_tree_model.h"
#include "res/resource.h"
#include "tests/support/gui_support.h"
#include "ui/transfer_app.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

using namespace ui;

namespace ui_test {
namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

// Three tests compare the message box text with this whole string, so a changed word in the
// dialog's own text has to be changed here too.
const char* const kMissingFiles = "You must select the directory where the .ipr file is located.";

// The main dialog under test, with what a test looks at.
class MainDialogTest : public ::testing::Test {
protected:
    // The fixture's members, the dialog included, are constructed before SetUp runs. Their
    // constructors therefore can't count on an application object; it has to be there by the time
    // Run opens the dialog and its controls.
    void SetUp() override { EnsureApplication(); }

    void Press(int id) { Click(ControlOf<QPushButton>(dialog, id)); }
    // The answer is queued before the button is pressed because the click opens the browser and
    // takes the answer before it returns. std::nullopt stands for a cancelled browser.
    void ChooseSource(std::optional<std::string> folder)
    {
        script.folders.push_back(std::move(folder));
        Press(IDC_SET_SOURCE_DIR);
    }
    void ChooseTarget(std::optional<std::string> folder)
    {
        script.folders.push_back(std::move(folder));
        Press(IDC_SET_TARGET_DIR);
    }
    // Reads a list box by its control id, so one helper serves both the source and the target
    // list. The result holds the identifiers in the order shown.
    std::vector<std::string> Items(int id)
    {
        std::vector<std::string> items;
        CWnd* list = dialog.GetDlgItem(id);
        CListBox box;
        box.Attach(list->GetSafeHwnd());
        for (int i = 0; i < box.GetCount(); ++i) {
            CString text;
            box.GetText(i, text);
            items.push_back(text.str());
        }
        // The window belongs to the dialog and has to outlive `box`, so the temporary wrapper lets
        // go of it before it goes out of scope.
        box.Detach();
        return items;
    }
    std::vector<std::string> Languages(CComboBox& combo)
    {
        std::vector<std::string> names;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString name;
            combo.GetLBText(i, name);
            names.push_back(name.str());
        }
        return names;
    }
    // Gives the selected entry's text, or an empty string when nothing is selected. The test for
    // CB_ERR keeps that value from being used as an index.
    std::string Selected(CComboBox& combo)
    {
        CString name;
        if (combo.GetCurSel() != CB_ERR)
            combo.GetLBText(combo.GetCurSel(), name);
        return name.str();
    }
    // Reads the text on the control itself, where `m_strStringValue` and the folder members hold
    // the dialog's copy. Checking both shows that a value has also reached the screen. The id has
    // to be that of a static text.
    QString Shown(int id) { return dynamic_cast<afx::StaticText*>(dialog.Window()->Control(id))->Text(); }
    bool CopyEnabled() { return dialog.GetDlgItem(IDC_COPY)->IsWindowEnabled() != FALSE; }
    QWidget* List(int id) { return dialog.GetDlgItem(id)->GetSafeHwnd(); }
    // Gives the texts alone, in the order shown; a test that cares about caption or type looks at
    // `script.messages` directly.
    std::vector<std::string> MessageTexts()
    {
        std::vector<std::string> texts;
        for (const auto& m : script.messages)
            texts.push_back(m.text);
        return texts;
    }
    // The key moves from the current entry, so the result depends on what the load selected: with
    // 0007-German and 0009-English listed and the second selected, Key_Up gives 0007-German. Going
    // through the widget lets the dialog hear of the change as it would from a person.
    void PickLanguage(int comboId, Qt::Key key)
    {
        auto* combo = ControlOf<QComboBox>(dialog, comboId);
        combo->setFocus();
        Key(combo, key);
    }
    // Runs the body while the dialog is open, which is when the helpers above can find its
    // controls. A failed ASSERT inside a body leaves that body only; the checks after Run still
    // take place. What `script` recorded can be read after Run returns.
    void Run(std::function<void()> body)
    {
        script.body = [body = std::move(body)](CDialog&) { body(); };
        script.Run(dialog);
    }

    // Members are destroyed in reverse order: the script goes first, then the dialog, then the
    // temporary folder and last the application object. Keep the dialog below `app` and `temp` so
    // that it never outlives them.
    CWinApp app;
    TempDir temp;
    CTransferDlg dialog;
    ModalScript script;
};

// Sets the body directly because the `Run` helper drops the dialog's result, which is what this
// test needs. OK is pressed from inside the body, and its id comes back from script.Run.
TEST_F(MainDialogTest, FreshStartShowsNothingAndOkEndsIt)
{
    script.body = [&](CDialog&) {
        EXPECT_TRUE(Shown(IDC_SOURCE_DIR).isEmpty());  // "Not Set" never shows
        EXPECT_TRUE(Shown(IDC_TARGET_DIR).isEmpty());
        EXPECT_TRUE(Shown(IDC_STRING_VALUE).isEmpty());
        EXPECT_FALSE(CopyEnabled());
        EXPECT_EQ(dialog.m_cbSourceLanguage.GetCount(), 0);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 0);
        EXPECT_EQ(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE)->checkState(), Qt::Unchecked);
        Press(IDOK);
    };
    EXPECT_EQ(script.Run(dialog), IDOK);
    EXPECT_TRUE(script.messages.empty());
}

// Without any language folder the load ends before it looks for the two .shl files, so the
// missing-files message does not appear. The folder is stored and shown all the same.
TEST_F(MainDialogTest, FolderWithoutStringTablesListsNothingAndSaysNothing)
{
    std::filesystem::create_directories(temp.path() / "bare");
    Run([&] {
        ChooseSource(temp / "bare");
        EXPECT_EQ(script.chooserTitles, (std::vector<std::string>{"Select Source Project Folder"}));
        EXPECT_EQ(script.chooserOwners, (std::vector<CWnd*>{&dialog}));
        EXPECT_EQ(Shown(IDC_SOURCE_DIR).toStdString(), temp / "bare");
        EXPECT_EQ(dialog.m_cbSourceLanguage.GetCount(), 0);
        EXPECT_EQ(dialog.m_cbSourceLanguage.GetCurSel(), CB_ERR);
        EXPECT_TRUE(Items(IDC_SOURCE_STRINGS).empty());
    });
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(MainDialogTest, NeitherFilePresentShowsText105OnEitherSide)
{
    // The first part of the project is default.shl, then comes each language folder with its
    // value.shl. std::nullopt leaves a file out, which differs from an empty list: a file without
    // entries still counts as present.
    MakeProject(temp.path() / "p", {std::nullopt, {{"0009-English", std::nullopt}}});
    Run([&] {
        ChooseSource(temp / "p");
        ChooseTarget(temp / "p");
        // The language stays selected although its load stopped with a message; the language list
        // is filled before the files are looked for.
        EXPECT_EQ(Selected(dialog.m_cbTargetLanguage), "0009-English");
        EXPECT_TRUE(Items(IDC_SOURCE_STRINGS).empty());
        EXPECT_TRUE(Items(IDC_TARGET_STRINGS).empty());
        EXPECT_FALSE(CopyEnabled());
    });
    ASSERT_EQ(script.messages.size(), 2u);
    for (const auto& m : script.messages) {
        EXPECT_EQ(m.text, kMissingFiles);
        EXPECT_EQ(m.caption, "Vellomar");
        EXPECT_EQ(m.type, MB_OK);
    }
}

// The identifiers listed come from default.shl and their texts from the language's value.shl. A
// language without value.shl therefore lists the same two identifiers, each with an empty text.
TEST_F(MainDialogTest, DefaultShlAloneListsIdentifiersAndTheirTextIsEmpty)
{
    MakeProject(temp.path() / "src", {std::vector<std::string>{"IDS_A", "IDS_B"},
                                      {{"0007-German", std::nullopt}, {"0009-English", Texts{{"IDS_A", "Alpha"}}}}});
    Run([&] {
        ChooseSource(temp / "src");
        ClickItem(List(IDC_SOURCE_STRINGS), 0);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Alpha");
        PickLanguage(IDC_SOURCE_LANGUAGE, Qt::Key_Up);  // to 0007-German, which has no value.shl
        EXPECT_EQ(Selected(dialog.m_cbSourceLanguage), "0007-German");
        EXPECT_EQ(Items(IDC_SOURCE_STRINGS), (std::vector<std::string>{"IDS_A", "IDS_B"}));
        EXPECT_EQ(dialog.m_strStringValue.str(), "Alpha");  // a reload keeps the field
        // The reload left "Alpha" in the field; it takes this new selection to look the text up in
        // German and find none.
        ClickItem(List(IDC_SOURCE_STRINGS), 0);
        EXPECT_TRUE(dialog.m_strStringValue.IsEmpty());
        EXPECT_TRUE(Shown(IDC_STRING_VALUE).isEmpty());
    });
    EXPECT_TRUE(script.messages.empty());
}

// `g_nNextEntry` takes the number of identifiers the target lists: 3 for A, B and C, then 0 for
// the empty project. An empty list is still a completed load, so it enables the copy button as
// well.
TEST_F(MainDialogTest, TargetLoadSetsTheNextEntryAndEnablesCopyEvenWhenEmpty)
{
    MakeProject(temp.path() / "empty", {std::vector<std::string>{}, {{"0009-English", Texts{}}}});
    MakeProject(temp.path() / "three", {std::vector<std::string>{"A", "B", "C"}, {{"0009-English", Texts{}}}});
    Run([&] {
        ChooseSource(temp / "three");
        EXPECT_FALSE(CopyEnabled());  // a source load does not enable it
        ChooseTarget(temp / "three");
        EXPECT_TRUE(CopyEnabled());
        EXPECT_EQ(g_nNextEntry, 3);
        ChooseTarget(temp / "empty");
        EXPECT_TRUE(Items(IDC_TARGET_STRINGS).empty());
        EXPECT_TRUE(CopyEnabled());
        EXPECT_EQ(g_nNextEntry, 0);
    });
    EXPECT_TRUE(script.messages.empty());
}

// Two different early stops are tried, each between loads that succeed, so each disabling is seen
// against an enabled button and each enabling against a disabled one. Of the two, just the missing
// files give a message, hence the single text expected at the end.
TEST_F(MainDialogTest, CopyIsDisabledAfterATargetLoadThatStopsAndEnabledByTheNextThatLists)
{
    MakeProject(temp.path() / "good", {std::vector<std::string>{"A", "B"}, {{"0009-English", Texts{}}}});
    MakeProject(temp.path() / "nofiles", {std::nullopt, {{"0009-English", std::nullopt}}});
    std::filesystem::create_directories(temp.path() / "bare");
    Run([&] {
        ChooseTarget(temp / "good");
        EXPECT_TRUE(CopyEnabled());
        ChooseTarget(temp / "nofiles");  // stops at the presence test
        EXPECT_FALSE(CopyEnabled());
        EXPECT_EQ(g_nNextEntry, 2);  // left as the last listing set it
        ChooseTarget(temp / "good");
        EXPECT_TRUE(CopyEnabled());
        ChooseTarget(temp / "bare");  // stops for want of a language
        EXPECT_FALSE(CopyEnabled());
        ChooseTarget(temp / "good");
        EXPECT_TRUE(CopyEnabled());
    });
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kMissingFiles}));
}

TEST_F(MainDialogTest, ChoosingFoldersReplacesLanguagesAndReselectsTheDefault)
{
    MakeProject(temp.path() / "one",
                {std::vector<std::string>{"A"},
                 {{"0007-German", Texts{}}, {"0009-English", Texts{}}, {"0010-Spanish", Texts{}}}});
    MakeProject(temp.path() / "two", {std::vector<std::string>{"B"}, {{"0012-French", Texts{}}}});
    Run([&] {
        ChooseSource(temp / "one");
        EXPECT_EQ(Languages(dialog.m_cbSourceLanguage),
                  (std::vector<std::string>{"0007-German", "0009-English", "0010-Spanish"}));
        EXPECT_EQ(Selected(dialog.m_cbSourceLanguage), "0009-English");
        // Moves off the default, so that choosing the same folder again shows two things: the old
        // entries are replaced, not added to, and the choice made by hand gives way to the
        // default.
        PickLanguage(IDC_SOURCE_LANGUAGE, Qt::Key_Down);
        EXPECT_EQ(Selected(dialog.m_cbSourceLanguage), "0010-Spanish");
        ChooseSource(temp / "one");
        EXPECT_EQ(Languages(dialog.m_cbSourceLanguage).size(), 3u);  // each once
        EXPECT_EQ(Selected(dialog.m_cbSourceLanguage), "0009-English");
        ChooseSource(temp / "two");
        EXPECT_EQ(Languages(dialog.m_cbSourceLanguage), (std::vector<std::string>{"0012-French"}));
        EXPECT_EQ(Selected(dialog.m_cbSourceLanguage), "0012-French");  // no English: the first
        EXPECT_EQ(Items(IDC_SOURCE_STRINGS), (std::vector<std::string>{"B"}));
    });
}

// The results are those of a search that begins after the first entry and comes back to it last.
// With 0009-English at place 0 and 0009-english at place 1, place 1 is met first; with no match
// the first entry is taken. The second case needs a file system that tells letter case apart, as
// the two folders would otherwise be one.
TEST_F(MainDialogTest, DefaultLanguageIsEnglishInAnyCaseTheLaterOfTwoMatchesWhenOneIsFirst)
{
    struct Case {
        std::vector<std::string> folders;
        std::string expected;
    };
    const Case cases[] = {
        {{"0007-German", "0009-ENGLISH"}, "0009-ENGLISH"},
        {{"0009-English", "0009-english"}, "0009-english"},  // listed first, so the other wins
        {{"0007-German", "0010-Spanish"}, "0007-German"},
    };
    Run([&] {
        int n = 0;
        for (const auto& c : cases) {
            // Each case gets a folder of its own, so the languages of an earlier case can't turn
            // up in a later one. No .shl files are made: the loads stop with the missing-files
            // message, which doesn't matter here since the language is selected by then.
            const std::filesystem::path dir = temp.path() / ("case" + std::to_string(n++));
            for (const auto& folder : c.folders)
                std::filesystem::create_directories(dir / "String Tables" / folder);
            ChooseTarget(dir.string());
            EXPECT_EQ(Selected(dialog.m_cbTargetLanguage), c.expected);
        }
    });
}

TEST_F(MainDialogTest, SelectionsShowOneTextAndNeverLeaveBothListsSelected)
{
    MakeProject(temp.path() / "src",
                {std::vector<std::string>{"IDS_A", "IDS_B", "IDS_C", "IDS_D"},
                 {{"0009-English", Texts{{"IDS_A", "Source A"}, {"IDS_B", "Source B"}, {"IDS_C", "Source C"}}}}});
    MakeProject(temp.path() / "dst", {std::vector<std::string>{"IDS_A", "IDS_X"},
                                      {{"0009-English", Texts{{"IDS_A", "Target A"}, {"IDS_X", "Target X"}}}}});
    Run([&] {
        ChooseSource(temp / "src");
        ChooseTarget(temp / "dst");
        QWidget* source = List(IDC_SOURCE_STRINGS);
        ClickItem(source, 1);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Source B");
        EXPECT_EQ(Shown(IDC_STRING_VALUE).toStdString(), "Source B");
        // Extends the selection from row 1 to row 3, which makes three items. The field shows a
        // text for exactly one selected item, so it empties here and fills again at the next plain
        // click.
        ClickItem(source, 3, Qt::ShiftModifier);  // three selected
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 3);
        EXPECT_TRUE(dialog.m_strStringValue.IsEmpty());
        ClickItem(source, 2);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Source C");

        // A selection in one list clears the other, tried in both directions: first the source
        // count falls to 0, then the target's current item becomes LB_ERR.
        ClickItem(List(IDC_TARGET_STRINGS), 1);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Target X");
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        ClickItem(source, 0);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Source A");
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCurSel(), LB_ERR);

        // Reloads leave the field as it is.
        ChooseTarget(temp / "dst");
        ChooseSource(temp / "src");
        EXPECT_EQ(dialog.m_strStringValue.str(), "Source A");
        // Refilling the list dropped its selection while the field kept its text. The notification
        // sent next relies on this state: with no target item selected, its handler has to empty
        // the field.
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);

        // A target change with nothing selected (no user input makes one) shows nothing.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TARGET_STRINGS, LBN_SELCHANGE));
        EXPECT_TRUE(dialog.m_strStringValue.IsEmpty());
    });
    EXPECT_TRUE(script.messages.empty());
}

// The texts shown are kept between selections, but never past a change on disk: another
// program's rewrite, even to the same size, shows at the very next selection, as does the
// language folder whose file is read.
TEST_F(MainDialogTest, TextsKeptBetweenSelectionsFollowEveryChangeOnDisk)
{
    MakeProject(temp.path() / "src", {std::vector<std::string>{"IDS_A", "IDS_B"},
                                      {{"0009-English", Texts{{"IDS_A", "Alpha"}, {"IDS_B", "Bravo"}}},
                                       {"0007-German", Texts{{"IDS_A", "Anton"}, {"IDS_B", "Berta"}}}}});
    const std::filesystem::path english = temp.path() / "src" / "String Tables" / "0009-English" / "value.shl";
    Run([&] {
        ChooseSource(temp / "src");
        // The pointer stays good through the language change further down, because a reload
        // refills the same widget and doesn't make a new one.
        QWidget* source = List(IDC_SOURCE_STRINGS);
        ClickItem(source, 0);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Alpha");
        ClickItem(source, 1);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Bravo");

        // Same file, same size, other bytes; its modification time moves on, as a clock would have
        // moved it by the time a person rewrites it.
        const auto written = std::filesystem::last_write_time(english);
        // "Brava" has as many bytes as "Bravo", so the file's size can't give the change away.
        testing_support::WriteBytes(english, "[Data]\r\nIDS_A=Alpha\r\nIDS_B=Brava\r\n");
        // Two writes in quick succession can get the same time stamp on a coarse file system
        // clock. Setting the time one second ahead makes the difference certain and keeps the test
        // from depending on speed.
        std::filesystem::last_write_time(english, written + std::chrono::seconds(1));
        // Row 1 is still selected from before the rewrite. Going to row 0 first makes the click on
        // row 1 a real change of selection.
        ClickItem(source, 0);
        ClickItem(source, 1);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Brava");
        // With the file gone, row 0 has to show nothing; "Alpha", read earlier, would mean that a
        // kept text had outlived its file.
        std::filesystem::remove(english);
        ClickItem(source, 0);
        EXPECT_TRUE(dialog.m_strStringValue.IsEmpty());

        PickLanguage(IDC_SOURCE_LANGUAGE, Qt::Key_Up);
        ClickItem(source, 1);
        EXPECT_EQ(dialog.m_strStringValue.str(), "Berta");
    });
}

// One of the two files is enough for a load to go through. English has value.shl, so it loads
// without a message but lists nothing, as the identifiers would come from default.shl. German has
// neither file, so changing to it stops the load, gives the message and disables copying.
TEST_F(MainDialogTest, ProjectWithoutDefaultShlReportsTheLanguageWithoutValueShl)
{
    MakeProject(temp.path() / "dst",
                {std::nullopt, {{"0007-German", std::nullopt}, {"0009-English", Texts{{"IDS_A", "Target A"}}}}});
    Run([&] {
        ChooseTarget(temp / "dst");  // value.shl alone: present, lists nothing
        EXPECT_TRUE(script.messages.empty());
        EXPECT_TRUE(CopyEnabled());
        PickLanguage(IDC_TARGET_LANGUAGE, Qt::Key_Up);
        EXPECT_EQ(Selected(dialog.m_cbTargetLanguage), "0007-German");
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kMissingFiles}));
        EXPECT_TRUE(Items(IDC_TARGET_STRINGS).empty());
        EXPECT_FALSE(CopyEnabled());
    });
}

TEST_F(MainDialogTest, CancellingTheChooserKeepsTheFolderAndStillReloads)
{
    const std::filesystem::path project = temp.path() / "src";
    MakeProject(project, {std::vector<std::string>{"A", "B"}, {{"0009-English", Texts{}}}});
    Run([&] {
        ChooseSource(std::nullopt);  // nothing chosen yet: stays empty, nothing listed
        EXPECT_TRUE(dialog.m_strSourceDir.IsEmpty());
        EXPECT_EQ(dialog.m_cbSourceLanguage.GetCount(), 0);
        ChooseSource(project.string());
        EXPECT_EQ(Items(IDC_SOURCE_STRINGS).size(), 2u);
        // The project is rewritten behind the dialog's back with a third identifier. Seeing C
        // after a cancelled browser proves that the folder was read again, since nothing else
        // could have brought it into the list.
        MakeProject(project, {std::vector<std::string>{"A", "B", "C"}, {{"0009-English", Texts{}}}});
        ChooseSource(std::nullopt);
        EXPECT_EQ(dialog.m_strSourceDir.str(), project.string());
        EXPECT_EQ(Items(IDC_SOURCE_STRINGS), (std::vector<std::string>{"A", "B", "C"}));
    });
    EXPECT_TRUE(script.messages.empty());
}

// The folder browser opens at the folder set on that side, at home while none is; what is typed
// into it and confirmed becomes the side's folder.
TEST_F(MainDialogTest, TheBrowserOpensAtTheSidesFolderElseHome)
{
    const std::filesystem::path source = temp.path() / "src";
    const std::filesystem::path target = temp.path() / "dst";
    MakeProject(source, {std::vector<std::string>{"A"}, {{"0009-English", Texts{}}}});
    MakeProject(target, {std::vector<std::string>{"T0", "T1"}, {{"0009-English", Texts{}}}});
    Run([&] {
        ChooseSource(source.string());
        ChooseSource(std::nullopt);
        ChooseTarget(std::nullopt);
        // From here on the browser is worked by this function and not answered from the queued
        // folders, so the buttons are pressed without queuing anything. It stays set and types the
        // same path on both presses.
        script.browse = [&](afx::FolderBrowser& browser) {
            QLineEdit* line = browser.FolderLine();
            line->setFocus();
            // Selects the whole line first, so that the typed path replaces the folder already
            // there and isn't added to it.
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, QString::fromStdString(target.string()));
            QTest::keyClick(line, Qt::Key_Return);
        };
        Press(IDC_SET_TARGET_DIR);
        Press(IDC_SET_TARGET_DIR);
        EXPECT_EQ(dialog.m_strTargetDir.str(), target.string());
        EXPECT_EQ(Items(IDC_TARGET_STRINGS), (std::vector<std::string>{"T0", "T1"}));
    });
    // One start for each opening, in order: source at home, source again at its folder
    // (cancelled), target at home (cancelled), target still at home because the cancel set
    // nothing, and target at the folder typed the time before.
    EXPECT_EQ(script.chooserStarts, (std::vector<std::string>{afx::HomeFolder(), source.string(), afx::HomeFolder(),
                                                              afx::HomeFolder(), target.string()}));
    EXPECT_TRUE(script.messages.empty());
}

// A relative path typed into the browser, read from the side's folder, makes the side's folder
// the one it names, absolute and without "." or ".." (a ".." after a link going where the file
// system goes: to the parent of the link's target); the field shows that folder and the
// browser opens at it, selected in its tree, the next time.
TEST_F(MainDialogTest, ATypedRelativePathIsStoredAsTheFolderItNames)
{
    const std::filesystem::path source = temp.path() / "source-project";
    const std::filesystem::path target = temp.path() / "target-project";
    const std::filesystem::path deep = temp.path() / "deep" / "inner";
    MakeProject(source, {std::vector<std::string>{"S"}, {{"0009-English", Texts{}}}});
    MakeProject(target, {std::vector<std::string>{"T0", "T1"}, {{"0009-English", Texts{}}}});
    MakeProject(temp.path() / "deep", {std::vector<std::string>{"D"}, {{"0009-English", Texts{}}}});
    std::filesystem::create_directories(deep);
    // The link lies beside the projects but leads to deep/inner. Thus "link/.." is the folder
    // "deep" to the file system, whereas striking out the names as text would give the temporary
    // folder itself, which is no project.
    std::filesystem::create_directory_symlink(deep, temp.path() / "link");
    std::vector<std::string> selectedInTree;
    const auto typeInto = [&](const std::string& typed) {
        // `typed` is captured by value because this function is called after `typeInto` has
        // returned, when its parameter no longer exists.
        script.browse = [&, typed](afx::FolderBrowser& browser) {
            // Read before anything is typed, so it records the folder the tree had selected on
            // opening.
            selectedInTree.push_back(browser.Model().PathOf(browser.Tree()->currentIndex()));
            QLineEdit* line = browser.FolderLine();
            line->setFocus();
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, QString::fromStdString(typed));
            QTest::keyClick(line, Qt::Key_Return);
        };
    };
    Run([&] {
        ChooseSource(source.string());
        typeInto("../target-project");
        Press(IDC_SET_SOURCE_DIR);
        EXPECT_EQ(dialog.m_strSourceDir.str(), target.string());
        EXPECT_EQ(Shown(IDC_SOURCE_DIR).toStdString(), target.string());
        EXPECT_EQ(Items(IDC_SOURCE_STRINGS), (std::vector<std::string>{"T0", "T1"}));
        // Starts from target-project, the folder set one step earlier: ".." leads to the temporary
        // folder, "link" to deep/inner and the last ".." to "deep", whose list holds the single
        // identifier D.
        typeInto("./../link/..");
        Press(IDC_SET_SOURCE_DIR);
        EXPECT_EQ(dialog.m_strSourceDir.str(), (temp.path() / "deep").string());
        EXPECT_EQ(Items(IDC_SOURCE_STRINGS), (std::vector<std::string>{"D"}));
        // Without a browse function the queued answers count again, so the last opening can be
        // cancelled. It is made to record where the browser starts, and adds a fourth start but no
        // third tree selection.
        script.browse = nullptr;
        ChooseSource(std::nullopt);
    });
    EXPECT_EQ(script.chooserStarts, (std::vector<std::string>{afx::HomeFolder(), source.string(), target.string(),
                                                              (temp.path() / "deep").string()}));
    EXPECT_EQ(selectedInTree, (std::vector<std::string>{source.string(), target.string()}));
    EXPECT_TRUE(script.messages.empty());
}

TEST_F(MainDialogTest, EightBitNamesAndTextsShowAsWindows1252AndKeepTheirBytes)
{
    // The bytes FC and DF are ü and ß in Windows-1252. A hex escape in a C++ string runs on
    // through every following hex digit, so take care when changing these literals: a letter from
    // A to F right after one would become part of it.
    const std::string folder = temp / "R&D Gr\xFC\xDF";  // not UTF-8
    MakeProject(folder, {std::vector<std::string>{"IDS_\xC4RGER"},
                         {{"0009-English", Texts{{"IDS_\xC4RGER", "\xC4rger & Co"}}}}});
    Run([&] {
        ChooseSource(folder);
        EXPECT_EQ(dialog.m_strSourceDir.str(), folder);
        EXPECT_TRUE(Shown(IDC_SOURCE_DIR).endsWith(QString::fromUtf8("R&D Grüß")));
        // What the list displays is compared as Unicode, while the dialog's members are compared
        // as the original bytes. Together they show that the conversion is for display and that
        // the stored text stays as it was.
        QWidget* list = List(IDC_SOURCE_STRINGS);
        ASSERT_EQ(ShownCount(list), 1);
        EXPECT_EQ(ShownItem(list, 0), QString::fromUtf8("IDS_ÄRGER"));
        ClickItem(list, 0);
        EXPECT_EQ(dialog.m_strStringValue.str(), "\xC4rger & Co");
        EXPECT_EQ(Shown(IDC_STRING_VALUE), QString::fromUtf8("Ärger & Co"));
        dialog.UpdateData(TRUE);  // the fields give back what they were given
        EXPECT_EQ(dialog.m_strSourceDir.str(), folder);
        EXPECT_EQ(dialog.m_strStringValue.str(), "\xC4rger & Co");
    });
    EXPECT_TRUE(script.messages.empty());
}

// The member follows each click at once: 1, 2, then back to 0. Two further clicks set 2, the
// partly checked state, which neither a folder load nor a selection may reset when the dialog
// writes its members back to the controls.
TEST_F(MainDialogTest, OverwriteModeFollowsTheCheckBoxThroughLaterExchanges)
{
    MakeProject(temp.path() / "src", {std::vector<std::string>{"A"}, {{"0009-English", Texts{{"A", "a"}}}}});
    Run([&] {
        auto* box = ControlOf<QCheckBox>(dialog, IDC_OVERWRITE);
        std::vector<int> modes;
        for (int i = 0; i < 3; ++i) {
            Click(box);
            modes.push_back(dialog.m_nOverwrite);
        }
        EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));
        Click(box);
        Click(box);
        ChooseSource(temp / "src");
        ClickItem(List(IDC_SOURCE_STRINGS), 0);  // an exchange to the controls
        EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(dialog.m_nOverwrite, 2);
    });
}

// Stands outside the fixture because it needs a CTransferApp where the fixture has a plain
// CWinApp. The hook answers the dialog with IDOK, so no window has to be worked. FALSE from
// InitInstance is the MFC way to end the program without entering the message loop.
TEST(TransferApp, InitInstanceShowsTheMainDialogWithoutOwnerAndReturnsFalse)
{
    EnsureApplication();
    CTransferApp app;
    std::vector<UINT> shown;
    CWnd* mainWindow = nullptr;
    afx::ScopedModalHook hook([&](const afx::ModalRequest& request) {
        if (request.kind == afx::ModalRequest::Kind::Dialog) {
            shown.push_back(request.dialog->TemplateId());
            EXPECT_EQ(request.owner, nullptr);
            // Has to be read while the dialog is being shown: by the time InitInstance returns,
            // the pointer is null again, as the last check demands.
            mainWindow = app.m_pMainWnd;
            EXPECT_EQ(mainWindow, request.dialog);
        }
        return afx::ModalAnswer{IDOK, std::nullopt};
    });
    EXPECT_EQ(app.InitInstance(), FALSE);
    EXPECT_EQ(shown, (std::vector<UINT>{IDD_TRANSFER_DIALOG}));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

}  // namespace
}  // namespace ui_test
