/*
 * Pushes cursors on Qt's override stack and pops them again, so the objects must be destroyed in
 * reverse order of creation.
 */
#include "afx/wait_cursor.h"

#include <QApplication>
#include <QCursor>

namespace afx {

ModalCursor::ModalCursor()
{
    const QCursor* shown = QApplication::overrideCursor();
    // Remembered so that the destructor pops only what was pushed here.
    m_arrow = shown && shown->shape() == Qt::WaitCursor;
    if (m_arrow)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
}

ModalCursor::~ModalCursor()
{
    if (m_arrow)
        QApplication::restoreOverrideCursor();
}

}  // namespace afx

CWaitCursor::CWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor()
{
    QApplication::restoreOverrideCursor();
}
