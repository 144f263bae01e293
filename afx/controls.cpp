#include "afx/controls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <cmath>

namespace afx {

MnemonicText ParseMnemonics(const QString& withPrefixes)
{
    MnemonicText out;
    out.text.reserve(withPrefixes.size());
    for (qsizetype i = 0; i < withPrefixes.size(); ++i) {
        const QChar c = withPrefixes[i];
        if (c != u'&') {
            out.text += c;
            continue;
        }
        if (i + 1 >= withPrefixes.size())
            break;
        ++i;
        if (withPrefixes[i] != u'&')
            out.underlined.push_back(static_cast<int>(out.text.size()));
        out.text += withPrefixes[i];
    }
    return out;
}

QChar MnemonicOf(const QString& withPrefixes)
{
    const MnemonicText parsed = ParseMnemonics(withPrefixes);
    return parsed.underlined.empty() ? QChar() : parsed.text[parsed.underlined.front()];
}

StaticText::StaticText(bool wordWrap, bool noPrefix, QWidget* parent)
    : QFrame(parent), m_wordWrap(wordWrap), m_noPrefix(noPrefix)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void StaticText::SetText(const QString& text)
{
    m_text = text;
    update();
}

void StaticText::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QRect area = contentsRect();
    if (area.isEmpty() || m_text.isEmpty())
        return;

    MnemonicText shown = m_noPrefix ? MnemonicText{m_text, {}} : ParseMnemonics(m_text);
    shown.text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    shown.text.replace(u'\n', QChar::LineSeparator);
    shown.text.replace(u'\r', QChar::LineSeparator);

    QTextLayout layout(shown.text, font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(m_wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(8.0 * fontMetrics().averageCharWidth());
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const int pos : shown.underlined) {
        QTextLayout::FormatRange range;
        range.start = pos;
        range.length = 1;
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    layout.setFormats(formats);

    layout.beginLayout();
    qreal y = 0;
    while (y < area.height()) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    QPainter painter(this);
    painter.setClipRect(area);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    layout.draw(&painter, area.topLeft());
}

int ThreeStateCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return BST_CHECKED;
    case Qt::PartiallyChecked:
        return BST_INDETERMINATE;
    case Qt::Unchecked:
        break;
    }
    return BST_UNCHECKED;
}

void ThreeStateCheckBox::SetState(int state)
{
    setCheckState(state == BST_CHECKED         ? Qt::Checked
                  : state == BST_INDETERMINATE ? Qt::PartiallyChecked
                                               : Qt::Unchecked);
}

void ThreeStateCheckBox::nextCheckState()
{
    SetState((State() + 1) % (isTristate() ? 3 : 2));
}

namespace {

// Paints each row selected or not as the list's own selection says (the view asks Qt's, which
// holds nothing).
class ListBoxDelegate : public QStyledItemDelegate {
public:
    ListBoxDelegate(const ListSelection& selection, QObject* parent)
        : QStyledItemDelegate(parent), m_selection(selection)
    {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shown(option);
        shown.state.setFlag(QStyle::State_Selected, m_selection.IsSelected(index.row()));
        QStyledItemDelegate::paint(painter, shown, index);
    }

private:
    const ListSelection& m_selection;
};

}  // namespace

ListBoxWidget::ListBoxWidget(bool extendedSelection, QWidget* parent)
    : QListView(parent), m_extended(extendedSelection), m_items(new ListBoxModel(this))
{
    setModel(m_items);
    QItemSelectionModel* qtSelection = selectionModel();
    m_selection = new ListSelection(m_items, this);
    setSelectionModel(m_selection);
    delete qtSelection;
    setItemDelegate(new ListBoxDelegate(*m_selection, this));
    setSelectionMode(extendedSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    // Made last, so that it stands over the viewport and the scroll bar.
    m_border = new ListBorder(this);
}

QItemSelectionModel::SelectionFlags ListBoxWidget::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const auto* mouse =
        event && event->type() == QEvent::MouseButtonPress ? static_cast<const QMouseEvent*>(event) : nullptr;
    // The right button opens the context menu over what is selected; a click below the items
    // leaves the selection as it is, as the platform's lists do.
    if (mouse && (mouse->button() == Qt::RightButton || !index.isValid()))
        return QItemSelectionModel::NoUpdate;
    // Qt lets ctrl-click empty a single-selection list; the platform's list keeps its item.
    if (!m_extended)
        return index.isValid() ? QItemSelectionModel::ClearAndSelect : QListView::selectionCommand(index, event);
    return ExtendedCommand(index, event);
}

