// Each dialog as its template lays it out: every control at its place in dialog units of the
// dialog font, of its kind, text, tab stop and state; fixed size; centred; the icon and the
// minimised painting of the main dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "afx/controls.h"
#include "res/resource.h"
#include "tests/support/gui_support.h"
#include "ui/about_dlg.h"
#include "ui/transfer_dlg.h"

using namespace ui;

namespace ui_test {
namespace {

using afx::ControlKind;

// Place and size are both converted with the base units passed in, so what is expected follows the
// font the dialog really has.
QRect Pixels(const afx::DialogRect& r, afx::DialogBaseUnits units)
{
    const afx::PixelRect p = afx::DialogToPixels(r, units);
    return {p.x, p.y, p.width, p.height};
}

// Both push button kinds pass as the same widget class, so which button is the default is not
// checked here. A drop-down list must also refuse typed text.
bool KindMatches(ControlKind kind, QWidget* widget)
{
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return qobject_cast<QPushButton*>(widget) != nullptr;
    case ControlKind::StaticText:
        return dynamic_cast<afx::StaticText*>(widget) != nullptr;
    case ControlKind::DropDownList:
        return qobject_cast<QComboBox*>(widget) != nullptr && !qobject_cast<QComboBox*>(widget)->isEditable();
    case ControlKind::ListBox:
        return dynamic_cast<afx::ListBoxWidget*>(widget) != nullptr;
    case ControlKind::AutoThreeState:
    case ControlKind::AutoCheckBox: {
        auto* box = dynamic_cast<afx::ThreeStateCheckBox*>(widget);
        // One class serves both kinds, and only the tristate flag tells them apart: a plain check
        // box that allows the third state fails, as does a three-state one that doesn't.
        return box && box->isTristate() == (kind == ControlKind::AutoThreeState);
    }
    case ControlKind::Icon:
        return dynamic_cast<afx::IconView*>(widget) != nullptr;
    case ControlKind::ProgressBar:
        return qobject_cast<QProgressBar*>(widget) != nullptr;
    }
    // Reached only by a kind without a case above, so a new kind fails the layout tests until it
    // gets one.
    return false;
}

// `exchanged`: controls whose text the first exchange replaced.
void ExpectTemplateLayout(CDialog& dialog, std::vector<int> exchanged = {})
{
    afx::DialogWindow* window = dialog.Window();
    // A failed ASSERT leaves this helper only; the calling test goes on after it.
    ASSERT_NE(window, nullptr);
    const afx::DialogTemplate& t = window->Template();
    const afx::DialogBaseUnits units = afx::BaseUnitsOf(window->font());
    EXPECT_GT(units.cx, 0);
    EXPECT_GT(units.cy, 0);
    // Qt's size() leaves out the window frame, so the template's size is compared with the client
    // area.
    EXPECT_EQ(window->size(), Pixels(t.place, units).size());
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
    EXPECT_EQ(window->windowTitle().toStdString(), std::string(t.caption));
    // This has to stop the helper, since the loop pairs templates and widgets by index and would
    // run past the shorter list. It also means that controls must be created in template order.
    ASSERT_EQ(window->Controls().size(), t.controls.size());

    for (size_t i = 0; i < t.controls.size(); ++i) {
        const afx::ControlTemplate& c = t.controls[i];
        QWidget* widget = window->Controls()[i];
        const QRect expected = Pixels(c.place, units);
        const std::string what = "control " + std::to_string(i) + " \"" + std::string(c.text) + "\"";
        EXPECT_TRUE(KindMatches(c.kind, widget)) << what;
        // The position must match exactly for every kind; only the size has exceptions, in the
        // switch below.
        EXPECT_EQ(widget->pos(), expected.topLeft()) << what;
        switch (c.kind) {
        case ControlKind::Icon:
            EXPECT_EQ(widget->size(), QSize(32, 32)) << what;  // sized to the icon
            break;
        case ControlKind::DropDownList:
            EXPECT_EQ(widget->width(), expected.width()) << what;
            EXPECT_LE(widget->height(), expected.height()) << what;  // the rest is the dropped list
            break;
        case ControlKind::StaticText:
            EXPECT_EQ(widget->height(), expected.height()) << what;
            // A border or sunken edge would make any growth visible, so such a label must keep its
            // exact width.
            if (c.style & (afx::CS_BORDER | afx::CS_SUNKEN)) {
                EXPECT_EQ(widget->width(), expected.width()) << what;
            } else {  // a label may grow to its caption into free room, never shrink
                EXPECT_GE(widget->width(), expected.width()) << what;
            }
            break;
        default:
            EXPECT_EQ(widget->size(), expected.size()) << what;
        }
        EXPECT_EQ((widget->focusPolicy() & Qt::TabFocus) != 0, (c.style & afx::CS_TABSTOP) != 0) << what;
        EXPECT_EQ(widget->isEnabled(), (c.style & afx::CS_DISABLED) == 0) << what;
        // Only labels use this: their text is skipped once the exchange has replaced it, while a
        // button's text is always compared, with the "&" of its mnemonic.
        const bool replaced = std::find(exchanged.begin(), exchanged.end(), c.id) != exchanged.end();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(button->text().toStdString(), std::string(c.text)) << what;
        } else if (auto* label = dynamic_cast<afx::StaticText*>(widget); label && !replaced) {
            EXPECT_EQ(label->Text().toStdString(), std::string(c.text)) << what;
        }
    }
}

