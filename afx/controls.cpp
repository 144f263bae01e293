#include "afx/controls.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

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

ListBoxWidget::ListBoxWidget(bool extendedSelection, QWidget* parent)
    : QListView(parent), m_extended(extendedSelection), m_items(new ListBoxModel(this))
{
    setModel(m_items);
    setSelectionMode(extendedSelection ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUniformItemSizes(true);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
}

QItemSelectionModel::SelectionFlags ListBoxWidget::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Qt lets ctrl-click empty a single-selection list, and a click below the items empty an
    // extended one; the platform's lists keep their selection in both cases.
    if (!m_extended && index.isValid())
        return QItemSelectionModel::ClearAndSelect;
    if (!index.isValid() && event && event->type() == QEvent::MouseButtonPress)
        return QItemSelectionModel::NoUpdate;
    return QListView::selectionCommand(index, event);
}

void ListBoxWidget::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (m_notify && !signalsBlocked())
        m_notify();
}

void ListBoxWidget::updateGeometries()
{
    QListView::updateGeometries();
    horizontalScrollBar()->setRange(0, 0);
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
