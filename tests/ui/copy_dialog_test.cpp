// ">>" driven through the real main dialog on the offscreen platform: folders chosen through the
// answered chooser, items clicked, the check box clicked, the confirmation dialogs answered by
// keys, buttons and results; then the target files' bytes, the lists and the fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "afx/controls.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folder_lock.h"
#include "platform/fs/system_step.h"
#include "res/resource.h"
#include "store/project_journal.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/gui_support.h"
#include "tests/support/memory_limit.h"
#include "tests/support/project_fixture.h"
#include "ui/overwrite_dlg.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

using namespace store;

using namespace transfer;
using namespace ui;

namespace {

using namespace transfer_test;
using ui_test::ClickItem;
using ui_test::ControlOf;
namespace fs = std::filesystem;

std::string Join(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The members the Parts name, reachable from a test.
class TestTransferDlg : public CTransferDlg {
public:
    using CTransferDlg::AddNewEntry;
    using CTransferDlg::OverwriteEntry;
};

// What one confirmation dialog showed, as the user saw it.
struct Asked {
    std::string identifier, source, target;
    std::string shownIdentifier, shownSource, shownTarget;
};

class CopyDialog : public ui_test::DialogFixture<TestTransferDlg> {
protected:
    QWidget* SourceList() { return dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd(); }
    // Clicks the check box until it stands at `mode` (unchecked, checked, grayed).
    void SetMode(OverwriteMode mode)
    {
        for (int i = 0; i < static_cast<int>(mode); ++i)
            ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE));
    }
    std::vector<std::string> TargetItems()
    {
        std::vector<std::string> items;
        for (int i = 0; i < dialog.m_lbTargetStrings.GetCount(); ++i) {
            CString text;
            dialog.m_lbTargetStrings.GetText(i, text);
            items.push_back(text.str());
        }
        return items;
    }
    static std::string Shown(CDialog& d, int id)
    {
        return dynamic_cast<afx::StaticText*>(d.Window()->Control(id))->Text().toStdString();
    }
    // Each confirmation is recorded, then answered by `answer` (which may press keys on it).
    void AnswerConfirmations(std::function<int(CDialog&, size_t)> answer)
    {
        script.nested = [this, answer = std::move(answer)](CDialog& d) {
            auto* confirm = dynamic_cast<COverwriteDlg*>(&d);
            if (!confirm)
                return IDCANCEL;
            asked.push_back({confirm->m_strIdentifier.str(), confirm->m_strSourceString.str(),
                             confirm->m_strTargetString.str(), Shown(d, IDC_IDENTIFIER), Shown(d, IDC_SOURCE_STRING),
                             Shown(d, IDC_TARGET_STRING)});
            return answer(d, asked.size() - 1);
        };
    }

    std::vector<Asked> asked;
};

const std::string kSourceDefault =
    DefaultShl({{"IDS_NEW1", "first new"}, {"IDS_NEW2", "second new"}, {"IDS_SAME", "source comment"}});
const std::string kSourceValue =
    ValueShl({{"IDS_NEW1", "New one"}, {"IDS_NEW2", "New two"}, {"IDS_SAME", "Same text"}});

std::vector<std::pair<std::string, std::string>> SevenEntries()
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 7; ++i)
        entries.emplace_back("T" + std::to_string(i), "c" + std::to_string(i));
    return entries;
}

