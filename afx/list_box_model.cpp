/*
 * Stores appended items at once but lets the view see only the first m_published of them, which
 * Publish raises to the full count.
 */
#include "afx/list_box_model.h"

#include "afx/window_text.h"

namespace afx {

void ListBoxModel::Clear()
{
    beginResetModel();
    m_bytes = std::string();
    m_ends = std::vector<size_t>();
    m_published = 0;
    endResetModel();
}

int ListBoxModel::Append(std::string_view item)
{
    // After "ab", "" and "cde" the bytes are "abcde" and the ends 2, 2, 5; item 1 is the empty
    // stretch from 2 to 2.
    m_bytes += item;
    m_ends.push_back(m_bytes.size());
    if (!m_publishQueued) {
        m_publishQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { Publish(); }, Qt::QueuedConnection);
    }
    return Count() - 1;
}

void ListBoxModel::Publish()
{
    m_publishQueued = false;
    // Already published, for instance by a direct call before the queued one came; an empty range
    // must not be announced.
    if (m_published == Count())
        return;
    beginInsertRows(QModelIndex(), m_published, Count() - 1);
    m_published = Count();
    endInsertRows();
}

int ListBoxModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_published;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_published || role != Qt::DisplayRole)
        return {};
    return ToDisplay(CString(Item(index.row())));
}

}  // namespace afx
