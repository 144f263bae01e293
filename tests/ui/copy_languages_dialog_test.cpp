// "Copy all &languages" in the main dialog: where it stands, its letter, its two states, and
// ">>" with it checked over "trio" (German, English, French) into "duo" (German, "0009-english"),
// with the confirmation's list of differing languages answered by clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "afx/controls.h"
#include "platform/fs/folder_lock.h"
#include "res/resource.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gui_support.h"
#include "ui/overwrite_languages_dlg.h"
#include "ui/transfer_dlg.h"
#include "ui/transfer_state.h"

using namespace ui;

namespace {

using ui_test::ClickItem;
using ui_test::ControlOf;
namespace fs = std::filesystem;
using testing_support::ReadBytes;

// Every file under `dir` by its relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    return files;
}

// What one confirmation showed: the identifier, the languages listed, and the two fields for
// each language as the user selected it in the list.
struct Asked {
    std::string identifier;
    std::vector<std::string> languages;
    std::vector<std::pair<std::string, std::string>> shownTexts;
};

class CopyLanguagesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui_test::EnsureApplication();
        for (const char* name : {"trio", "duo"})
            fs::copy(fs::path(VELLOMAR_FIXTURES) / "cli" / name, dir.path() / name, fs::copy_options::recursive);
    }

    void Run(std::function<void()> body)
    {
        script.body = [body = std::move(body)](CDialog&) { body(); };
        script.Run(dialog);
    }
    void Press(int id) { ui_test::Click(ControlOf<QPushButton>(dialog, id)); }
    void LoadBoth(const std::string& source = "trio", const std::string& target = "duo")
    {
        script.folders.push_back((dir.path() / source).string());
        Press(IDC_SET_SOURCE_DIR);
        script.folders.push_back((dir.path() / target).string());
        Press(IDC_SET_TARGET_DIR);
    }
    QCheckBox* AllLanguages() { return ControlOf<QCheckBox>(dialog, IDC_ALL_LANGUAGES); }
    void SelectAllSources()
    {
        QWidget* list = dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd();
        ClickItem(list, 0);
        ClickItem(list, dialog.m_lbSourceStrings.GetCount() - 1, Qt::ShiftModifier);
    }
    static std::string Shown(CDialog& d, int id)
    {
        return dynamic_cast<afx::StaticText*>(d.Window()->Control(id))->Text().toStdString();
    }
    // Records each confirmation, clicking through its list, then answers OK or Cancel in turn.
    void AnswerConfirmations(std::vector<int> answers)
    {
        script.nested = [this, answers = std::move(answers)](CDialog& d) {
            auto* confirm = dynamic_cast<COverwriteLanguagesDlg*>(&d);
            if (!confirm)
                return IDCANCEL;
            ui_test::Activate(d.Window());
            EXPECT_TRUE(ControlOf<QPushButton>(d, IDOK)->hasFocus()) << "Enter overwrites, as in the one-language form";
            Asked a{Shown(d, IDC_IDENTIFIER), {}, {}};
            QWidget* list = d.GetDlgItem(IDC_DIFFERING_LANGUAGES)->GetSafeHwnd();
            for (int row = 0; row < confirm->m_lbLanguages.GetCount(); ++row) {
                CString name;
                confirm->m_lbLanguages.GetText(row, name);
                a.languages.push_back(name.str());
                if (row > 0)
                    ClickItem(list, row);
                a.shownTexts.emplace_back(Shown(d, IDC_SOURCE_STRING), Shown(d, IDC_TARGET_STRING));
            }
            asked.push_back(std::move(a));
            return asked.size() <= answers.size() ? answers[asked.size() - 1] : IDCANCEL;
        };
    }

    testing_support::TempDir dir;
    CWinApp app;
    CTransferDlg dialog;
    ui_test::ModalScript script;
    std::vector<Asked> asked;
};

