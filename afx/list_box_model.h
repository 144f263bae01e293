// The items of a list box as one vector of byte strings, shown to Qt's list view as a model:
// no item object per string, display text made only for the rows painted. Items appended are
// made known to the view in one batch, so that filling a list of a million costs a vector push
// each and one notification.
#pragma once

#include <QAbstractListModel>
#include <vector>

#include "platform/cstring.h"

namespace afx {

class ListBoxModel : public QAbstractListModel {
public:
    explicit ListBoxModel(QObject* parent) : QAbstractListModel(parent) {}

    // Every item, published or not.
    int Count() const { return static_cast<int>(m_items.size()); }
    // Item `row` (0 <= row < Count()) as it was added.
    const CString& Item(int row) const { return m_items[static_cast<size_t>(row)]; }

    // Removes every item at once (the view is reset).
    void Clear();
    // Adds `item` at the end and answers its row. The view learns of it at the next Publish,
    // which is queued to the event loop when none is pending.
    int Append(CString item);
    // Tells the view of the items appended since the last Publish.
    void Publish();

    // Only the published rows, so that the view never sees a row it was not told of.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<CString> m_items;
    int m_published = 0;
    bool m_publishQueued = false;
};

}  // namespace afx