// One pixel is allowed because QRect::center() rounds down. A window 100 wide placed at 50 in an
// area 201 wide has its centre at 99, the area at 100.
void ExpectCentredOn(const QRect& window, const QRect& area)
{
    EXPECT_LE(std::abs(window.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(window.center().y() - area.center().y()), 1);
}

TEST(Layout, MainDialogStandsAsItsTemplateSaysCentredOnTheScreen)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        // These three labels no longer hold their template text once the dialog is up.
        ExpectTemplateLayout(dialog, {IDC_SOURCE_DIR, IDC_TARGET_DIR, IDC_STRING_VALUE});
        QWidget* window = dialog.Window();
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_EQ(window->windowType(), Qt::Window);  // its own task-bar entry
        EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        // The frame is what is centred, title bar included, within the part of the screen that
        // task bars leave free.
        ExpectCentredOn(window->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
        const QList<QSize> sizes = window->windowIcon().availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(32, 32)));
    };
    script.Run(dialog);
}

TEST(Layout, AboutBoxStandsAsItsTemplateSaysCentredOverTheMainDialog)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    bool seen = false;
    script.body = [&](CDialog&) {
        // Moved off the screen's centre, so that a box centred on the screen instead of over its
        // owner would fail.
        dialog.Window()->move(40, 30);  // wherever the main dialog stands
        Click(ControlOf<QPushButton>(dialog, IDC_ABOUT));
    };
    script.nested = [&](CDialog& about) {
        // The expectations in this callback count only if it runs; the flag proves at the end that
        // it did.
        seen = true;
        EXPECT_EQ(about.TemplateId(), IDD_ABOUTBOX);
        ExpectTemplateLayout(about);
        EXPECT_EQ(about.Window()->parentWidget(), dialog.Window());
        EXPECT_EQ(about.Window()->windowType(), Qt::Dialog);
        ExpectCentredOn(about.Window()->frameGeometry(), dialog.Window()->frameGeometry());
        Click(ControlOf<QPushButton>(about, IDOK));
        EXPECT_FALSE(about.Window()->isVisible());
        return IDCANCEL;  // ignored: OK ended it
    };
    script.Run(dialog);
    EXPECT_TRUE(seen);
    EXPECT_EQ(script.nestedTemplates, (std::vector<UINT>{IDD_ABOUTBOX}));
}

// Both forms of the confirmation (the one-language form and the form across languages), and the
// progress window of a long copy.
class ConfirmationLayout : public ::testing::TestWithParam<UINT> {};

TEST_P(ConfirmationLayout, TemplateStandsAsItSays)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        // A plain CDialog on the template id is enough, as only the template's layout is tested
        // and no dialog class with its data is needed.
        CDialog confirm(GetParam(), &dialog);
        confirm.DoModal();
    };
    script.nested = [&](CDialog& confirm) {
        ExpectTemplateLayout(confirm);
        ExpectCentredOn(confirm.Window()->frameGeometry(), dialog.Window()->frameGeometry());
        return IDOK;
    };
    script.Run(dialog);
    // Exactly one nested dialog, with this template, shows that the checks in the callback ran
    // once.
    EXPECT_EQ(script.nestedTemplates, (std::vector<UINT>{GetParam()}));
}

INSTANTIATE_TEST_SUITE_P(Forms, ConfirmationLayout,
                         ::testing::Values(IDD_OVERWRITE_CONFIRM, IDD_OVERWRITE_LANGUAGES, IDD_COPY_PROGRESS),
                         [](const auto& param) {
                             // The last name is the fallback for every other id. Another template
                             // in the list needs a branch of its own, since gtest wants unique
                             // names within a suite.
                             return std::string(param.param == IDD_OVERWRITE_CONFIRM     ? "OneLanguage"
                                                : param.param == IDD_OVERWRITE_LANGUAGES ? "AcrossLanguages"
                                                                                         : "CopyProgress");
                         });

TEST(Layout, MinimisedMainDialogPaintsItsIconCentred)
{
    CWinApp app;
    CTransferDlg dialog;
    ModalScript script;
    script.body = [&](CDialog&) {
        QWidget* window = dialog.Window();
        auto paint = [&] {
            QImage image(window->size(), QImage::Format_ARGB32);
            image.fill(Qt::magenta);
            // Without the flag for children, only what the window itself paints is drawn, so no
            // control can cover the icon. The magenta fill shows where nothing was painted.
            window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            return image;
        };
        const QImage& icon = IconImage(LoadIconResource(IDR_MAINFRAME), true);
        // Adding 1 rounds an odd remainder up: a width of 401 gives 370 / 2 = 185, a width of 400
        // gives 369 / 2 = 184. The painting must round the same way or the pixels compared below
        // are shifted by one.
        const int x = (window->width() - 32 + 1) / 2;
        const int y = (window->height() - 32 + 1) / 2;
        auto iconShown = [&](const QImage& image) {
            for (int row = 0; row < 32; ++row)
                for (int col = 0; col < 32; ++col)
                    if (qAlpha(icon.pixel(col, row)) == 255 && image.pixel(x + col, y + row) != icon.pixel(col, row))
                        return false;
            return true;
        };
        // Checked first in the normal state, so that the match below can come only from the
        // minimised painting.
        EXPECT_FALSE(iconShown(paint()));
        window->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(dialog.IsIconic());
        const QImage minimised = paint();
        EXPECT_TRUE(iconShown(minimised));
        // The erased background around it, not what was under it.
        EXPECT_EQ(QColor(minimised.pixel(x - 2, y - 2)), window->palette().color(QPalette::Window));
        window->setWindowState(Qt::WindowNoState);
        // The reply carries the icon handle itself, so this also needs a second load of the same
        // resource to give an equal handle.
        EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(LoadIconResource(IDR_MAINFRAME)));
    };
    script.Run(dialog);
}

}  // namespace
}  // namespace ui_test