TEST_F(CopyLanguagesDialog, CheckBoxStandsBetweenOverwriteAndOkUncheckedWithItsLetter)
{
    Run([&] {
        QCheckBox* box = AllLanguages();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Copy all &languages");
        EXPECT_FALSE(box->isTristate());
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
        EXPECT_EQ(dialog.m_nAllLanguages, BST_UNCHECKED);
        // In the bottom row, in the free room between the overwrite check box and OK.
        const QRect overwrite = ControlOf<QCheckBox>(dialog, IDC_OVERWRITE)->geometry();
        const QRect ok = ControlOf<QPushButton>(dialog, IDOK)->geometry();
        EXPECT_EQ(box->geometry().top(), overwrite.top());
        EXPECT_GT(box->geometry().left(), overwrite.right());
        EXPECT_LT(box->geometry().right(), ok.left());
        // Two states, each click followed by the member.
        ui_test::Click(box);
        EXPECT_EQ(dialog.m_nAllLanguages, BST_CHECKED);
        ui_test::Click(box);
        EXPECT_EQ(dialog.m_nAllLanguages, BST_UNCHECKED);
        // "L" on a button, and Alt+L anywhere, toggle it and leave the focus on it.
        ControlOf<QPushButton>(dialog, IDC_ABOUT)->setFocus();
        ui_test::Key(QApplication::focusWidget(), Qt::Key_L);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(dialog.m_nAllLanguages, BST_CHECKED);
        ui_test::Key(dialog.Window(), Qt::Key_L, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.m_nAllLanguages == BST_UNCHECKED; }, 5000));
    });
}

// Checked, ">>" asks no languages question (German shown on one side, English on the other),
// carries every shared language, and asks once per identifier that differs in any of them.
TEST_F(CopyLanguagesDialog, CopyCarriesEveryLanguageAndAsksOncePerIdentifier)
{
    const fs::path duo = dir.path() / "duo" / "String Tables";
    AnswerConfirmations({IDOK, IDCANCEL});
    Run([&] {
        LoadBoth();
        dialog.m_cbSourceLanguage.SetCurSel(dialog.m_cbSourceLanguage.FindStringExact(-1, "0007-German"));
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(IDC_SOURCE_LANGUAGE), CBN_SELCHANGE), 0);
        ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE));
        ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE));  // grayed: Prompt
        ui_test::Click(AllLanguages());
        SelectAllSources();
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 0);
        EXPECT_EQ(g_nNextEntry, 6);
        EXPECT_EQ(AllLanguages()->checkState(), Qt::Checked);
    });
    // No languages question; after the copy, the one language left out is said.
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "The entries were copied in every language both projects have: 0007-German, "
                                       "0009-english.\n\n"
                                       "Only in the source project, not created in the target: 000C-French.");
    EXPECT_EQ(script.messages[0].type, MB_OK | MB_ICONINFORMATION);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].identifier, "IDS_DIFF_ONE");
    EXPECT_EQ(asked[0].languages, std::vector<std::string>{"0007-German"});
    EXPECT_EQ(asked[0].shownTexts, (std::vector<std::pair<std::string, std::string>>{{"Eins neu", "Eins alt"}}));
    EXPECT_EQ(asked[1].identifier, "IDS_DIFF_ALL");
    EXPECT_EQ(asked[1].languages, (std::vector<std::string>{"0007-German", "0009-english"}));
    EXPECT_EQ(asked[1].shownTexts,
              (std::vector<std::pair<std::string, std::string>>{{"Alle neu", "Alle alt"}, {"All new", "All old"}}));

    EXPECT_EQ(ReadBytes(duo / "0007-German" / "value.shl"),
              "[Data]\r\nT_OWN=Eigen\r\nIDS_SAME=Gleich\r\nIDS_DIFF_ONE=Eins neu\r\nids_diff_all=Alle alt\r\n"
              "IDS_NEW=Neu\r\n");
    EXPECT_EQ(ReadBytes(duo / "0009-english" / "value.shl"),
              "[Data]\r\nT_OWN=Own\r\nIDS_SAME=Same\r\nIDS_DIFF_ONE=One\r\nids_diff_all=All old\r\nIDS_NEW=New\r\n"
              "IDS_NEW_PART=Part\r\n");
    EXPECT_FALSE(fs::exists(duo / "000C-French"));
}

