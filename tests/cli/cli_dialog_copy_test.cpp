// copy and ">>" on the same projects leave byte-identical target files: the dialog is driven on
// the offscreen platform through the framework's modal hook, the command runs as a process, each
// on its own copy of the fixtures.
#include <gtest/gtest.h>

#include <QApplication>
#include <deque>
#include <filesystem>

#include "afx/modal_hook.h"
#include "cli_process.h"
#include "cli_workspace.h"
#include "res/ui_resources.h"
#include "ui/transfer_dlg.h"

using namespace ui;

namespace cli_test {
namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "cli_dialog_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static const bool registered = (res::RegisterUiResources(), true);
    (void)registered;
    return app;
}

struct Case {
    std::string name;
    std::string source;
    std::string target;
    std::string sourceLanguage;            // empty: the default the dialog preselects
    int mode;                              // the check box: 0 skip, 1 overwrite, 2 prompt
    std::vector<std::string> identifiers;  // empty: all
    std::vector<bool> overwriteAnswers;    // the confirmation dialog: OK, else Cancel
    bool allLanguages = false;             // "Copy all &languages" / --all-languages
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The dialog's main window as a test drives it: choose both folders, the source language,
// the check box and the selection, press ">>" and answer what it asks.
class DialogDriver : public CTransferDlg {
public:
    explicit DialogDriver(const Case& c, std::string source, std::string target)
        : m_case(c), m_source(std::move(source)), m_target(std::move(target)),
          m_answers(c.overwriteAnswers.begin(), c.overwriteAnswers.end())
    {}

    afx::ModalAnswer Answer(const afx::ModalRequest& request)
    {
        using Kind = afx::ModalRequest::Kind;
        switch (request.kind) {
        case Kind::FolderBrowser:
            return {0, CString(request.caption.view().find("Source") != std::string_view::npos ? m_source : m_target)};
        case Kind::MessageBox:
            messages.push_back(request.text.str());
            return {(request.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK, std::nullopt};
        case Kind::PopupMenu:
            return {};
        case Kind::Dialog:
            if (request.dialog == this) {
                Drive();
                return {IDOK, std::nullopt};
            }
            ++questions;
            if (m_answers.empty())
                return {IDCANCEL, std::nullopt};
            const bool overwrite = m_answers.front();
            m_answers.pop_front();
            return {overwrite ? IDOK : IDCANCEL, std::nullopt};
        }
        return {};
    }

    std::vector<std::string> messages;
    int questions = 0;

private:
    void Command(int id, UINT code) { SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), code), 0); }

    void Drive()
    {
        Command(IDC_SET_SOURCE_DIR, BN_CLICKED);
        Command(IDC_SET_TARGET_DIR, BN_CLICKED);
        if (!m_case.sourceLanguage.empty()) {
            m_cbSourceLanguage.SetCurSel(m_cbSourceLanguage.FindStringExact(-1, m_case.sourceLanguage));
            Command(IDC_SOURCE_LANGUAGE, CBN_SELCHANGE);
        }
        m_nOverwrite = m_case.mode;
        m_nAllLanguages = m_case.allLanguages ? BST_CHECKED : BST_UNCHECKED;
        UpdateData(FALSE);
        for (int i = 0; i < m_lbSourceStrings.GetCount(); ++i) {
            CString item;
            m_lbSourceStrings.GetText(i, item);
            bool chosen = m_case.identifiers.empty();
            for (const auto& identifier : m_case.identifiers)
                chosen = chosen || item.CompareNoCase(identifier) == 0;
            if (chosen)
                m_lbSourceStrings.SetSel(i);
        }
        Command(IDC_COPY, BN_CLICKED);
    }

    const Case& m_case;
    std::string m_source;
    std::string m_target;
    std::deque<bool> m_answers;
};