TEST_F(CopyDialog, AppendsInListOrderAfterSevenEntriesAndReloads)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    const std::string targetDefault = DefaultShl(SevenEntries());
    ws.target.Write(targetDefault, ValueShl({{"T0", "zero"}}));
    Run([&] {
        LoadBoth();
        EXPECT_EQ(g_nNextEntry, 7);
        ClickItem(SourceList(), 1);  // picked bottom-up
        ClickItem(SourceList(), 0, Qt::ControlModifier);
        ASSERT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 2);
        Press(IDC_COPY);

        EXPECT_EQ(TargetItems(),
                  (std::vector<std::string>{"T0", "T1", "T2", "T3", "T4", "T5", "T6", "IDS_NEW1", "IDS_NEW2"}));
        EXPECT_EQ(g_nNextEntry, 9);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
    });
    EXPECT_TRUE(script.messages.empty());
    EXPECT_TRUE(script.nestedTemplates.empty());
    std::string expected = targetDefault;
    expected.insert(expected.find("\r\n\r\n") + 2, "Entry7=IDS_NEW1\r\nEntry8=IDS_NEW2\r\n");
    EXPECT_EQ(ws.target.DefaultBytes(),
              expected + Join({"[IDS_NEW1]", "Comment=first new", "[IDS_NEW2]", "Comment=second new"}));
    EXPECT_EQ(ws.target.ValueBytes(), Join({"[Data]", "T0=zero", "IDS_NEW1=New one", "IDS_NEW2=New two"}));
}

// Overwrite mode, the target listing the identifier in other letter case: its spelling stays,
// and the run changes neither the "String Value:" field nor the check box.
TEST_F(CopyDialog, OverwriteKeepsTargetSpellingTheFieldAndTheCheckBox)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    ws.target.Write(DefaultShl({{"ids_same", "old"}}), ValueShl({{"ids_same", "Old text"}}));
    Run([&] {
        LoadBoth();
        SetMode(OverwriteMode::Overwrite);
        ClickItem(SourceList(), 2);
        ASSERT_EQ(dialog.m_strStringValue.str(), "Same text");
        Press(IDC_COPY);

        EXPECT_EQ(TargetItems(), std::vector<std::string>{"ids_same"});
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        EXPECT_EQ(Shown(dialog, IDC_STRING_VALUE), "Same text");
        EXPECT_EQ(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE)->checkState(), Qt::Checked);
    });
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(ws.target.DefaultBytes(), DefaultShl({{"ids_same", "source comment"}}));
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl({{"ids_same", "Same text"}}));
}

// Prompt: one confirmation per differing identifier, in list order, none for equal texts; only
// "&Overwrite" (clicked, or Enter on the focused button) overwrites; Escape, the close box and
// any other result keep.
TEST_F(CopyDialog, PromptAsksEachDifferingIdentifierAndOnlyOverwriteOverwrites)
{
    const std::vector<std::string> ids = {"IDS_ENTER", "IDS_SAME", "IDS_ESCAPE", "IDS_CLOSE", "IDS_OTHER", "IDS_CLICK"};
    std::vector<std::pair<std::string, std::string>> comments, sourceTexts, targetTexts;
    for (const auto& id : ids) {
        comments.emplace_back(id, "new " + id);
        sourceTexts.emplace_back(id, id == "IDS_SAME" ? "same" : "source " + id);
        targetTexts.emplace_back(id, id == "IDS_SAME" ? "same" : "target " + id);
    }
    std::vector<std::pair<std::string, std::string>> oldComments = comments;
    for (auto& c : oldComments)
        c.second = "old";
    ws.source.Write(DefaultShl(comments), ValueShl(sourceTexts));
    ws.target.Write(DefaultShl(oldComments), ValueShl(targetTexts));

    QPoint mainCentre, firstCentre;
    AnswerConfirmations([&](CDialog& d, size_t n) {
        ui_test::Activate(d.Window());
        auto* ok = ControlOf<QPushButton>(d, IDOK);
        auto* cancel = ControlOf<QPushButton>(d, IDCANCEL);
        EXPECT_EQ(ok->text(), "&Overwrite");
        EXPECT_EQ(cancel->text(), "Do &NOT overwrite");
        EXPECT_TRUE(ok->hasFocus());
        if (n == 0) {
            mainCentre = dialog.Window()->frameGeometry().center();
            firstCentre = d.Window()->frameGeometry().center();
        }
        switch (n) {
        case 0:
            ui_test::Key(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case 1:
            ui_test::Key(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case 2:
            d.Window()->close();
            break;
        case 3:
            return IDABORT;
        default:
            ui_test::Click(ok);
            break;
        }
        return IDOK;  // ignored when the dialog was ended above
    });
    Run([&] {
        LoadBoth();
        SetMode(OverwriteMode::Prompt);
        ClickItem(SourceList(), 0);
        ClickItem(SourceList(), 5, Qt::ShiftModifier);
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        EXPECT_EQ(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE)->checkState(), Qt::PartiallyChecked);
    });

    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(script.nestedTemplates, std::vector<UINT>(5, IDD_OVERWRITE_CONFIRM));
    ASSERT_EQ(asked.size(), 5u);
    const std::vector<std::string> askedIds = {"IDS_ENTER", "IDS_ESCAPE", "IDS_CLOSE", "IDS_OTHER", "IDS_CLICK"};
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].identifier, askedIds[i]);
        EXPECT_EQ(asked[i].source, "source " + askedIds[i]);
        EXPECT_EQ(asked[i].target, "target " + askedIds[i]);
        EXPECT_EQ(asked[i].shownIdentifier, askedIds[i]);
        EXPECT_EQ(asked[i].shownSource, asked[i].source);
        EXPECT_EQ(asked[i].shownTarget, asked[i].target);
    }
    EXPECT_LE((mainCentre - firstCentre).manhattanLength(), 2) << "the confirmation is centred over the main dialog";

    for (size_t i = 0; i < ids.size(); ++i) {
        const bool overwritten = ids[i] == "IDS_ENTER" || ids[i] == "IDS_CLICK";
        if (overwritten) {
            targetTexts[i] = sourceTexts[i];
            oldComments[i] = comments[i];
        }
    }
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl(targetTexts));
    EXPECT_EQ(ws.target.DefaultBytes(), DefaultShl(oldComments));
}