// Unchecked, ">>" is the one-language copy it always was: the languages question, one file.
TEST_F(CopyLanguagesDialog, UncheckedCopiesTheChosenLanguageOnly)
{
    const fs::path duo = dir.path() / "duo" / "String Tables";
    const std::string germanBefore = ReadBytes(duo / "0007-German" / "value.shl");
    script.button = IDYES;
    Run([&] {
        LoadBoth();
        SelectAllSources();
        Press(IDC_COPY);
    });
    ASSERT_EQ(script.messages.size(), 1u);  // "0009-English" against "0009-english"
    EXPECT_EQ(script.messages[0].text, "The Source and Target languages are different!  Proceed?");
    EXPECT_EQ(ReadBytes(duo / "0007-German" / "value.shl"), germanBefore);
    EXPECT_NE(ReadBytes(duo / "0009-english" / "value.shl").find("IDS_NEW=New"), std::string::npos);
}

// What the dialog says after each kind of run: across languages, a run that wrote nothing says
// so whatever the reason (skipped, kept by the answer, the same everywhere), and the language
// left out (French) is named only after a run that wrote; in one language nothing is said.
struct SaidCase {
    const char* name;
    bool allLanguages;
    int overwriteClicks;  // 0 Skip, 1 Overwrite, 2 Prompt
    std::vector<std::string> selected;
    int answer;  // to each confirmation
    std::vector<std::string> said;
    bool written;
    size_t questions = 0;
};

void PrintTo(const SaidCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const kNothingCopied = "Nothing was copied: the target already has every selected identifier.";
const char* const kFrenchLeftOut =
    "The entries were copied in every language both projects have: 0007-German, 0009-english.\n\n"
    "Only in the source project, not created in the target: 000C-French.";

class CopyLanguagesDialogSays : public CopyLanguagesDialog, public ::testing::WithParamInterface<SaidCase> {};

TEST_P(CopyLanguagesDialogSays, WhatTheRunDid)
{
    const SaidCase& c = GetParam();
    const fs::path duo = dir.path() / "duo" / "String Tables";
    const auto before = Files(duo);
    script.nested = [&](CDialog&) { return c.answer; };
    Run([&] {
        LoadBoth();
        // German on both sides, so that the one-language copy asks no languages question.
        for (CComboBox* combo : {&dialog.m_cbSourceLanguage, &dialog.m_cbTargetLanguage}) {
            combo->SetCurSel(combo->FindStringExact(-1, "0007-German"));
            const int id = combo == &dialog.m_cbSourceLanguage ? IDC_SOURCE_LANGUAGE : IDC_TARGET_LANGUAGE;
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), CBN_SELCHANGE), 0);
        }
        for (int i = 0; i < c.overwriteClicks; ++i)
            ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE));
        if (c.allLanguages)
            ui_test::Click(AllLanguages());
        QWidget* list = dialog.GetDlgItem(IDC_SOURCE_STRINGS)->GetSafeHwnd();
        for (const std::string& identifier : c.selected)
            ClickItem(list, dialog.m_lbSourceStrings.FindStringExact(-1, identifier.c_str()), Qt::ControlModifier);
        ASSERT_EQ(dialog.m_lbSourceStrings.GetSelCount(), static_cast<int>(c.selected.size()));
        Press(IDC_COPY);
    });
    std::vector<std::string> said;
    for (const auto& m : script.messages) {
        said.push_back(m.text);
        EXPECT_EQ(m.type, MB_OK | MB_ICONINFORMATION) << m.text;
    }
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(Files(duo) != before, c.written);
    EXPECT_EQ(script.nestedTemplates.size(), c.questions);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CopyLanguagesDialogSays,
    ::testing::Values(
        SaidCase{"SkippedEverywhere", true, 0, {"IDS_SAME", "IDS_DIFF_ONE"}, IDOK, {kNothingCopied}, false},
        SaidCase{"KeptByTheAnswer", true, 2, {"IDS_DIFF_ONE"}, IDCANCEL, {kNothingCopied}, false, 1},
        SaidCase{"TheSameEverywhere", true, 2, {"IDS_SAME"}, IDOK, {kNothingCopied}, false},
        SaidCase{"AddedNamesTheLanguageLeftOut", true, 0, {"IDS_NEW", "IDS_SAME"}, IDOK, {kFrenchLeftOut}, true},
        SaidCase{"OverwrittenNamesTheLanguageLeftOut", true, 2, {"IDS_DIFF_ONE"}, IDOK, {kFrenchLeftOut}, true, 1},
        SaidCase{"OneLanguageSkippedSaysNothing", false, 0, {"IDS_SAME"}, IDOK, {}, false},
        SaidCase{"OneLanguageCopiedSaysNothing", false, 0, {"IDS_NEW"}, IDOK, {}, true}),
    [](const auto& param) { return std::string(param.param.name); });

