#include "afx/list_box.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include "afx/window_text.h"

namespace {

constexpr int kBytesRole = Qt::UserRole;

QListWidget* ListOf(QWidget* window)
{
    return qobject_cast<QListWidget*>(window);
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
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (EqualsNoCase(itemBytes(index).view(), text.view()))
            return index;
    }
    return LB_ERR;
}

bool IsExtended(const QListWidget* list)
{
    return list->selectionMode() == QAbstractItemView::ExtendedSelection ||
           list->selectionMode() == QAbstractItemView::MultiSelection;
}

}  // namespace

void CListBox::ResetContent()
{
    if (QListWidget* list = ListOf(m_hWnd)) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

int CListBox::AddString(const CString& item)
{
    QListWidget* list = ListOf(m_hWnd);
    if (!list)
        return LB_ERR;
    const QSignalBlocker quiet(list);
    auto* entry = new QListWidgetItem(afx::ToDisplay(item));
    entry->setData(kBytesRole, ToBytes(item));
    list->addItem(entry);
    return list->count() - 1;
}

int CListBox::GetCount() const
{
    const QListWidget* list = ListOf(m_hWnd);
    return list ? list->count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    const QListWidget* list = ListOf(m_hWnd);
    if (!list)
        return LB_ERR;
    if (IsExtended(list)) {
        // An extended list answers its caret item, as the platform's does.
        const int current = list->currentRow();
        return current >= 0 ? current : LB_ERR;
    }
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? LB_ERR : list->row(selected.front());
}

int CListBox::SetCurSel(int index)
{
    QListWidget* list = ListOf(m_hWnd);
    if (!list || IsExtended(list))
        return LB_ERR;
    const QSignalBlocker quiet(list);
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        return index == -1 ? 0 : LB_ERR;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return index;
}

int CListBox::GetSelCount() const
{
    const QListWidget* list = ListOf(m_hWnd);
    if (!list || !IsExtended(list))
        return LB_ERR;
    return static_cast<int>(list->selectedItems().size());
}

int CListBox::GetSelItems(int maxItems, int* indices) const
{
    const QListWidget* list = ListOf(m_hWnd);
    if (!list || !IsExtended(list) || !indices)
        return LB_ERR;
    int found = 0;
    for (int row = 0; row < list->count() && found < maxItems; ++row)
        if (list->item(row)->isSelected())
            indices[found++] = row;
    return found;
}

int CListBox::GetSel(int index) const
{
    const QListWidget* list = ListOf(m_hWnd);
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    return list->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select)
{
    QListWidget* list = ListOf(m_hWnd);
    if (!list || !IsExtended(list) || index < -1 || index >= list->count())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    if (index == -1) {
        if (select)
            list->selectAll();
        else
            list->clearSelection();
    } else {
        list->item(index)->setSelected(select != FALSE);
    }
    list->viewport()->update();
    return 0;
}

int CListBox::GetText(int index, CString& text) const
{
    const QListWidget* list = ListOf(m_hWnd);
    if (!list || index < 0 || index >= list->count())
        return LB_ERR;
    text = FromBytes(list->item(index)->data(kBytesRole));
    return text.GetLength();
}

int CListBox::FindStringExact(int startAfter, const CString& text) const
{
    const QListWidget* list = ListOf(m_hWnd);
    if (!list)
        return LB_ERR;
    return FindExact(list->count(), startAfter, text,
                     [list](int i) { return FromBytes(list->item(i)->data(kBytesRole)); });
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
    text = FromBytes(combo->itemData(index));
}

int CComboBox::FindStringExact(int startAfter, const CString& text) const
{
    const QComboBox* combo = ComboOf(m_hWnd);
    if (!combo)
        return CB_ERR;
    return FindExact(combo->count(), startAfter, text, [combo](int i) { return FromBytes(combo->itemData(i)); });
}