// The confirmation's buttons take their letters without Alt: "N" is "Do &NOT overwrite", "O"
// "&Overwrite"; a letter of neither leaves the question open.
TEST_F(CopyDialog, LettersAnswerTheConfirmation)
{
    const std::vector<std::string> ids = {"IDS_KEEP", "IDS_OVER", "IDS_UPPER_KEEP"};
    std::vector<std::pair<std::string, std::string>> comments, sourceTexts, targetTexts;
    for (const auto& id : ids) {
        comments.emplace_back(id, "c");
        sourceTexts.emplace_back(id, "source " + id);
        targetTexts.emplace_back(id, "target " + id);
    }
    ws.source.Write(DefaultShl(comments), ValueShl(sourceTexts));
    ws.target.Write(DefaultShl(comments), ValueShl(targetTexts));
    AnswerConfirmations([&](CDialog& d, size_t n) {
        ui_test::Activate(d.Window());
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, ControlOf<QPushButton>(d, IDOK));
        if (n == 0) {
            ui_test::Key(focused, Qt::Key_X);
            EXPECT_TRUE(d.Window()->isVisible()) << "no button has X";
        }
        const Qt::Key keys[] = {Qt::Key_N, Qt::Key_O, Qt::Key_N};
        ui_test::Key(focused, keys[n], n == 2 ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_FALSE(d.Window()->isVisible());
        return IDABORT;  // ignored when the letter ended the dialog
    });
    Run([&] {
        LoadBoth();
        SetMode(OverwriteMode::Prompt);
        ClickItem(SourceList(), 0);
        ClickItem(SourceList(), 2, Qt::ShiftModifier);
        Press(IDC_COPY);
    });
    EXPECT_EQ(asked.size(), 3u);
    targetTexts[1] = sourceTexts[1];
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl(targetTexts));
}

TEST_F(CopyDialog, NoSelectionShowsText103AndWritesNothing)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    Run([&] {
        LoadBoth();
        Press(IDC_COPY);
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "You have to select at least one item before copying");
    EXPECT_EQ(script.messages[0].caption, "Vellomar");
    EXPECT_EQ(script.messages[0].type, MB_OK);
    EXPECT_EQ(ws.target.DefaultBytes(), DefaultShl({{"T0", "c0"}}));
    EXPECT_EQ(ws.target.ValueBytes(), ValueShl({{"T0", "zero"}}));
}

