// Renders the program's dialogs to PNG files, each with a plain title bar over its client area,
// driving the real dialogs through the framework's modal hook:
//   vellomar-render OUTDIR SOURCE_PROJECT TARGET_PROJECT
// writes OUTDIR/main-dialog.png (both sides loaded, one source identifier selected, "Copy all
// &languages" unchecked as at start), OUTDIR/main-dialog-all-languages.png (the same with it
// checked), OUTDIR/context-menu.png (that with the source list's context menu open),
// OUTDIR/progress-dialog.png (the progress of a long copy), OUTDIR/about-box.png,
// OUTDIR/overwrite-dialog.png and OUTDIR/overwrite-languages-dialog.png (the confirmation across
// languages, for an identifier of the two projects whose texts differ in their shared languages).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "afx/afxwin.h"
#include "afx/controls.h"
#include "afx/dialog_window.h"
#include "afx/modal_hook.h"
#include "afx/window_text.h"
#include "res/resource.h"
#include "res/ui_resources.h"
#include "transfer/transfer.h"
#include "ui/copy_progress.h"
#include "ui/overwrite_languages_dlg.h"
#include "ui/transfer_dlg.h"

using namespace transfer;
using namespace ui;

namespace {

// `client`, the window's client area (by default as the window draws itself), under a title bar.
QImage WithTitleBar(QWidget* window, QImage client = QImage())
{
    if (client.isNull())
        client = window->grab().toImage();
    const int bar = window->fontMetrics().height() + 10;
    QImage framed(client.width() + 2, client.height() + bar + 1, QImage::Format_ARGB32);
    framed.fill(window->palette().color(QPalette::Dark));
    QPainter painter(&framed);
    const QRect title(1, 1, client.width(), bar - 1);
    painter.fillRect(title, window->palette().color(QPalette::Active, QPalette::Highlight));
    painter.setPen(window->palette().color(QPalette::Active, QPalette::HighlightedText));
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    const QIcon icon = window->windowIcon();
    int textLeft = 6;
    if (!icon.isNull()) {
        painter.drawPixmap(4, 1 + (bar - 1 - 16) / 2, icon.pixmap(16, 16));
        textLeft = 24;
    }
    painter.drawText(title.adjusted(textLeft, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.drawText(title.adjusted(0, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("\u2715"));
    painter.drawImage(1, bar, client);
    return framed;
}

bool Save(QWidget* window, const std::string& path, const QImage& client = QImage())
{
    QApplication::processEvents();
    if (!WithTitleBar(window, client).save(QString::fromStdString(path), "PNG")) {
        std::fprintf(stderr, "vellomar-render: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

template <class Widget>
Widget* ControlOf(CDialog& dialog, int id)
{
    return qobject_cast<Widget*>(dialog.Window()->Control(id));
}

// Template 129 with sample texts, as the transfer shows it before an overwrite.
class OverwriteSample : public CDialog {
public:
    explicit OverwriteSample(CWnd* parent) : CDialog(IDD_OVERWRITE_CONFIRM, parent) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetDlgItemText(IDC_IDENTIFIER, "IDS_WELCOME_TEXT");
        SetDlgItemText(IDC_SOURCE_STRING, "This program installs the Vellomar Demo Suite on your computer.");
        SetDlgItemText(IDC_TARGET_STRING, "This program installs the Vellomar Viewer on your computer.");
        return TRUE;
    }
};

// The confirmation across languages as ">>" would show it for `identifier`: every shared
// language of the two projects whose texts differ, from the plan of a copy that asks. False when
// none does.
bool FillLanguagesSample(COverwriteLanguagesDlg& dialog, const CString& source, const CString& target,
                         const CString& identifier)
{
    TransferRequest request = EveryLanguageRequest(source, target);
    request.selectedIdentifiers = {identifier};
    request.mode = OverwriteMode::Prompt;
    const TransferResult plan = PlanTransfer(request);
    if (plan.failed || plan.entries.size() != 1 || plan.entries[0].action != EntryAction::Ask)
        return false;
    dialog.m_strIdentifier = identifier;
    for (size_t i = 0; i < request.languages.size(); ++i)
        if (plan.LanguageOf(0, i) == LanguageAction::Ask)
            dialog.m_languages.push_back(
                {request.languages[i].language.target, plan.entries[0].sourceText(i), plan.entries[0].targetText(i)});
    return !dialog.m_languages.empty();
}

constexpr const char* kUsage = "usage: vellomar-render OUTDIR SOURCE_PROJECT TARGET_PROJECT\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::printf("%s"
                    "Renders the dialogs, driven over the two projects, to PNG files in OUTDIR:\n"
                    "main-dialog.png (\"Copy all languages\" unchecked, as at start),\n"
                    "main-dialog-all-languages.png (checked), context-menu.png,\n"
                    "progress-dialog.png, about-box.png, overwrite-dialog.png and\n"
                    "overwrite-languages-dialog.png. Runs on Qt's offscreen platform unless\n"
                    "QT_QPA_PLATFORM says otherwise.\n",
                    kUsage);
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::string out = argv[1];
    const CString source(argv[2]);
    const CString target(argv[3]);
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    res::RegisterUiResources();
    CWinApp app;

    bool ok = true;
    int dialogs = 0;
    int menus = 0;
    CTransferDlg main;
    afx::ScopedModalHook hook([&](const afx::ModalRequest& request) -> afx::ModalAnswer {
        switch (request.kind) {
        case afx::ModalRequest::Kind::FolderBrowser:
            return {0, request.caption.view().find("Source") != std::string_view::npos ? source : target};
        case afx::ModalRequest::Kind::MessageBox:
            std::fprintf(stderr, "vellomar-render: message box \"%s\"\n", request.text.GetString());
            ok = false;
            return {IDOK, {}};
        case afx::ModalRequest::Kind::PopupMenu: {
            // The menu drawn over the main dialog where it opened.
            QWidget* window = main.Window();
            QImage client = window->grab().toImage();
            QPainter painter(&client);
            painter.drawPixmap(request.menu->pos() - window->mapToGlobal(QPoint(0, 0)), request.menu->grab());
            painter.end();
            ok = Save(window, out + "/context-menu.png", client) && ok;
            ++menus;
            return {0, {}};
        }
        case afx::ModalRequest::Kind::Dialog:
            break;
        }
        CDialog& dialog = *request.dialog;
        ++dialogs;
        if (dialog.TemplateId() == IDD_TRANSFER_DIALOG) {
            ControlOf<QPushButton>(dialog, IDC_SET_SOURCE_DIR)->click();
            ControlOf<QPushButton>(dialog, IDC_SET_TARGET_DIR)->click();
            if (auto* list = dynamic_cast<afx::ListBoxWidget*>(dialog.Window()->Control(IDC_SOURCE_STRINGS))) {
                list->Items().Publish();
                if (list->Items().Count() > 3)
                    list->setCurrentIndex(list->Items().index(3));
            }
            dialog.Window()->activateWindow();
            ok = Save(dialog.Window(), out + "/main-dialog.png") && ok;
            ControlOf<QCheckBox>(dialog, IDC_ALL_LANGUAGES)->click();
            ok = Save(dialog.Window(), out + "/main-dialog-all-languages.png") && ok;
            // The source list's context menu, asked for with the right button on an item.
            if (auto* list = dynamic_cast<afx::ListBoxWidget*>(dialog.Window()->Control(IDC_SOURCE_STRINGS))) {
                const QPoint at = list->visualRect(list->Items().index(5)).center();
                QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
                QApplication::sendEvent(list->viewport(), &click);
            }
            // The progress of a long ">>", halfway through deciding.
            CCopyProgressDlg progress(&dialog);
            progress.Create();
            progress.m_strPhase = "Deciding what to copy...";
            progress.m_strCount = "512,000 of 1,000,000 entries";
            progress.UpdateData(FALSE);
            progress.m_progress.SetRange32(0, 1'000'000);
            progress.m_progress.SetPos(512'000);
            ok = Save(progress.Window(), out + "/progress-dialog.png") && ok;
            progress.DestroyWindow();
            ControlOf<QPushButton>(dialog, IDC_ABOUT)->click();
            OverwriteSample overwrite(&dialog);
            overwrite.DoModal();
            COverwriteLanguagesDlg languages(&dialog);
            if (FillLanguagesSample(languages, source, target, "IDS_WELCOME_TEXT")) {
                languages.DoModal();
            } else {
                std::fprintf(stderr, "vellomar-render: \"IDS_WELCOME_TEXT\" differs in no shared language\n");
                ok = false;
            }
        } else {
            const char* name = dialog.TemplateId() == IDD_ABOUTBOX              ? "/about-box.png"
                               : dialog.TemplateId() == IDD_OVERWRITE_LANGUAGES ? "/overwrite-languages-dialog.png"
                                                                                : "/overwrite-dialog.png";
            ok = Save(dialog.Window(), out + name) && ok;
        }
        return {IDOK, {}};
    });
    main.DoModal();
    return ok && dialogs == 4 && menus == 1 ? 0 : 1;
}
