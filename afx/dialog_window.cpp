#include "afx/dialog_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "afx/controls.h"
#include "afx/dialog.h"
#include "platform/display_text.h"

namespace afx {

using afx::ControlKind;

QFont DialogFont(const afx::DialogTemplate& dialogTemplate)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 8);
    return font;
}

afx::DialogBaseUnits BaseUnitsOf(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {afx::AverageCharWidth(letters), metrics.height()};
}

namespace {

QString Shown(std::string_view bytes)
{
    return QString::fromStdString(platform::DisplayUtf8(bytes));
}

QRect ToQRect(const afx::PixelRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

bool Has(const afx::ControlTemplate& control, unsigned style)
{
    return (control.style & style) != 0;
}

QFrame::Shape FrameShape(const afx::ControlTemplate& control)
{
    if (Has(control, afx::CS_SUNKEN) && Has(control, afx::CS_BORDER))
        return QFrame::WinPanel;
    if (Has(control, afx::CS_SUNKEN))
        return QFrame::Panel;
    if (Has(control, afx::CS_BORDER))
        return QFrame::Box;
    return QFrame::NoFrame;
}

}  // namespace

DialogWindow::DialogWindow(CDialog& dialog, const afx::DialogTemplate& dialogTemplate, QWidget* owner)
    : QWidget(owner, owner ? Qt::Dialog : Qt::Window), m_dialog(dialog), m_template(dialogTemplate), m_owner(owner)
{
    using namespace platform;
    Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_template.style & DS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_template.style & DS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_template.style & DS_MAXIMIZEBOX)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(Shown(m_template.caption));
    setProperty("afx_text", QByteArray(m_template.caption.data(), static_cast<qsizetype>(m_template.caption.size())));

    const QFont font = DialogFont(m_template);
    setFont(font);
    m_units = BaseUnitsOf(font);
    const PixelRect size = DialogToPixels(m_template.place, m_units);
    setFixedSize(size.width, size.height);
    BuildControls();

    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

DialogWindow::~DialogWindow()
{
    // A window closed by its destruction moves the focus: this one is no longer there to hear it.
    disconnect(m_focusWatch);
}

void DialogWindow::BuildControls()
{
    for (const auto& control : m_template.controls) {
        QWidget* widget = BuildControl(control);
        widget->setProperty("afx_id", control.id);
        widget->setProperty("afx_text", QByteArray(control.text.data(), static_cast<qsizetype>(control.text.size())));
        widget->setEnabled(!Has(control, afx::CS_DISABLED));
        m_controls.push_back(widget);
        if (Has(control, afx::CS_TABSTOP))
            m_tabStops.push_back(widget);
    }
    WidenLabels();
}

void DialogWindow::WidenLabels()
{
    // The templates were drawn for a narrower face than this desktop's sans-serif: a one-line
    // label whose caption does not fit grows to the right as far as its caption needs, where
    // that room is free of other controls and inside the dialog; otherwise it stays as it is.
    const int lineHeight = QFontMetrics(font()).height();
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const auto& control = m_template.controls[i];
        auto* label = dynamic_cast<StaticText*>(m_controls[i]);
        if (!label || FrameShape(control) != QFrame::NoFrame || label->height() >= 2 * lineHeight)
            continue;
        const QString caption = Has(control, afx::CS_NOPREFIX) ? label->Text() : ParseMnemonics(label->Text()).text;
        const int needed = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(caption))) + 1;
        if (needed <= label->width() || label->x() + needed > width())
            continue;
        const QRect wider(label->pos(), QSize(needed, label->height()));
        const bool free = std::none_of(m_controls.begin(), m_controls.end(), [&](QWidget* other) {
            return other != label && other->geometry().intersects(wider);
        });
        if (free)
            label->resize(needed, label->height());
    }
}

