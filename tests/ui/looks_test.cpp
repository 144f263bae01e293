// How the dialogs look beside the platform's own: no button shows an icon, whatever the
// desktop's theme gives Qt's buttons; a language folder name in a message box is never broken at
// a line's end; the language drop-down drops down below its field; the list boxes' borders stay
// whole at every scale factor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextLayout>
#include <cmath>

#include "afx/controls.h"
#include "afx/message_box.h"
#include "res/resource.h"
#include "tests/support/gui_support.h"
#include "ui/overwrite_languages_dlg.h"
#include "ui/transfer_dlg.h"

using namespace ui;

namespace ui_test {
namespace {

// A desktop theme of the kind that puts icons on dialog buttons (a tick on OK, icons on Yes and
// No), for as long as it lives.
class IconsOnButtons : public QProxyStyle {
public:
    IconsOnButtons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

class ScopedStyle {
public:
    explicit ScopedStyle(QStyle* style) : m_previous(QApplication::style()->name()) { QApplication::setStyle(style); }
    ~ScopedStyle() { QApplication::setStyle(QStyleFactory::create(m_previous)); }
    ScopedStyle(const ScopedStyle&) = delete;
    ScopedStyle& operator=(const ScopedStyle&) = delete;

private:
    QString m_previous;
};

// The buttons of `window` that show an icon, by their text.
QStringList ButtonsWithIcons(const QWidget& window)
{
    QStringList shown;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (!button->icon().isNull())
            shown << button->text();
    return shown;
}

TEST(Looks, NoButtonShowsAnIcon)
{
    EnsureApplication();
    const ScopedStyle theme(new IconsOnButtons);
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    std::map<std::string, QStringList> withIcons;  // window -> buttons with an icon
    std::map<std::string, int> buttons;
    const auto look = [&](const std::string& name, const QWidget& window) {
        withIcons[name] = ButtonsWithIcons(window);
        buttons[name] = static_cast<int>(window.findChildren<QAbstractButton*>().size());
    };
    script.box = [&](QMessageBox& box) { look("box " + std::to_string(script.messages.back().type), box); };
    script.browse = [&](afx::FolderBrowser& browser) { look("folder browser", browser); };
    script.nested = [&](CDialog& nested) {
        look("template " + std::to_string(nested.TemplateId()), *nested.Window());
        return IDOK;
    };
    script.body = [&](CDialog&) {
        look("main dialog", *dialog.Window());
        Click(ControlOf<QPushButton>(dialog, IDC_ABOUT));
        Click(ControlOf<QPushButton>(dialog, IDC_SET_SOURCE_DIR));
        for (const UINT confirmation : {IDD_OVERWRITE_CONFIRM, IDD_OVERWRITE_LANGUAGES}) {
            CDialog confirm(confirmation, &dialog);
            confirm.DoModal();
        }
        for (const UINT type : {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE})
            dialog.MessageBox("Proceed?", "Vellomar", type | MB_ICONWARNING);
    };
    script.Run(dialog);
    ASSERT_EQ(withIcons.size(), 11u);
    for (const auto& [window, shown] : withIcons) {
        EXPECT_GT(buttons[window], 0) << window;
        EXPECT_TRUE(shown.isEmpty()) << window << ": " << shown.join(", ").toStdString();
    }
}

// The names of a real message, laid out as the box lays out its text at every width from far
// too narrow to its own: each name stands whole on one line.
TEST(Looks, ALanguageNameIsNeverBrokenInAMessage)
{
    EnsureApplication();
    const CString text("The entries were copied in every language both projects have: 0007-German, "
                       "0009-English, 000C-French.\n\nOnly in the target project, left alone (new entries have "
                       "no text there): 0010-Spanish.");
    const std::vector<QString> names{"0007-German", "0009-English", "000C-French", "0010-Spanish"};
    CWinApp app;
    CDialog owner(IDD_ABOUTBOX);
    ModalScript script;
    QString shown;
    QFont font;
    int ownWidth = 0;
    script.box = [&](QMessageBox& box) {
        for (const QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() != box.text())
                continue;
            EXPECT_TRUE(label->wordWrap());
            shown = label->text();
            font = label->font();
            ownWidth = label->contentsRect().width();
        }
    };
    script.body = [&](CDialog&) { owner.MessageBox(text.GetString(), "Vellomar", MB_OK | MB_ICONINFORMATION); };
    script.Run(owner);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, afx::MessageBoxText(text));
    int broken = 0;
    for (int width = 80; width <= ownWidth; ++width) {
        QTextLayout layout(shown, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << shown.mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
        layout.endLayout();
        for (const QString& name : names)
            if (!std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(name); }))
                ++broken;
    }
    EXPECT_EQ(broken, 0);
}

