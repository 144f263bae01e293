/*
 * Carries out list-box and combo-box calls on the Qt widget behind m_hWnd, doing nothing when that
 * is missing or of another kind. List calls that touch the selection go through ListOf, which
 * publishes pending items first; those that need only the items read the model directly and leave
 * the batch pending. The widget's signals are blocked while a selection is changed. A combo box
 * keeps the original bytes as each item's data beside the display text, and both kinds of box
 * search with FindExact.
 */
#include "afx/list_box.h"

#include <QComboBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

#include "afx/controls.h"
#include "afx/window_text.h"

namespace {

using afx::ListBoxWidget;

ListBoxWidget* ListOf(QWidget* window)
{
    auto* list = dynamic_cast<ListBoxWidget*>(window);
    // Whatever asks about the list next sees every item added so far.
    if (list)
        list->Items().Publish();
    return list;
}

QComboBox* ComboOf(QWidget* window)
{
    return qobject_cast<QComboBox*>(window);
}

QByteArray ToBytes(const CString& text)
{
    return QByteArray(text.GetString(), text.GetLength());
}

CString FromBytes(const QVariant& data)
{
    const QByteArray bytes = data.toByteArray();
    return CString(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// The first index after `startAfter`, wrapping round, whose bytes equal `text` without regard to case.
template <class ItemBytes>
int FindExact(int count, int startAfter, const CString& text, ItemBytes itemBytes)
{
    if (count <= 0)
        return LB_ERR;
    // With 5 items and startAfter 3 the order is 4, 0, 1, 2, 3, so the item at startAfter itself
    // comes last; -1 or an index past the end begins at 0.
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (EqualsNoCase(itemBytes(index), text.view()))
            return index;
    }
    return LB_ERR;
}

}  // namespace

void CListBox::ResetContent()
{
    if (ListBoxWidget* list = ListOf(m_hWnd)) {
        const QSignalBlocker quiet(list);
        list->Items().Clear();
        list->Selection().reset();
        // The platform's list box shows a refilled list from its top, whatever was scrolled to.
        list->scrollToTop();
        list->verticalScrollBar()->setValue(0);
    }
}

int CListBox::AddString(const CString& item)
{
    // Not through ListOf: publishing at each call would undo the batching and notify the view once
    // per item.
    auto* list = dynamic_cast<ListBoxWidget*>(m_hWnd);
    return list ? list->Items().Append(item.view()) : LB_ERR;
}

int CListBox::GetCount() const
{
    // Counts unpublished items too, so it agrees with the index AddString has just given.
    const auto* list = dynamic_cast<const ListBoxWidget*>(m_hWnd);
    return list ? list->Items().Count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    const ListBoxWidget* list = ListOf(m_hWnd);
    if (!list)
        return LB_ERR;
    if (list->Extended()) {
        // An extended list answers its caret item, as the platform's does.
        const int current = list->currentIndex().row();
        return current >= 0 ? current : LB_ERR;
    }
    // Read from the selection and not from the current index, which stays where it was when
    // SetCurSel removes the selection.
    const std::vector<int> rows = list->Selection().Rows();
    return rows.empty() ? LB_ERR : rows.front();
}

int CListBox::SetCurSel(int index)
{
    ListBoxWidget* list = ListOf(m_hWnd);
    if (!list || list->Extended())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    // Both cases remove the selection, but only -1 counts as success: in a list of 3,
    // SetCurSel(-1) answers 0 and SetCurSel(3) answers LB_ERR.
    if (index < 0 || index >= list->Items().Count()) {
        list->Selection().SetAll(false, 0);
        return index == -1 ? 0 : LB_ERR;
    }
    // Moves the caret along with the selection. The row must be published to have a valid index,
    // which ListOf has seen to.
    list->selectionModel()->setCurrentIndex(list->Items().index(index), QItemSelectionModel::ClearAndSelect);
    return index;
}

int CListBox::GetSelCount() const
{
    const ListBoxWidget* list = ListOf(m_hWnd);
    if (!list || !list->Extended())
        return LB_ERR;
    return list->Selection().Count();
}

int CListBox::GetSelItems(int maxItems, int* indices) const
{
    const ListBoxWidget* list = ListOf(m_hWnd);
    if (!list || !list->Extended() || !indices)
        return LB_ERR;
    int found = 0;
    // With rows 2, 5 and 9 selected and maxItems 2, this writes 2 and 5 and answers 2; `indices`
    // needs room for maxItems numbers.
    for (const int row : list->Selection().Rows()) {
        if (found >= maxItems)
            break;
        indices[found++] = row;
    }
    return found;
}

int CListBox::GetSel(int index) const
{
    const ListBoxWidget* list = ListOf(m_hWnd);
    if (!list || index < 0 || index >= list->Items().Count())
        return LB_ERR;
    return list->Selection().IsSelected(index) ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select)
{
    ListBoxWidget* list = ListOf(m_hWnd);
    if (!list || !list->Extended() || index < -1 || index >= list->Items().Count())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    if (index == -1)
        list->Selection().SetAll(select != FALSE, list->Items().Count());
    else
        list->Selection().SetRow(index, select != FALSE);
    return 0;
}

std::vector<bool> CListBox::GetSelFlags() const
{
    const ListBoxWidget* list = ListOf(m_hWnd);
    if (!list || !list->Extended())
        return {};
    // An extended list without items answers an empty vector too, just as a single-selection list
    // does.
    std::vector<bool> flags(static_cast<size_t>(list->Items().Count()), false);
    for (const int row : list->Selection().Rows())
        if (static_cast<size_t>(row) < flags.size())
            flags[static_cast<size_t>(row)] = true;
    return flags;
}

int CListBox::SetSelFlags(const std::vector<bool>& selected)
{
    ListBoxWidget* list = ListOf(m_hWnd);
    if (!list || !list->Extended())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    std::vector<bool> rows = selected;
    // For 5 items, 7 flags lose their last two; with only 3 flags, SetRows deselects items 3 and
    // 4.
    rows.resize(std::min(rows.size(), static_cast<size_t>(list->Items().Count())));
    list->Selection().SetRows(rows);
    return 0;
}

int CListBox::GetText(int index, CString& text) const
{
    const auto* list = dynamic_cast<const ListBoxWidget*>(m_hWnd);
    if (!list || index < 0 || index >= list->Items().Count())
        return LB_ERR;
    text = CString(list->Items().Item(index));
    // 0 is a valid answer, for an empty item; on LB_ERR `text` is left as it was.
    return text.GetLength();
}

std::vector<std::string_view> CListBox::GetTextViews() const
{
    const auto* list = dynamic_cast<const ListBoxWidget*>(m_hWnd);
    if (!list)
        return {};
    const afx::ListBoxModel& items = list->Items();
    std::vector<std::string_view> views(static_cast<size_t>(items.Count()));
    for (size_t i = 0; i < views.size(); ++i)
        views[i] = items.Item(static_cast<int>(i));
    return views;
}

int CListBox::FindStringExact(int startAfter, const CString& text) const
{
    const auto* list = dynamic_cast<const ListBoxWidget*>(m_hWnd);
    if (!list)
        return LB_ERR;
    const afx::ListBoxModel& items = list->Items();
    return FindExact(items.Count(), startAfter, text, [&items](int i) { return items.Item(i); });
}

void CComboBox::ResetContent()
{
    if (QComboBox* combo = ComboOf(m_hWnd)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    }
}

int CComboBox::AddString(const CString& item)
{
    QComboBox* combo = ComboOf(m_hWnd);
    if (!combo)
        return CB_ERR;
    const QSignalBlocker quiet(combo);
    // Read before addItem, which may change it. A box with a selection keeps it, since the new
    // item goes in at the end.
    const int wasSelected = combo->currentIndex();
    combo->addItem(afx::ToDisplay(item), ToBytes(item));
    // Qt selects the first item added to an empty box; the platform's box stays unselected.
    if (wasSelected < 0)
        combo->setCurrentIndex(-1);
    return combo->count() - 1;
}

int CComboBox::GetCount() const
{
    const QComboBox* combo = ComboOf(m_hWnd);
    return combo ? combo->count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    const QComboBox* combo = ComboOf(m_hWnd);
    if (!combo)
        return CB_ERR;
    return combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = ComboOf(m_hWnd);
    if (!combo)
        return CB_ERR;
    const QSignalBlocker quiet(combo);
    // -1 clears the selection and still answers CB_ERR, where CListBox answers 0.
    if (index < 0 || index >= combo->count()) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(index);
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const
{
    const QComboBox* combo = ComboOf(m_hWnd);
    if (!combo || index < 0 || index >= combo->count())
        return;
    // Gives the bytes AddString stored, not the display text; for a bad index `text` is left
    // unchanged.
    text = FromBytes(combo->itemData(index));
}

int CComboBox::FindStringExact(int startAfter, const CString& text) const
{
    const QComboBox* combo = ComboOf(m_hWnd);
    if (!combo)
        return CB_ERR;
    // Declared outside the lambda because the view it returns points into `item`, which must
    // outlive the comparison.
    CString item;
    return FindExact(combo->count(), startAfter, text, [combo, &item](int i) {
        item = FromBytes(combo->itemData(i));
        return item.view();
    });
}