QItemSelectionModel::SelectionFlags ListBoxWidget::ExtendedCommand(const QModelIndex& index, const QEvent* event) const
{
    // Qt's rules for extended selection, asked of this list's own selection (Qt's would find
    // every row unselected): click selects one, shift extends from the anchor, ctrl toggles and
    // a ctrl-drag does to each row what the ctrl-click did to the first.
    using M = QItemSelectionModel;
    if (!event)
        return M::ClearAndSelect;
    Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        modifiers = static_cast<const QMouseEvent*>(event)->modifiers();
        if (modifiers & Qt::ShiftModifier)
            return M::SelectCurrent;
        if (modifiers & Qt::ControlModifier) {
            m_ctrlDrag = m_selection->IsSelected(index.row()) ? M::Deselect : M::Select;
            return m_ctrlDrag;
        }
        return M::ClearAndSelect;
    case QEvent::MouseMove:
        modifiers = static_cast<const QMouseEvent*>(event)->modifiers();
        if (modifiers & Qt::ControlModifier)
            return m_ctrlDrag | M::Current;
        if (modifiers & Qt::ShiftModifier)
            return M::SelectCurrent;
        return M::Clear | M::SelectCurrent;
    case QEvent::MouseButtonRelease:
        return M::NoUpdate;
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        modifiers = key->modifiers();
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_Select)
            return modifiers & Qt::ControlModifier ? M::Toggle
                   : modifiers & Qt::ShiftModifier ? M::SelectCurrent
                                                   : M::ClearAndSelect;
        // Ctrl with a movement key moves the caret alone.
        if (modifiers & Qt::ControlModifier)
            return M::NoUpdate;
        return modifiers & Qt::ShiftModifier ? M::SelectCurrent : M::ClearAndSelect;
    }
    default:
        break;
    }
    return modifiers & Qt::ShiftModifier ? M::SelectCurrent : M::ClearAndSelect;
}

void ListBoxWidget::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    viewport()->update();
    if (m_notify && !signalsBlocked())
        m_notify();
}

void ListBoxWidget::updateGeometries()
{
    QListView::updateGeometries();
    horizontalScrollBar()->setRange(0, 0);
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event)
{
    // The menu key reaches here too, after the platform has made a context menu of it.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        OpenContextMenu(true, QPoint());
        return;
    }
    if (TypeLetter(*event))
        return;
    QListView::keyPressEvent(event);
}

void ListBoxWidget::keyboardSearch(const QString&)
{
    // Qt's own search knows nothing of the pause between keys; TypeLetter searches instead.
}

bool ListBoxWidget::TypeLetter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = event.text();
    if (modifiers != Qt::NoModifier || text.size() != 1 || !text.front().isPrint() || text.front().isSpace())
        return false;
    m_items->Publish();
    const TypeAhead::Search search = m_typeAhead.Type(text, event.timestamp());
    const QModelIndex caret = currentIndex();
    const int start = !caret.isValid() ? 0 : caret.row() + (search.fromNext ? 1 : 0);
    const int found = FindPrefix(*m_items, start, search.prefix);
    if (found >= 0) {
        const QModelIndex index = m_items->index(found);
        setCurrentIndex(index);
        scrollTo(index);
    }
    return true;
}

void ListBoxWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    OpenContextMenu(event->reason() != QContextMenuEvent::Mouse, event->globalPos());
}

void ListBoxWidget::OpenContextMenu(bool fromKeyboard, QPoint global)
{
    if (!m_contextMenu)
        return;
    if (fromKeyboard) {
        const QRect caret = currentIndex().isValid() ? visualRect(currentIndex()) : QRect();
        const bool shown = caret.isValid() && viewport()->rect().intersects(caret);
        global = viewport()->mapToGlobal(shown ? caret.bottomLeft() : QPoint(0, 0));
    }
    m_contextMenu(global, fromKeyboard);
}

bool ListBoxWidget::event(QEvent* event)
{
    // The border is the overlay's; the style's frame, drawn where the list's edges fall between
    // device pixels, would leave half lines.
    if (event->type() == QEvent::Paint && frameShape() != QFrame::NoFrame)
        return true;
    if (event->type() == QEvent::Resize && m_border)
        m_border->setGeometry(rect());
    return QListView::event(event);
}

ListBorder::ListBorder(QWidget* list) : QWidget(list)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(list->rect());
}

void ListBorder::paintEvent(QPaintEvent*)
{
    // On whole device pixels, and over the viewport and the scroll bar: at a fractional scale
    // the list's edges fall between pixels, and a line drawn there lands outside what may be
    // painted or under the viewport, so that sides of it vanish. The first and last pixels wholly
    // inside the list are its own at any scale.
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(QRectF(rect()));
    const double left = std::ceil(device.left());
    const double top = std::ceil(device.top());
    const double right = std::floor(device.right());
    const double bottom = std::floor(device.bottom());
    if (right - left < 2 || bottom - top < 2)
        return;
    const QTransform toWidget = toDevice.inverted();
    const QColor colour = palette().color(QPalette::Mid);
    for (const QRectF& strip : {QRectF(left, top, right - left, 1), QRectF(left, bottom - 1, right - left, 1),
                                QRectF(left, top, 1, bottom - top), QRectF(right - 1, top, 1, bottom - top)})
        painter.fillRect(toWidget.mapRect(strip), colour);
}

namespace {

// The style's own drawing with one hint changed: the list drops down below its field instead of
// opening over it around the current item.
class DropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent)
{
    static QPointer<DropDownStyle> shared;
    if (!shared) {
        shared = new DropDownStyle;
        shared->setParent(qApp);
    }
    setStyle(shared);
}

IconView::IconView(HICON icon, QWidget* parent) : QWidget(parent), m_icon(icon)
{
    setFocusPolicy(Qt::NoFocus);
}

void IconView::paintEvent(QPaintEvent*)
{
    if (!m_icon)
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), IconImage(m_icon, true));
}

}  // namespace afx