QWidget* DialogWindow::BuildControl(const afx::ControlTemplate& control)
{
    const QRect place = ToQRect(afx::DialogToPixels(control.place, m_units));
    const int id = control.id;
    const Qt::FocusPolicy focus = Has(control, afx::CS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;

    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(Shown(control.text), this);
        button->setGeometry(place);
        button->setFocusPolicy(focus);
        button->setAutoDefault(false);
        if (control.kind == ControlKind::DefPushButton) {
            button->setDefault(true);
            m_templateDefault = button;
        }
        connect(button, &QPushButton::clicked, this, [this, id] { m_dialog.Notify(id, BN_CLICKED); });
        return button;
    }
    case ControlKind::AutoThreeState:
    case ControlKind::AutoCheckBox: {
        auto* box = new ThreeStateCheckBox(Shown(control.text), this);
        box->setTristate(control.kind == ControlKind::AutoThreeState);
        box->setGeometry(place);
        box->setFocusPolicy(focus);
        connect(box, &QCheckBox::clicked, this, [this, id] { m_dialog.Notify(id, BN_CLICKED); });
        return box;
    }
    case ControlKind::StaticText: {
        auto* text = new StaticText(!Has(control, afx::CS_NOWORDWRAP), Has(control, afx::CS_NOPREFIX), this);
        text->setFrameShape(FrameShape(control));
        text->setFrameShadow(Has(control, afx::CS_SUNKEN) ? QFrame::Sunken : QFrame::Plain);
        text->setLineWidth(1);
        text->SetText(Shown(control.text));
        text->setGeometry(place);
        return text;
    }
    case ControlKind::DropDownList: {
        auto* combo = new DropDownList(this);
        combo->setEditable(false);
        combo->setFocusPolicy(focus);
        // The template's height includes the dropped list; the closed box is as high as Qt
        // draws one, and the list shows as many items as the rest of that height holds.
        const int closed = std::min(place.height(), combo->sizeHint().height());
        combo->setGeometry(place.x(), place.y(), place.width(), closed);
        const int itemHeight = std::max(1, QFontMetrics(font()).height());
        combo->setMaxVisibleItems(std::max(1, (place.height() - closed) / itemHeight));
        connect(combo, &QComboBox::currentIndexChanged, this, [this, id] { m_dialog.Notify(id, CBN_SELCHANGE); });
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new ListBoxWidget(Has(control, afx::CS_EXTENDEDSEL), this);
        list->setGeometry(place);
        list->setFocusPolicy(focus);
        if (!Has(control, afx::CS_BORDER))
            list->setFrameShape(QFrame::NoFrame);
        if (!Has(control, afx::CS_VSCROLL))
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (Has(control, afx::CS_NOTIFY))
            list->OnSelectionChanged([this, id] { m_dialog.Notify(id, LBN_SELCHANGE); });
        // The dialog hears of a context menu asked for in the list, as its parent does on the
        // platform, with the list's window and the point on the screen.
        list->OnContextMenu([this, id](QPoint global, bool) {
            m_dialog.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_dialog.GetDlgItem(id)),
                                 MAKELPARAM(global.x(), global.y()));
        });
        return list;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(this);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setGeometry(place);
        bar->setFocusPolicy(Qt::NoFocus);
        return bar;
    }
    case ControlKind::Icon: {
        auto* icon = new IconView(LoadIconResource(control.iconId), this);
        icon->setGeometry(place.x(), place.y(), GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
        return icon;
    }
    }
    return new QWidget(this);
}

QWidget* DialogWindow::Control(int id) const
{
    if (id == afx::IDC_STATIC)
        return nullptr;
    for (QWidget* widget : m_controls)
        if (widget->property("afx_id").toInt() == id)
            return widget;
    return nullptr;
}

QWidget* DialogWindow::FirstTabStop() const
{
    for (QWidget* widget : m_tabStops)
        if (widget->isEnabled() && !widget->isHidden())
            return widget;
    return nullptr;
}

void TakeInWindowChanges()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

void ReactivateOwner(QWidget* owner)
{
    if (owner && owner->window()->isVisible())
        owner->window()->activateWindow();
}

void CentreWindow(QWidget& window, QWidget* owner)
{
    QRect area;
    if (owner)
        area = owner->window()->frameGeometry();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    if (!owner)
        area = work;
    // The frame is known once the window is on the screen; before, the client stands for it.
    QRect mine(QPoint(0, 0), window.frameGeometry().size());
    mine.moveCenter(area.center());
    if (!work.isEmpty()) {
        mine.moveLeft(std::clamp(mine.left(), work.left(), std::max(work.left(), work.right() - mine.width() + 1)));
        mine.moveTop(std::clamp(mine.top(), work.top(), std::max(work.top(), work.bottom() - mine.height() + 1)));
    }
    window.move(mine.topLeft());
}