// Language folders that differ in letter case alone: the languages question; No writes nothing and keeps the
// selection, Yes goes on.
TEST_F(CopyDialog, LanguagesDifferingInCaseAsk106)
{
    ws.source = Project(ws.source.dir(), "0009-english");
    ws.source.Write(kSourceDefault, kSourceValue);
    const std::string def = DefaultShl({{"T0", "c0"}});
    const std::string val = ValueShl({{"T0", "zero"}});
    ws.target.Write(def, val);
    Run([&] {
        LoadBoth();
        ClickItem(SourceList(), 0);
        script.button = IDNO;
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 1);
        EXPECT_EQ(ws.target.DefaultBytes(), def);
        EXPECT_EQ(ws.target.ValueBytes(), val);

        script.button = IDYES;
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0", "IDS_NEW1"}));
    });
    ASSERT_EQ(script.messages.size(), 2u);
    for (const auto& m : script.messages) {
        EXPECT_EQ(m.text, "The Source and Target languages are different!  Proceed?");
        EXPECT_EQ(m.caption, "Vellomar");
        EXPECT_EQ(m.type, MB_YESNO);
    }
    EXPECT_EQ(ws.target.ValueBytes(), val + "IDS_NEW1=New one\r\n");
}

// A run that cannot read or write: a message naming the file and why, both target files as they
// were, the target list reloaded, and the source selection kept; once the cause is put right,
// ">>" again copies that selection and clears it.
enum class Break { ReadOnlyDefault, DiskFullForValue, SourceUnreadable };

struct CopyFailureCase {
    const char* name;
    Break how;
    const char* failed;  // "could not be read" or "could not be written"
};

