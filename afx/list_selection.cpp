/*
 * Keeps the selection of a list as one flag per row. The flags hold what is committed; the latest
 * command given to select stays pending in m_current and m_currentCommand, and IsSelected, Count
 * and Rows answer as if it were applied. Finalize writes it into the flags, which SetRow, SetAll
 * and SetRows do before they change anything. m_count is the number of set flags, and every set
 * flag lies from m_low to m_high. Selections made here are not passed to the base class, so this
 * class must be asked which rows are selected.
 */
#include "afx/list_selection.h"

#include <algorithm>
#include <limits>

namespace afx {

namespace {

using Flags = QItemSelectionModel::SelectionFlags;

using Ranges = std::vector<std::pair<int, int>>;

// `ranges` sorted, overlapping and touching ones joined.
Ranges Joined(Ranges ranges)
{
    std::sort(ranges.begin(), ranges.end());
    Ranges joined;
    // Touching ranges such as 0-2 and 3-5 become 0-5. No row may be in two ranges, or Count would
    // count it twice and Finalize would toggle it back.
    for (const auto& range : ranges) {
        if (!joined.empty() && range.first <= joined.back().second + 1)
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    return joined;
}

Ranges RowsOf(const QItemSelection& selection)
{
    Ranges ranges;
    for (const QItemSelectionRange& range : selection)
        if (range.isValid() && range.left() <= 0 && range.right() >= 0)
            ranges.emplace_back(std::max(range.top(), 0), range.bottom());
    return Joined(std::move(ranges));
}

bool Applied(bool committed, bool inCurrent, Flags command)
{
    if (!inCurrent)
        return committed;
    if (command & QItemSelectionModel::Deselect)
        return false;
    if (command & QItemSelectionModel::Toggle)
        return !committed;
    if (command & QItemSelectionModel::Select)
        return true;
    return committed;
}

}  // namespace

ListSelection::ListSelection(QAbstractItemModel* model, QObject* parent) : QItemSelectionModel(model, parent)
{}

bool ListSelection::Committed(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < m_flags.size() && m_flags[static_cast<size_t>(row)] != 0;
}

void ListSelection::Commit(int row, bool selected)
{
    // Rows past the end of the flags read as unselected, so only selecting makes the vector grow.
    if (row < 0 || Committed(row) == selected)
        return;
    if (static_cast<size_t>(row) >= m_flags.size())
        m_flags.resize(static_cast<size_t>(row) + 1, 0);
    m_flags[static_cast<size_t>(row)] = selected ? 1 : 0;
    m_count += selected ? 1 : -1;
    // Deselecting does not narrow the bounds, so they may be wider than needed but never miss a
    // set flag. From the empty pair 0 and -1, selecting row 5 gives 5 and 5.
    if (selected) {
        m_low = m_low > m_high ? row : std::min(m_low, row);
        m_high = std::max(m_high, row);
    }
}

bool ListSelection::InCurrent(int row) const
{
    return std::any_of(m_current.begin(), m_current.end(),
                       [row](const Range& r) { return r.first <= row && row <= r.second; });
}

bool ListSelection::IsSelected(int row) const
{
    return Applied(Committed(row), InCurrent(row), m_currentCommand);
}

int ListSelection::Count() const
{
    // Corrects the committed count by what the pending command changes: with rows 1 and 2
    // committed and a pending toggle of 2 to 4, 2 - 1 + 1 + 1 gives 3.
    int count = m_count;
    for (const auto& [first, last] : m_current)
        for (int row = first; row <= last; ++row)
            count +=
                static_cast<int>(Applied(Committed(row), true, m_currentCommand)) - static_cast<int>(Committed(row));
    return count;
}

std::vector<int> ListSelection::Rows() const
{
    // The span covers both the flags and the pending ranges, and walking it gives the rows in
    // ascending order. With neither, first exceeds last and the loop does not run.
    int first = m_count > 0 ? m_low : std::numeric_limits<int>::max();
    int last = m_count > 0 ? m_high : -1;
    for (const auto& range : m_current) {
        first = std::min(first, range.first);
        last = std::max(last, range.second);
    }
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(Count()));
    for (int row = first; row <= last; ++row)
        if (IsSelected(row))
            rows.push_back(row);
    return rows;
}

void ListSelection::Finalize()
{
    // Changes no answer of IsSelected, only where it is kept, so no signal is due.
    for (const auto& [first, last] : m_current)
        for (int row = first; row <= last; ++row)
            Commit(row, Applied(Committed(row), true, m_currentCommand));
    m_current.clear();
}

void ListSelection::ClearAll()
{
    // Flags outside the bounds are already 0. Nothing is emitted here; callers that need a signal
    // send it themselves.
    if (m_low <= m_high)
        std::fill(m_flags.begin() + m_low, m_flags.begin() + m_high + 1, 0);
    m_count = 0;
    m_low = 0;
    m_high = -1;
    m_current.clear();
}

void ListSelection::Changed()
{
    // The ranges stay empty: the view repaints what it shows, and asks here about each row.
    emit selectionChanged(QItemSelection(), QItemSelection());
}

void ListSelection::SetRow(int row, bool selected)
{
    Finalize();
    const bool was = Committed(row);
    Commit(row, selected);
    if (was != Committed(row))
        Changed();
}

void ListSelection::SetAll(bool selected, int rowCount)
{
    Finalize();
    const int before = m_count;
    ClearAll();
    if (selected && rowCount > 0) {
        m_flags.assign(static_cast<size_t>(rowCount), 1);
        m_count = rowCount;
        m_low = 0;
        m_high = rowCount - 1;
    }
    if (m_count != before)
        Changed();
}

void ListSelection::SetRows(const std::vector<bool>& selected)
{
    Finalize();
    bool changed = false;
    // At least as long as the old flags, so that rows beyond the end of `selected` are deselected.
    std::vector<std::uint8_t> flags(std::max(selected.size(), m_flags.size()), 0);
    int count = 0;
    for (size_t row = 0; row < selected.size(); ++row) {
        flags[row] = selected[row] ? 1 : 0;
        count += flags[row];
    }
    for (size_t row = 0; row < flags.size() && !changed; ++row)
        changed = flags[row] != (row < m_flags.size() ? m_flags[row] : 0);
    m_flags = std::move(flags);
    m_count = count;
    m_low = 0;
    m_high = static_cast<int>(m_flags.size()) - 1;
    if (changed)
        Changed();
}

void ListSelection::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

void ListSelection::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == QItemSelectionModel::NoUpdate)
        return;
    const std::vector<Range> ranges = RowsOf(selection);
    // What may change: the rows of the pending command and of this one, and, on Clear, every
    // selected row (the count outside those rows tells).
    Ranges both = m_current;
    both.insert(both.end(), ranges.begin(), ranges.end());
    const std::vector<Range> area = Joined(std::move(both));
    const auto snapshot = [&] {
        std::vector<bool> shown;
        for (const auto& [first, last] : area)
            for (int row = first; row <= last; ++row)
                shown.push_back(IsSelected(row));
        return shown;
    };
    const std::vector<bool> before = snapshot();
    // Catches what Clear drops outside the compared rows: with 1 and 9 selected, nothing pending,
    // and ClearAndSelect on 9, row 9 stays true but the outside count falls from 1 to 0.
    const auto outside = [&](const std::vector<bool>& shown) {
        return Count() - static_cast<int>(std::count(shown.begin(), shown.end(), true));
    };
    const int outsideBefore = outside(before);

    if (command & QItemSelectionModel::Clear)
        ClearAll();
    // Without Current the earlier pending command is settled first. With it, the new ranges
    // replace the old ones: a drag over 2 to 6 drawn back to 2 to 4 returns 5 and 6 to their
    // committed state.
    if (!(command & QItemSelectionModel::Current))
        Finalize();
    if (command & (QItemSelectionModel::Toggle | QItemSelectionModel::Select | QItemSelectionModel::Deselect)) {
        m_currentCommand = command;
        m_current = ranges;
    }

    const std::vector<bool> after = snapshot();
    if (after != before || outside(after) != outsideBefore)
        Changed();
}

void ListSelection::clear()
{
    // Taken first, since ClearAll empties the count without a signal; the base call also clears
    // the current index.
    const bool any = Count() > 0;
    ClearAll();
    QItemSelectionModel::clear();
    if (any)
        Changed();
}

void ListSelection::reset()
{
    ClearAll();
    QItemSelectionModel::reset();
}

}  // namespace afx