void DialogWindow::Centre()
{
    CentreWindow(*this, m_owner);
}

void DialogWindow::SetIcons(HICON big, HICON small)
{
    m_bigIcon = big;
    m_smallIcon = small;
    setWindowIcon(IconToQIcon(m_bigIcon, m_smallIcon));
}

void DialogWindow::paintEvent(QPaintEvent*)
{
    m_dialog.SendMessage(WM_PAINT);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The close box is the window menu's Close: it goes through the map, and its default
    // processing ends the dialog as Cancel would.
    event->ignore();
    m_dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        m_dialog.Notify(IDCANCEL, BN_CLICKED);
        return;
    }
    if (plain && event->key() == Qt::Key_F1) {
        // Help goes the command route: the dialog's map, then the application's.
        m_dialog.Notify(static_cast<int>(ID_HELP), BN_CLICKED);
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QPushButton* target = focused && focused->window() == this ? focused : m_templateDefault;
        if (target && target->isEnabled())
            target->click();
        return;
    }
    if (PressMnemonic(*event))
        return;
    QWidget::keyPressEvent(event);
}

bool DialogWindow::PressMnemonic(const QKeyEvent& event)
{
    // Buttons take no letters of their own, so the dialog manager reads a letter typed on one as
    // a mnemonic, Alt or not. List boxes, combo boxes and edit fields keep their letters (type-
    // ahead, typing) and never pass them on to here.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString typed = event.text();
    if (modifiers != Qt::NoModifier || typed.size() != 1 || !typed.front().isPrint() || typed.front().isSpace())
        return false;
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!focused || focused->window() != this)
        return false;

    // Candidates in template order from the one after the focused control round to it, so that
    // controls sharing a letter take the focus in turn.
    const QString letter = typed.toCaseFolded();
    std::vector<QAbstractButton*> matches;
    const auto at = std::find(m_controls.begin(), m_controls.end(), focused);
    const size_t start = at == m_controls.end() ? 0 : static_cast<size_t>(at - m_controls.begin()) + 1;
    for (size_t step = 0; step < m_controls.size(); ++step) {
        auto* button = qobject_cast<QAbstractButton*>(m_controls[(start + step) % m_controls.size()]);
        if (!button || !button->isEnabled() || button->isHidden())
            continue;
        const QChar mnemonic = MnemonicOf(button->text());
        if (!mnemonic.isNull() && QString(mnemonic).toCaseFolded() == letter)
            matches.push_back(button);
    }
    if (matches.empty())
        return false;
    matches.front()->setFocus(Qt::ShortcutFocusReason);
    if (matches.size() == 1)
        matches.front()->click();
    return true;
}

bool DialogWindow::focusNextPrevChild(bool next)
{
    // Tab order is template order over the enabled, visible tab stops.
    std::vector<QWidget*> stops;
    std::copy_if(m_tabStops.begin(), m_tabStops.end(), std::back_inserter(stops),
                 [](QWidget* w) { return w->isEnabled() && !w->isHidden(); });
    if (stops.empty())
        return false;
    QWidget* focused = QApplication::focusWidget();
    auto at = std::find_if(stops.begin(), stops.end(),
                           [focused](QWidget* w) { return focused && (w == focused || w->isAncestorOf(focused)); });
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t index = at == stops.end() ? (next ? -1 : 0) : at - stops.begin();
    index = ((index + (next ? 1 : -1)) % count + count) % count;
    stops[static_cast<size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DialogWindow::FocusChanged(QWidget* now)
{
    if (!now || now->window() != this)
        return;
    // A push button with the focus is the one Enter presses, and shows it; elsewhere the
    // template's default button is.
    auto* button = qobject_cast<QPushButton*>(now);
    MakeDefault(button ? button : m_templateDefault);
}

void DialogWindow::MakeDefault(QPushButton* button)
{
    for (QWidget* widget : m_controls)
        if (auto* other = qobject_cast<QPushButton*>(widget))
            other->setDefault(other == button);
}

}  // namespace afx
