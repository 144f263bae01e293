#include "afx/list_box_model.h"

#include "afx/window_text.h"

namespace afx {

void ListBoxModel::Clear()
{
    beginResetModel();
    m_items.clear();
    m_items.shrink_to_fit();
    m_published = 0;
    endResetModel();
}

int ListBoxModel::Append(CString item)
{
    m_items.push_back(std::move(item));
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
    return ToDisplay(Item(index.row()));
}

}  // namespace afx