void PrintTo(const CopyFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopyDialogFailure : public CopyDialog, public ::testing::WithParamInterface<CopyFailureCase> {};

TEST_P(CopyDialogFailure, IsReportedWritesNothingAndKeepsTheSelection)
{
    const CopyFailureCase& c = GetParam();
    ws.source.Write(kSourceDefault, kSourceValue);
    const std::string def = DefaultShl({{"T0", "c0"}});
    const std::string val = ValueShl({{"T0", "zero"}});
    ws.target.Write(def, val);
    fs::path failedFile;
    std::string defAfterFailure;
    std::string valAfterFailure;
    Run([&] {
        LoadBoth();
        switch (c.how) {
        case Break::ReadOnlyDefault:
            failedFile = ws.target.DefaultPath();
            fs::permissions(failedFile, fs::perms::owner_read);
            break;
        case Break::DiskFullForValue:
            failedFile = ws.target.ValuePath();
            platform::fs::SetWriteFault(
                [](platform::fs::WriteStep step) { return step == platform::fs::WriteStep::Write ? ENOSPC : 0; });
            break;
        case Break::SourceUnreadable:
            failedFile = ws.source.ValuePath();
            fs::remove(failedFile);
            fs::create_directory(failedFile);
            break;
        }
        ClickItem(SourceList(), 0);
        ClickItem(SourceList(), 2, Qt::ControlModifier);
        Press(IDC_COPY);
        platform::fs::SetWriteFault({});
        EXPECT_EQ(TargetItems(), std::vector<std::string>{"T0"});
        EXPECT_EQ(g_nNextEntry, 1);
        int selected[3] = {-1, -1, -1};
        ASSERT_EQ(dialog.m_lbSourceStrings.GetSelItems(3, selected), 2);
        EXPECT_EQ(std::vector<int>(selected, selected + 2), (std::vector<int>{0, 2}));
        defAfterFailure = ws.target.DefaultBytes();
        valAfterFailure = fs::exists(ws.target.ValuePath()) ? ws.target.ValueBytes() : "(none)";

        switch (c.how) {
        case Break::ReadOnlyDefault:
            fs::permissions(failedFile, fs::perms::owner_read | fs::perms::owner_write);
            break;
        case Break::DiskFullForValue:
            break;
        case Break::SourceUnreadable:
            fs::remove(failedFile);
            ws.source.Write(kSourceDefault, kSourceValue);
            break;
        }
        Press(IDC_COPY);
        EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0", "IDS_NEW1", "IDS_SAME"}));
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
    });
    ASSERT_EQ(script.messages.size(), 1u);
    const auto& m = script.messages[0];
    EXPECT_EQ(m.caption, "Vellomar");
    EXPECT_EQ(m.type, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(m.text.starts_with("Nothing was copied: the file \"" + failedFile.string() + "\" " + c.failed + " ("))
        << m.text;
    EXPECT_NE(m.text.find("Both target files are as they were before."), std::string::npos) << m.text;
    EXPECT_EQ(defAfterFailure, def);
    EXPECT_EQ(valAfterFailure, val);
    EXPECT_NE(ws.target.ValueBytes().find("IDS_SAME=Same text"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyDialogFailure,
    ::testing::Values(CopyFailureCase{"ReadOnlyDefault", Break::ReadOnlyDefault, "could not be written"},
                      CopyFailureCase{"DiskFullForValue", Break::DiskFullForValue, "could not be written"},
                      CopyFailureCase{"SourceUnreadable", Break::SourceUnreadable, "could not be read"}),
    [](const auto& param) { return std::string(param.param.name); });

// Another program changes the target after its list was loaded: ">>" writes nothing, says that the
// target changed on disk and reloads its list, and keeps the selection; pressed again, it decides
// by what the target holds now (an entry added meanwhile is not appended a second time).
enum class OutsideChange { ListsTheSelectedEntry, ChangesATargetText, RemovesTheLanguageFolder };

class CopyDialogTargetChanged : public CopyDialog, public ::testing::WithParamInterface<OutsideChange> {};

TEST_P(CopyDialogTargetChanged, WritesNothingAndReloads)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    std::string def;
    std::string val;
    std::vector<std::string> afterChange;
    Run([&] {
        LoadBoth();
        SetMode(OverwriteMode::Skip);
        switch (GetParam()) {
        case OutsideChange::ListsTheSelectedEntry:
            ws.target.Write(DefaultShl({{"T0", "c0"}, {"IDS_NEW1", "theirs"}}),
                            ValueShl({{"T0", "zero"}, {"IDS_NEW1", "their text"}}));
            afterChange = {"T0", "IDS_NEW1"};
            break;
        case OutsideChange::ChangesATargetText:
            ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "changed elsewhere"}}));
            afterChange = {"T0"};
            break;
        case OutsideChange::RemovesTheLanguageFolder:
            fs::remove_all(ws.target.ValuePath().parent_path());
            afterChange = {"T0"};
            break;
        }
        def = ws.target.DefaultBytes();
        val = fs::exists(ws.target.ValuePath()) ? ws.target.ValueBytes() : "(none)";
        ClickItem(SourceList(), 0);  // IDS_NEW1
        Press(IDC_COPY);
        EXPECT_EQ(ws.target.DefaultBytes(), def);
        EXPECT_EQ(fs::exists(ws.target.ValuePath()) ? ws.target.ValueBytes() : "(none)", val);
        EXPECT_EQ(TargetItems(), afterChange);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 1);

        if (GetParam() == OutsideChange::RemovesTheLanguageFolder)
            return;  // pressed again, it cannot write into a folder that is gone
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        if (GetParam() == OutsideChange::ListsTheSelectedEntry) {
            EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0", "IDS_NEW1"}));  // once, theirs kept
            EXPECT_EQ(ws.target.DefaultBytes(), def);
            EXPECT_EQ(ws.target.ValueBytes(), val);
        } else {
            EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0", "IDS_NEW1"}));
            EXPECT_NE(ws.target.ValueBytes().find("T0=changed elsewhere"), std::string::npos);
        }
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text,
              "Nothing was copied: the target project changed on disk since its list was loaded. The list has been "
              "reloaded; please check it and copy again.");
    EXPECT_EQ(script.messages[0].type, MB_OK | MB_ICONERROR);
}

