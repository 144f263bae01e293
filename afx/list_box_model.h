// The items of a list box as one run of bytes and where each item ends, shown to Qt's list view
// as a model: no item object or string per item, display text made only for the rows painted.
// Items appended are made known to the view in one batch, so that filling a list of a million
// costs an append each and one notification.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

namespace afx {

class ListBoxModel : public QAbstractListModel {
public:
    explicit ListBoxModel(QObject* parent) : QAbstractListModel(parent) {}

    // Every item, published or not.
    int Count() const { return static_cast<int>(m_ends.size()); }
    // Item `row` (0 <= row < Count()) as it was added; valid until the next Append or Clear.
    std::string_view Item(int row) const
    {
        const size_t begin = row == 0 ? 0 : m_ends[static_cast<size_t>(row) - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[static_cast<size_t>(row)] - begin);
    }

    // Removes every item at once (the view is reset).
    void Clear();
    // Adds `item` at the end and answers its row. The view learns of it at the next Publish,
    // which is queued to the event loop when none is pending.
    int Append(std::string_view item);
    // Tells the view of the items appended since the last Publish.
    void Publish();

    // Only the published rows, so that the view never sees a row it was not told of.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::string m_bytes;
    std::vector<size_t> m_ends;
    int m_published = 0;
    bool m_publishQueued = false;
};

}  // namespace afx
