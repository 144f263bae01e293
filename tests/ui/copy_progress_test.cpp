// ">>" while it works, watched through the file layer's seam, which sees each step of a run: the
// wait cursor for every run; for one of more than 10,000 entries, or one waiting for the target's
// lock, the progress window with what the run does and how far it is; Cancel before the commit
// (nothing written, and said so) and after it (grayed, the copy lands); and input made at the
// main dialog meanwhile dropped instead of reaching it, or the windows that follow, afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QPushButton>
#include <chrono>
#include <filesystem>

#include "afx/controls.h"
#include "platform/fs/folder_lock.h"
#include "platform/fs/system_step.h"
#include "res/resource.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/gui_support.h"
#include "tests/support/project_fixture.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

using namespace ui;

namespace {

using namespace transfer_test;
using platform::fs::WriteStep;
using ui_test::ClickItem;
using ui_test::ControlOf;
using ui_test::PostClick;
using ui_test::PostKey;

// The progress window while it is shown, else nullptr.
afx::DialogWindow* ProgressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = dynamic_cast<afx::DialogWindow*>(window);
        if (dialog && dialog->Template().id == IDD_COPY_PROGRESS && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// What the run showed at one step of the file layer.
struct Seen {
    WriteStep step;
    bool waitCursor = false;
    bool window = false;
    std::string phase;
    std::string count;
    bool cancelEnabled = false;
};

std::string TextOf(afx::DialogWindow& window, int id)
{
    return dynamic_cast<afx::StaticText*>(window.Control(id))->Text().toStdString();
}

class CopyProgressTest : public ui_test::DialogFixture<CTransferDlg> {
protected:
    void TearDown() override { platform::fs::SetWriteFault({}); }

    // A source of `count` new identifiers and a target of one entry.
    void Write(int count)
    {
        std::vector<std::pair<std::string, std::string>> comments;
        std::vector<std::pair<std::string, std::string>> texts;
        for (int i = 0; i < count; ++i) {
            comments.emplace_back("IDS_NEW_" + std::to_string(i), "c");
            texts.emplace_back("IDS_NEW_" + std::to_string(i), "text " + std::to_string(i));
        }
        ws.source.Write(DefaultShl(comments), ValueShl(texts));
        ws.target.Write(DefaultShl({{"T0", "c0"}}), ValueShl({{"T0", "zero"}}));
    }
    // ">>" over every source identifier, `atStep` told of each step of the file layer meanwhile
    // (after what it showed is recorded).
    void CopyAll(const std::function<void(const Seen&)>& atStep = {})
    {
        dialog.m_lbSourceStrings.SetSel(-1, TRUE);
        platform::fs::SetWriteFault([this, atStep](WriteStep step) {
            Seen seen;
            seen.step = step;
            const QCursor* cursor = QApplication::overrideCursor();
            seen.waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
            if (afx::DialogWindow* window = ProgressWindow()) {
                seen.window = true;
                seen.phase = TextOf(*window, IDC_PROGRESS_PHASE);
                seen.count = TextOf(*window, IDC_PROGRESS_COUNT);
                seen.cancelEnabled = window->Control(IDCANCEL)->isEnabled();
            }
            steps.push_back(seen);
            if (atStep)
                atStep(seen);
            return 0;
        });
        Press(IDC_COPY);
        platform::fs::SetWriteFault({});
    }
    std::vector<Seen> During(WriteStep step) const { return During(steps, step); }
    static std::vector<Seen> During(const std::vector<Seen>& of, WriteStep step)
    {
        std::vector<Seen> found;
        for (const Seen& seen : of)
            if (seen.step == step)
                found.push_back(seen);
        return found;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : script.messages)
            texts.push_back(m.text);
        return texts;
    }

    std::vector<Seen> steps;
};

const char* const kCancelled = "Nothing was copied: the copy was cancelled before it wrote anything.";

// Over 10,000 entries: the window from the run's start, reading, then writing with the count of
// every entry and Cancel grayed; the wait cursor at every step; after the run neither is left. A
// question asked meanwhile shows the arrow and the window deciding.
TEST_F(CopyProgressTest, ALongRunShowsItsProgressAndTheWaitCursor)
{
    Write(12'000);
    std::vector<std::string> asked;
    std::vector<Seen> longRun;
    script.nested = [&](CDialog&) {
        const QCursor* cursor = QApplication::overrideCursor();
        asked.push_back(std::string(cursor && cursor->shape() == Qt::ArrowCursor ? "arrow" : "no arrow") + ", " +
                        (ProgressWindow() ? TextOf(*ProgressWindow(), IDC_PROGRESS_PHASE) : "no window"));
        return IDOK;
    };
    Run([&] {
        LoadBoth();
        ASSERT_EQ(dialog.m_lbSourceStrings.GetCount(), 12'000);
        CopyAll();
        EXPECT_EQ(ProgressWindow(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 12'001);
        longRun = steps;

        // The source's first identifier now differs in the target: Prompt asks about it.
        ws.source.Write(DefaultShl({{"T0", "c"}}), ValueShl({{"T0", "other"}}));
        script.folders.push_back(ws.source.dir().string());
        Press(IDC_SET_SOURCE_DIR);
        ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE));
        ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE));
        steps.clear();
        CopyAll();
    });
    EXPECT_TRUE(script.messages.empty());
    const std::vector<Seen> reads = During(longRun, WriteStep::Read);
    const std::vector<Seen> writes = During(longRun, WriteStep::Write);
    ASSERT_FALSE(writes.empty());
    EXPECT_TRUE(std::all_of(writes.begin(), writes.end(), [](const Seen& s) { return s.waitCursor; }));
    for (const Seen& seen : writes) {
        EXPECT_TRUE(seen.window);
        EXPECT_EQ(seen.phase, "Writing the target files...");
        EXPECT_EQ(seen.count, "12,000 of 12,000 entries");
        EXPECT_FALSE(seen.cancelEnabled);
    }
    EXPECT_TRUE(std::any_of(reads.begin(), reads.end(), [](const Seen& s) {
        return s.window && s.phase == "Reading the projects..." && s.cancelEnabled && s.waitCursor;
    }));
    // The one-entry run after it: the wait cursor, no window; its question with the arrow.
    EXPECT_EQ(asked, std::vector<std::string>{"arrow, no window"});
    ASSERT_FALSE(During(WriteStep::Write).empty());
    EXPECT_TRUE(During(WriteStep::Write).front().waitCursor);
    EXPECT_FALSE(During(WriteStep::Write).front().window);
}

// Cancel pressed while the run reads: it stops before deciding anything, writes nothing (nor
// keeps anything to undo), says so, and keeps the target list and the selection.
TEST_F(CopyProgressTest, CancelBeforeTheCommitWritesNothingAndSaysSo)
{
    Write(12'000);
    const std::string def = ws.target.DefaultBytes();
    const std::string val = ws.target.ValueBytes();
    bool pressed = false;
    Run([&] {
        LoadBoth();
        CopyAll([&](const Seen& seen) {
            if (!pressed && seen.window && seen.step == WriteStep::Read) {
                PostClick(ProgressWindow()->Control(IDCANCEL));
                pressed = true;
            }
        });
        EXPECT_TRUE(pressed);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 12'000);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 1);
        EXPECT_FALSE(ControlOf<QPushButton>(dialog, IDC_UNDO)->isEnabled()) << "nothing kept to undo";
    });
    EXPECT_EQ(Messages(), std::vector<std::string>{kCancelled});
    EXPECT_TRUE(During(WriteStep::Write).empty());
    EXPECT_EQ(ws.target.DefaultBytes(), def);
    EXPECT_EQ(ws.target.ValueBytes(), val);
}

// Once the commit started, Cancel is grayed and a click on it does nothing: the copy lands, kept
// to be undone.
TEST_F(CopyProgressTest, CancelOnceTheCommitStartedDoesNothing)
{
    Write(12'000);
    bool pressed = false;
    Run([&] {
        LoadBoth();
        CopyAll([&](const Seen& seen) {
            if (!pressed && seen.step == WriteStep::Write) {
                PostClick(ProgressWindow()->Control(IDCANCEL));
                QCoreApplication::processEvents();
                pressed = true;
            }
        });
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 12'001);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        EXPECT_TRUE(ControlOf<QPushButton>(dialog, IDC_UNDO)->isEnabled()) << "the copy is kept to undo";
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(script.messages.empty());
    EXPECT_NE(ws.target.ValueBytes().find("IDS_NEW_11999=text 11999"), std::string::npos);
}

// Keys and clicks aimed at the main dialog while even a short run works are dropped: no browser
// opens afterwards, and no letter moves the source list's selection.
TEST_F(CopyProgressTest, InputMadeDuringARunIsDropped)
{
    Write(3);
    bool posted = false;
    Run([&] {
        LoadBoth();
        QWidget* source = dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd();
        CopyAll([&](const Seen& seen) {
            if (posted || seen.step != WriteStep::Write)
                return;
            PostKey(source, Qt::Key_I, "i");
            PostClick(ControlOf<QPushButton>(dialog, IDC_SET_SOURCE_DIR));
            PostKey(ControlOf<QPushButton>(dialog, IDC_SET_TARGET_DIR), Qt::Key_T, "t");
            posted = true;
        });
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 4);
    });
    EXPECT_TRUE(posted);
    EXPECT_TRUE(During(WriteStep::Write).front().waitCursor);
    EXPECT_FALSE(During(WriteStep::Write).front().window) << "three entries show no window";
    EXPECT_EQ(script.chooserTitles.size(), 2u) << "only the two loads opened a browser";
}

// Another copy holds the target: the window says the run waits for it, with the wait cursor, and
// Cancel ends the wait at once with nothing written; once the other copy is done, the run that
// waited goes on and copies.
TEST_F(CopyProgressTest, AWaitForTheLockShowsTheProgressAndCanBeCancelled)
{
    Write(3);
    const std::string tables = ws.target.DefaultPath().parent_path().string();
    const std::string def = ws.target.DefaultBytes();
    platform::fs::FolderLock otherCopy;
    int locks = 0;
    Run([&] {
        LoadBoth();
        ASSERT_EQ(otherCopy.Acquire(tables + "/", platform::fs::LockMode::Exclusive, std::chrono::milliseconds(0)),
                  platform::fs::LockResult::Locked);
        const auto start = std::chrono::steady_clock::now();
        CopyAll([&](const Seen& seen) {
            if (seen.step == WriteStep::Lock && seen.window && ++locks == 3)
                PostClick(ProgressWindow()->Control(IDCANCEL));
        });
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "not the whole wait";
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 3);

        steps.clear();
        CopyAll([&](const Seen& seen) {
            if (seen.step == WriteStep::Lock && seen.window)
                otherCopy.Release();
        });
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), 4);
    });
    EXPECT_GE(locks, 3);
    EXPECT_EQ(Messages(), std::vector<std::string>{kCancelled});
    ASSERT_FALSE(During(WriteStep::Write).empty());
    const std::vector<Seen> waited = During(WriteStep::Lock);
    EXPECT_TRUE(std::any_of(waited.begin(), waited.end(), [&](const Seen& s) {
        return s.window && s.waitCursor && s.cancelEnabled &&
               s.phase == "Waiting for the project \"" + tables + "\", which another copy is changing...";
    }));
    EXPECT_NE(ws.target.DefaultBytes(), def);
}

}  // namespace