INSTANTIATE_TEST_SUITE_P(Changes, CopyDialogTargetChanged,
                         ::testing::Values(OutsideChange::ListsTheSelectedEntry, OutsideChange::ChangesATargetText,
                                           OutsideChange::RemovesTheLanguageFolder),
                         [](const auto& param) {
                             switch (param.param) {
                             case OutsideChange::ListsTheSelectedEntry:
                                 return std::string("ListsTheSelectedEntry");
                             case OutsideChange::ChangesATargetText:
                                 return std::string("ChangesATargetText");
                             case OutsideChange::RemovesTheLanguageFolder:
                                 break;
                             }
                             return std::string("RemovesTheLanguageFolder");
                         });

// ">>" into a target whose lock another copy holds for the whole wait: one message saying so,
// naming the "String Tables" folder as a person writes it, centred over the main dialog where it
// stands after the window system moved it during the wait (the move is told to the program,
// which takes no event in meanwhile); nothing written, and the target list and the selection as
// they were, so that ">>" pressed again once the other copy is done copies that selection.
TEST_F(CopyDialog, ABusyTargetIsSaidOnceAndItsListStays)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    const std::string def = DefaultShl({{"T0", "c0"}});
    const std::string val = ValueShl({{"T0", "zero"}});
    ws.target.Write(def, val);
    const std::string tables = ws.target.DefaultPath().parent_path().string();
    platform::fs::FolderLock otherCopy;
    QPoint boxCentre;
    QPoint dialogCentre;
    script.box = [&](QMessageBox& box) {
        boxCentre = box.frameGeometry().center();
        // Where the window system has the main dialog, whatever the program has taken in.
        dialogCentre = dialog.Window()->windowHandle()->frameGeometry().center();
    };
    Run([&] {
        LoadBoth();
        ASSERT_EQ(otherCopy.Acquire(tables, platform::fs::LockMode::Exclusive, std::chrono::milliseconds(0)),
                  platform::fs::LockResult::Locked);
        ClickItem(SourceList(), 0);
        const QPoint before = dialog.Window()->pos();
        dialog.Window()->windowHandle()->setPosition(before + QPoint(90, 60));
        Press(IDC_COPY);
        EXPECT_EQ(TargetItems(), std::vector<std::string>{"T0"});
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 1);
        EXPECT_EQ(g_nNextEntry, 1);
        EXPECT_EQ(ws.target.DefaultBytes(), def);
        EXPECT_EQ(ws.target.ValueBytes(), val);

        otherCopy.Release();
        Press(IDC_COPY);
        EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0", "IDS_NEW1"}));
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text,
              "The project \"" + tables + "\" is being changed by another copy; nothing was done. Please try again.");
    EXPECT_EQ(script.messages[0].type, MB_OK | MB_ICONERROR);
    EXPECT_LE((boxCentre - dialogCentre).manhattanLength(), 2) << "centred over the main dialog where it is now";
}

