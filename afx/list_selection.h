// The selection of a list box, one flag per item instead of Qt's list of ranges: a selection of
// half a million scattered items is set, counted, shown and changed in time linear in the list,
// where ranges cost a search through all of them for every item asked about. The view's own
// selection commands (click, shift-click, ctrl-click, drag, keys) come here as Qt sends them.
#pragma once

#include <QItemSelectionModel>
#include <cstdint>
#include <utility>
#include <vector>

namespace afx {

class ListSelection : public QItemSelectionModel {
public:
    explicit ListSelection(QAbstractItemModel* model, QObject* parent);

    bool IsSelected(int row) const;
    int Count() const;
    // The selected rows, ascending.
    std::vector<int> Rows() const;

    // From code: each selects or deselects, then tells the view (selectionChanged, empty
    // ranges) only when a flag changed. Rows past the list count as unselected.
    void SetRow(int row, bool selected);
    void SetAll(bool selected, int rowCount);
    // Exactly the rows whose flag is set.
    void SetRows(const std::vector<bool>& selected);

    // Qt's commands: Clear, Select, Deselect and Toggle over the rows of `selection`; with
    // Current they replace what the previous command with Current selected, as a drag does.
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

private:
    using Range = std::pair<int, int>;  // first and last row
    bool Committed(int row) const;
    void Commit(int row, bool selected);
    bool InCurrent(int row) const;
    // The rows the pending command touches go into the flags, so that the next command starts
    // from what is shown.
    void Finalize();
    void ClearAll();
    void Changed();

    std::vector<std::uint8_t> m_flags;  // the committed selection; rows past its end unselected
    int m_count = 0;                    // set flags
    // Every set flag lies in [m_low, m_high] (empty when m_low > m_high), so that a selection of
    // one row in a list of a million is cleared and listed without going over the million.
    int m_low = 0;
    int m_high = -1;
    std::vector<Range> m_current;  // rows of the pending command (with Current)
    QItemSelectionModel::SelectionFlags m_currentCommand;
};

}  // namespace afx
