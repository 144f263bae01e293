/*
 * Reads and sets a QProgressBar, doing nothing when the window is missing or of another kind.
 */
#include "afx/progress_ctrl.h"

#include <QProgressBar>
#include <algorithm>

void CProgressCtrl::SetRange32(int lower, int upper)
{
    // An upper end below the lower gives an empty range: 10, 5 becomes 10, 10.
    if (auto* bar = qobject_cast<QProgressBar*>(m_hWnd))
        bar->setRange(lower, std::max(lower, upper));
}

int CProgressCtrl::SetPos(int pos)
{
    auto* bar = qobject_cast<QProgressBar*>(m_hWnd);
    if (!bar)
        return 0;
    const int previous = bar->value();
    bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
    return previous;
}

int CProgressCtrl::GetPos() const
{
    const auto* bar = qobject_cast<const QProgressBar*>(m_hWnd);
    return bar ? bar->value() : 0;
}
