// The Qt widgets behind the template's control kinds, where Qt's own behave otherwise than the
// platform's controls: static text, the automatic three-state check box, the list box, the
// drop-down list, the icon.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListView>
#include <QString>
#include <functional>

#include "afx/gdi.h"
#include "afx/list_box_model.h"
#include "afx/list_selection.h"
#include "afx/type_ahead.h"

namespace afx {

// "&x" shows x underlined, "&&" one ampersand, a lone trailing "&" nothing.
struct MnemonicText {
    QString text;
    std::vector<int> underlined;  // positions in `text`
};
MnemonicText ParseMnemonics(const QString& withPrefixes);
// The letter a caption's first single "&" marks, or a null QChar when it marks none.
QChar MnemonicOf(const QString& withPrefixes);

// Left-aligned static text: not editable, not selectable, takes no focus, cut at its edges;
// words wrap (a word wider than the field breaks anywhere) unless it is one line.
class StaticText : public QFrame {
public:
    StaticText(bool wordWrap, bool noPrefix, QWidget* parent);
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_wordWrap;
    bool m_noPrefix;
};

// The automatic check boxes: the three-state one (setTristate) goes unchecked -> checked ->
// grayed -> unchecked on each click, where Qt's own goes unchecked -> grayed -> checked; the
// two-state one goes unchecked -> checked -> unchecked.
class ThreeStateCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    int State() const;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    void SetState(int state);

protected:
    void nextCheckState() override;
};

// The border of a list box, a window over the list that draws its lines and takes no input.
class ListBorder : public QWidget {
public:
    explicit ListBorder(QWidget* list);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A list box: single selection the user cannot empty, or the platform's extended selection;
// no horizontal extent, so text wider than the list is cut at its right edge. Its items are
// the rows of its own ListBoxModel, its selection one flag per row (ListSelection). Letters
// typed move to the next item that begins with them (TypeAhead). Its border (ListBorder) is
// drawn on whole device pixels, so that it stays whole at any scale factor.
class ListBoxWidget : public QListView {
public:
    ListBoxWidget(bool extendedSelection, QWidget* parent);

    ListBoxModel& Items() const { return *m_items; }
    ListSelection& Selection() const { return *m_selection; }
    bool Extended() const { return m_extended; }
    // Called after each change of the selection while the widget's signals are not blocked, as
    // the platform's list box notifies only the changes its user makes.
    void OnSelectionChanged(std::function<void()> notify) { m_notify = std::move(notify); }
    // Called when the user asks for a context menu: the right button (at the pointer, on the
    // screen), or the menu key or Shift+F10 (`fromKeyboard`; the point is then the caret item's
    // lower left corner, or the list's upper left one when the caret item is not in view).
    void OnContextMenu(std::function<void(QPoint global, bool fromKeyboard)> open) { m_contextMenu = std::move(open); }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    QItemSelectionModel::SelectionFlags ExtendedCommand(const QModelIndex& index, const QEvent* event) const;
    // A letter typed: the caret moves to the item the search finds, which alone is selected, as
    // an arrow key would select it. False when the key is no letter for a search.
    bool TypeLetter(const QKeyEvent& event);
    void OpenContextMenu(bool fromKeyboard, QPoint global);

    bool m_extended;
    ListBoxModel* m_items;
    ListSelection* m_selection;
    std::function<void()> m_notify;
    std::function<void(QPoint, bool)> m_contextMenu;
    TypeAhead m_typeAhead;
    ListBorder* m_border = nullptr;
    // What a ctrl-click did to its item (select or deselect), which dragging on carries on.
    mutable QItemSelectionModel::SelectionFlags m_ctrlDrag = QItemSelectionModel::Select;
};

// A drop-down list that drops down below its field (above it when the screen has no room
// below), as the platform's does, whatever the style would do.
class DropDownList : public QComboBox {
public:
    explicit DropDownList(QWidget* parent);
};

// A static icon: sized to the icon, as the platform sizes it whatever the template says.
class IconView : public QWidget {
public:
    IconView(HICON icon, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HICON m_icon;
};

}  // namespace afx