// Loading a side completes a copy that a crash interrupted before it lists anything: here one
// killed after its journal was written, so the list shows the copy's entries and nothing of ours
// is left. A journal that cannot be carried out is reported, the list stays empty, ">>" disabled.
TEST_F(CopyDialog, LoadingASideCompletesAnInterruptedCopy)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    const std::string tables = ws.target.DefaultPath().parent_path().string() + "/";
    const std::string newDefault = DefaultShl({{"T0", "c0"}, {"IDS_NEW1", "first new"}});
    const std::string newValue = ValueShl({{"T0", "zero"}, {"IDS_NEW1", "New one"}});
    Journal journal;
    for (const auto& [path, bytes] : {std::pair{ws.target.DefaultPath().string(), newDefault},
                                      std::pair{ws.target.ValuePath().string(), newValue}}) {
        platform::fs::WrittenTemp temp;
        ASSERT_TRUE(platform::fs::WriteTempBeside(path, bytes, temp, nullptr));
        const std::string kept = platform::fs::FolderOf(path) + platform::fs::TempNameFor("kept");
        ASSERT_TRUE(platform::fs::LinkFile(path, kept, nullptr));
        journal.entries.push_back({path, temp.path, kept, temp.stamp});
    }
    ASSERT_TRUE(WriteJournal(tables, journal, nullptr));
    Run([&] {
        LoadBoth();
        EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0", "IDS_NEW1"}));
        EXPECT_TRUE(dialog.GetDlgItem(IDC_COPY)->IsWindowEnabled());
    });
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(ws.target.DefaultBytes(), newDefault);
    EXPECT_EQ(ws.target.ValueBytes(), newValue);
    for (const auto& entry : fs::recursive_directory_iterator(tables))
        EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << entry.path();

    testing_support::WriteBytes(JournalPath(tables), "vellomar journal 1\nback\n");
    Run([&] {
        LoadBoth();
        EXPECT_EQ(TargetItems(), std::vector<std::string>{});
        EXPECT_FALSE(dialog.GetDlgItem(IDC_COPY)->IsWindowEnabled());
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_TRUE(script.messages[0].text.starts_with("An interrupted copy into the project \"" + tables +
                                                    "\" could not be completed ("))
        << script.messages[0].text;
    EXPECT_EQ(ws.target.DefaultBytes(), newDefault);
}

// The single-entry members: one transaction each, through the same core as ">>".
TEST_F(CopyDialog, AddNewEntryAndOverwriteEntryWriteOneEntry)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    ws.target.Write(Join({"[Data]", "Entry0=T0", "Entry2=T2", "", "[IDS_SAME]", "Comment=old"}),
                    ValueShl({{"IDS_SAME", "Old"}}));
    Run([&] {
        LoadBoth();
        ASSERT_EQ(g_nNextEntry, 1);
        CString added("IDS_NEW1");
        dialog.AddNewEntry(added);
        EXPECT_EQ(g_nNextEntry, 2);
        added = "IDS_NEW2";
        dialog.AddNewEntry(added);  // 2 is used beyond the gap
        EXPECT_EQ(g_nNextEntry, 4);
        CString existing("IDS_SAME");
        dialog.OverwriteEntry(existing);
    });
    EXPECT_TRUE(script.messages.empty());
    EXPECT_EQ(ws.target.DefaultBytes(),
              Join({"[Data]", "Entry0=T0", "Entry2=T2", "Entry1=IDS_NEW1", "Entry3=IDS_NEW2", "", "[IDS_SAME]",
                    "Comment=source comment", "[IDS_NEW1]", "Comment=first new", "[IDS_NEW2]", "Comment=second new"}));
    EXPECT_EQ(ws.target.ValueBytes(),
              ValueShl({{"IDS_SAME", "Same text"}, {"IDS_NEW1", "New one"}, {"IDS_NEW2", "New two"}}));
}

// A source language without its "value.shl": the run is refused naming the file before the
// languages question is asked, and nothing is written.
TEST_F(CopyDialog, MissingSourceValueFileIsRefusedBeforeTheLanguagesQuestion)
{
    ws.source = Project(ws.source.dir(), "0007-German");
    ws.source.Write(kSourceDefault, kSourceValue);
    fs::remove(ws.source.ValuePath());
    const std::string def = Join({"[Data]", "Entry0=IDS_NEW1", "", "[IDS_NEW1]", "Comment=kept"});
    const std::string val = ValueShl({{"IDS_NEW1", "Kept text"}});
    ws.target.Write(def, val);
    Run([&] {
        LoadBoth();
        SetMode(OverwriteMode::Overwrite);
        ClickItem(SourceList(), 0);
        script.button = IDYES;
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 1);
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "Nothing was copied: the file \"" + ws.source.ValuePath().string() +
                                           "\" could not be read (it does not exist).\n\n"
                                           "Both target files are as they were before.");
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);
}