TEST(Looks, TheLanguageListDropsDownBelowItsField)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        for (const char* language : {"0007-German", "0009-English", "000C-French"})
            dialog.m_cbTargetLanguage.AddString(language);
        dialog.m_cbTargetLanguage.SetCurSel(2);
        auto* combo = ControlOf<QComboBox>(dialog, IDC_TARGET_LANGUAGE);
        combo->showPopup();
        const QWidget* dropped = combo->view()->window();
        ASSERT_TRUE(dropped->isVisible());
        const QRect field(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        EXPECT_GE(dropped->geometry().top(), field.bottom()) << "not over the field";
        EXPECT_LE(dropped->geometry().top(), field.bottom() + 2) << "right below it";
        EXPECT_EQ(dropped->geometry().left(), field.left());
        combo->hidePopup();
    };
    script.Run(dialog);
}

// The main dialog drawn at each scale factor as the screen draws it: along each side of both
// lists (the source one with its scroll bar), the border's colour is within the two device
// pixels at the list's edge.
TEST(Looks, ListBordersAreWholeAtEveryScale)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        for (int i = 0; i < 50; ++i)
            dialog.m_lbSourceStrings.AddString(CString("IDS_STRING_" + std::to_string(i)));
        ASSERT_EQ(ShownCount(dialog.m_lbSourceStrings.GetSafeHwnd()), 50);
        QWidget* window = dialog.Window();
        for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            QImage image(QSize(static_cast<int>(std::ceil(window->width() * scale)),
                               static_cast<int>(std::ceil(window->height() * scale))),
                         QImage::Format_ARGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::magenta);
            window->render(&image);
            for (const int id : {IDC_SOURCE_STRINGS, IDC_TARGET_STRINGS}) {
                const QWidget* list = dialog.Window()->Control(id);
                const QRgb border = list->palette().color(QPalette::Mid).rgb();
                const QRectF edges(QPointF(list->geometry().topLeft()) * scale, QSizeF(list->size()) * scale);
                // From the edge inwards: the pixel the edge falls in and the next.
                const auto lineAt = [&](int x, int y, int dx, int dy) {
                    return image.pixel(x, y) == border || image.pixel(x + dx, y + dy) == border;
                };
                const int left = static_cast<int>(std::floor(edges.left()));
                const int top = static_cast<int>(std::floor(edges.top()));
                const int right = static_cast<int>(std::ceil(edges.right())) - 1;
                const int bottom = static_cast<int>(std::ceil(edges.bottom())) - 1;
                for (const double along : {0.25, 0.5, 0.75}) {
                    const int x = static_cast<int>(edges.left() + along * edges.width());
                    const int y = static_cast<int>(edges.top() + along * edges.height());
                    const std::string where = "scale " + std::to_string(scale) + " list " + std::to_string(id);
                    EXPECT_TRUE(lineAt(x, top, 0, 1)) << where << " top";
                    EXPECT_TRUE(lineAt(x, bottom, 0, -1)) << where << " bottom";
                    EXPECT_TRUE(lineAt(left, y, 1, 0)) << where << " left";
                    EXPECT_TRUE(lineAt(right, y, -1, 0)) << where << " right";
                }
            }
        }
    };
    script.Run(dialog);
}

}  // namespace
}  // namespace ui_test