struct FailureCase {
    const char* name;
    std::string readOnly;  // under duo's "String Tables"
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class CopyLanguagesDialogFailure : public CopyLanguagesDialog, public ::testing::WithParamInterface<FailureCase> {};

// One language file that cannot be written: nothing anywhere, the message names the file, the
// selection stays for a retry.
TEST_P(CopyLanguagesDialogFailure, WritesNothingAndNamesTheFile)
{
    const fs::path duo = dir.path() / "duo" / "String Tables";
    const fs::path readOnly = duo / GetParam().readOnly;
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto before = Files(duo);
    Run([&] {
        LoadBoth();
        ui_test::Click(ControlOf<QCheckBox>(dialog, IDC_OVERWRITE));
        ui_test::Click(AllLanguages());
        SelectAllSources();
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 5);
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "Nothing was copied: the file \"" + readOnly.string() +
                                           "\" could not be written (the file is read-only).\n\n"
                                           "Every target file is as it was before.");
    EXPECT_EQ(script.messages[0].caption, "Vellomar");
    EXPECT_EQ(Files(duo), before);
}

INSTANTIATE_TEST_SUITE_P(Files, CopyLanguagesDialogFailure,
                         ::testing::Values(FailureCase{"German", "0007-German/value.shl"},
                                           FailureCase{"English", "0009-english/value.shl"},
                                           FailureCase{"DefaultShl", "Default.shl"}),
                         [](const auto& param) { return std::string(param.param.name); });

// ">>" into a target whose lock another copy holds for the whole wait: one message saying so,
// no file written, and the target list and the selection as they were.
TEST_F(CopyLanguagesDialog, ABusyTargetIsSaidOnceAndItsListStays)
{
    const fs::path duo = dir.path() / "duo" / "String Tables";
    const std::string tables = duo.string() + "/";
    const auto before = Files(duo);
    platform::fs::FolderLock otherCopy;
    Run([&] {
        LoadBoth();
        const int targetItems = dialog.m_lbTargetStrings.GetCount();
        ASSERT_GT(targetItems, 0);
        ASSERT_EQ(otherCopy.Acquire(tables, platform::fs::LockMode::Exclusive, std::chrono::milliseconds(0)),
                  platform::fs::LockResult::Locked);
        ui_test::Click(AllLanguages());
        SelectAllSources();
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbTargetStrings.GetCount(), targetItems);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 5);
    });
    otherCopy.Release();
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text, "The project \"" + duo.string() +
                                           "\" is being changed by another copy; nothing was done. Please try again.");
    EXPECT_EQ(Files(duo), before);
}

TEST_F(CopyLanguagesDialog, NoSharedLanguageSaysSoAndWritesNothing)
{
    const fs::path duo = dir.path() / "duo" / "String Tables";
    fs::rename(duo / "0007-German", duo / "0010-Italian");
    fs::rename(duo / "0009-english", duo / "0011-Dutch");
    fs::remove_all(dir.path() / "trio" / "String Tables" / "0007-German");
    const auto before = Files(duo);
    Run([&] {
        LoadBoth();
        ui_test::Click(AllLanguages());
        SelectAllSources();
        Press(IDC_COPY);
        EXPECT_EQ(dialog.m_lbSourceStrings.GetSelCount(), 5);
    });
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0].text,
              "The source and target projects have no language in common: nothing was copied.");
    EXPECT_EQ(Files(duo), before);
}

}  // namespace