// An identifier the target lists past a gap in its entry numbers: the target list still stops at
// the gap, but ">>" in Skip mode leaves it alone instead of listing it a second time, and the
// prompt asks about it.
TEST_F(CopyDialog, IdentifierPastAGapIsInTheTarget)
{
    ws.source.Write(kSourceDefault, kSourceValue);
    const std::string def = Join({"[Data]", "Entry0=T0", "Entry2=IDS_NEW1", "", "[IDS_NEW1]", "Comment=target's"});
    const std::string val = ValueShl({{"IDS_NEW1", "Target one"}});
    ws.target.Write(def, val);
    AnswerConfirmations([](CDialog&, size_t) { return IDCANCEL; });
    Run([&] {
        LoadBoth();
        EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0"}));
        ClickItem(SourceList(), 0);  // IDS_NEW1
        Press(IDC_COPY);
        EXPECT_EQ(ws.target.DefaultBytes(), def);
        EXPECT_EQ(ws.target.ValueBytes(), val);
        EXPECT_EQ(TargetItems(), (std::vector<std::string>{"T0"}));

        SetMode(OverwriteMode::Prompt);
        ClickItem(SourceList(), 0);
        Press(IDC_COPY);
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].identifier, "IDS_NEW1");
    EXPECT_EQ(asked[0].target, "Target one");
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);
}

// A file too large for the memory to be had, as the dialog meets it: at ">>", the source's texts
// (nothing copied, the target as it was); at the load of a side, its list (not shown, ">>" off).
// Each runs in a child process under an address-space limit, skipped in the sanitizer build.
class CopyDialogMemory : public CopyDialog {
protected:
    static constexpr std::uint64_t kHeadroom = std::uint64_t{256} << 20;
    static constexpr std::uint64_t kTooLarge = std::uint64_t{2} << 30;  // "2.0 GB"

    // Runs `body` in the dialog in a child under the limit; 0 when `body` found the dialog as it
    // should be and the one message it gave is `expected` (else what was shown goes to standard
    // error).
    int MessageUnderLimit(const std::function<bool()>& body, const std::string& expected)
    {
        return testing_support::RunUnderAddressLimit(kHeadroom, [&] {
            bool asItShouldBe = false;
            Run([&] { asItShouldBe = body(); });
            if (asItShouldBe && script.messages.size() == 1 && script.messages[0].text == expected &&
                script.messages[0].type == (MB_OK | MB_ICONERROR))
                return 0;
            for (const auto& m : script.messages)
                std::fprintf(stderr, "message: %s\n", m.text.c_str());
            return 1;
        });
    }
};

TEST_F(CopyDialogMemory, CopyFromAFileTooLargeToReadSaysSo)
{
    if (!testing_support::AddressLimitWorks())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    ws.source.Write(kSourceDefault, kSourceValue);
    const std::string def = DefaultShl({{"T0", "c0"}});
    const std::string val = ValueShl({{"T0", "zero"}});
    ws.target.Write(def, val);
    testing_support::MakeSparseFile(ws.source.ValuePath().string(), "[Data]\r\n", kTooLarge);
    const int found = MessageUnderLimit(
        [&] {
            LoadBoth();
            ClickItem(SourceList(), 0);
            Press(IDC_COPY);
            return TargetItems() == std::vector<std::string>{"T0"};
        },
        "Nothing was copied: there is not enough memory to read the file \"" + ws.source.ValuePath().string() +
            "\" (2.0 GB).\n\nBoth target files are as they were before.");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);
}

TEST_F(CopyDialogMemory, AListTooLargeToReadSaysSoAndCopiesNothing)
{
    if (!testing_support::AddressLimitWorks())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
    ws.source.Write(kSourceDefault, kSourceValue);
    ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    // Its [Data] runs to the end of the file.
    testing_support::MakeSparseFile(ws.target.DefaultPath().string(), "[Data]\r\nEntry0=T0\r\n", kTooLarge);
    const int found = MessageUnderLimit(
        [&] {
            LoadBoth();
            return !dialog.GetDlgItem(IDC_COPY)->IsWindowEnabled() && TargetItems().empty();
        },
        "There is not enough memory to read the file \"" + ws.target.DefaultPath().string() +
            "\" (2.0 GB), so its list is not shown.");
    EXPECT_EQ(found, 0);
}

}  // namespace