std::vector<std::string> CliArguments(const Case& c, const std::string& source, const std::string& target)
{
    std::vector<std::string> args{"copy",  source,   target,
                                  "--yes", "--mode", c.mode == 0 ? "skip" : c.mode == 1 ? "overwrite" : "ask"};
    if (c.allLanguages)
        args.push_back("--all-languages");  // whatever language the dialog's boxes show
    else if (!c.sourceLanguage.empty())
        args.insert(args.end(), {"--source-language", c.sourceLanguage});
    if (c.identifiers.empty())
        args.push_back("--all");
    args.insert(args.end(), c.identifiers.begin(), c.identifiers.end());
    return args;
}

std::string CliAnswers(const Case& c)
{
    std::string answers;
    for (const bool overwrite : c.overwriteAnswers)
        answers += overwrite ? "overwrite\n" : "keep\n";
    return answers;
}

class CliMatchesDialog : public ::testing::TestWithParam<Case> {};

TEST_P(CliMatchesDialog, SameTargetBytes)
{
    Application();
    const Case& c = GetParam();
    Workspace byDialog;
    Workspace byCli;
    const std::string dialogTarget = byDialog.Fixture(c.target, "target");
    const std::string cliTarget = byCli.Fixture(c.target, "target");
    const Snapshot before = SnapshotOf(dialogTarget);

    DialogDriver dialog(c, byDialog.Fixture(c.source, "source"), dialogTarget);
    {
        afx::ScopedModalHook hook([&dialog](const afx::ModalRequest& r) { return dialog.Answer(r); });
        dialog.DoModal();
    }
    EXPECT_EQ(dialog.questions, static_cast<int>(c.overwriteAnswers.size()));
    // The languages question, answered Yes; across every language it is never asked, and the one
    // message is the note on French, which only one side of each such case has.
    EXPECT_EQ(dialog.messages.size(), c.sourceLanguage.empty() && !c.allLanguages ? 0u : 1u);
    if (c.allLanguages && !dialog.messages.empty()) {
        EXPECT_EQ(dialog.messages[0].rfind("The entries were copied in every language both projects have", 0), 0u)
            << dialog.messages[0];
    }

    const Finished run = RunCli(CliArguments(c, byCli.Fixture(c.source, "source"), cliTarget), CliAnswers(c));
    ASSERT_EQ(run.status, 0) << run.err;

    // Each keeps its copy for undo, under its own program's name: the project's files compare.
    const Snapshot afterDialog = ProjectFilesOf(dialogTarget);
    EXPECT_NE(afterDialog, before) << "the dialog copied nothing";
    EXPECT_EQ(ProjectFilesOf(cliTarget), afterDialog);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliMatchesDialog,
    ::testing::Values(
        Case{"SkipAll", "alpha", "beta", "", 0, {}, {}},
        Case{"OverwriteSomeIntoGapAndOddLayout",
             "alpha",
             "gamma",
             "",
             1,
             {"IDS_NEW_TWO", "IDS_BYE", "IDS_TITLE", "IDS_NEW_ONE"},
             {}},
        Case{"PromptKeepThenOverwrite", "alpha", "beta", "", 2, {}, {false, true}},
        Case{"OtherLanguageOverwriteAll", "alpha", "beta", "0007-German", 1, {}, {}},
        Case{"EightBitTextsIntoAnotherProject", "gamma", "beta", "", 2, {}, {false, true}},
        // Between UTF-16 and 8-bit files characters travel: both write Windows-1252 bytes, and
        // "Tschüß" in each is the same text, so only the title is asked about.
        Case{"Utf16TextsIntoEightBit", "delta", "beta", "", 1, {}, {}},
        Case{"EightBitTextsIntoUtf16", "gamma", "delta", "", 2, {}, {true}},
        // Across every language: three languages into two, one of them in other
        // letter case; the languages question is not asked even with German shown.
        Case{"AllLanguagesSkip", "trio", "duo", "0007-German", 0, {}, {}, true},
        Case{"AllLanguagesOverwriteSome", "trio", "duo", "", 1, {"IDS_NEW_PART", "IDS_DIFF_ALL"}, {}, true},
        Case{"AllLanguagesPromptOverwriteThenKeep", "trio", "duo", "", 2, {}, {true, false}, true},
        Case{"AllLanguagesTwoIntoThree", "duo", "trio", "", 2, {}, {true, true}, true}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace cli_test
