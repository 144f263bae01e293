/*
 * Filters the application's events while it stands and drops input meant for one top-level window.
 * The constructor installs the filter; Release first drains the waiting events through it and then
 * takes it off.
 */
#include "afx/input_block.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace afx {

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Any widget inside the window will do, since its top-level window is taken; null blocks nothing.
InputBlock::InputBlock(QWidget* window) : m_window(window ? window->window() : nullptr)
{
    qApp->installEventFilter(this);
}

InputBlock::~InputBlock()
{
    Release();
}

void InputBlock::Release()
{
    if (m_released)
        return;
    // Input the window system holds for the window arrives now, and is dropped here.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    // Set only after the draining, since eventFilter lets everything through once it is true.
    m_released = true;
    qApp->removeEventFilter(this);
}

bool InputBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (m_released || !m_window || !IsInput(event->type()))
        return false;
    // Input can arrive at the native QWindow as well as at a widget inside it, so both kinds of
    // receiver are matched. A window without a native handle yet matches no QWindow.
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return widget->window() == m_window;
    if (auto* window = qobject_cast<QWindow*>(watched))
        return window == m_window->windowHandle();
    return false;
}

}  // namespace afx
