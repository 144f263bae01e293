// Message maps as tables: each entry names a message (with a notification code and a control
// number for commands) and the member that handles it. Lookup runs from the most derived
// class's table to its bases', each table in its own order; the first match handles it.
#pragma once

#include <span>
#include <variant>

#include "afx/gdi.h"
#include "afx/messages.h"

class CCmdTarget;
class CWnd;

using AFX_PMSG = void (CCmdTarget::*)();                           // commands, paint
using AFX_PMSG_HICON = HICON (CCmdTarget::*)();                    // query drag icon
using AFX_PMSG_SYSCMD = void (CCmdTarget::*)(UINT, LPARAM);        // window-menu command
using AFX_PMSG_CONTEXTMENU = void (CCmdTarget::*)(CWnd*, CPoint);  // context menu
using MessageHandler = std::variant<AFX_PMSG, AFX_PMSG_HICON, AFX_PMSG_SYSCMD, AFX_PMSG_CONTEXTMENU>;

struct MessageMapEntry {
    UINT message = 0;
    UINT code = 0;  // WM_COMMAND only
    int id = 0;     // WM_COMMAND only
    MessageHandler handler;
};

struct MessageMap {
    const MessageMap* base = nullptr;
    std::span<const MessageMapEntry> entries;
};

// Entry makers, so a table reads like the message map it is.
template <class T>
MessageMapEntry NotifyEntry(UINT code, int id, void (T::*handler)())
{
    return {WM_COMMAND, code, id, static_cast<AFX_PMSG>(handler)};
}
template <class T>
MessageMapEntry CommandEntry(int id, void (T::*handler)())
{
    return NotifyEntry(BN_CLICKED, id, handler);  // a command carries code 0, as a click does
}
template <class T>
MessageMapEntry ButtonClickedEntry(int id, void (T::*handler)())
{
    return NotifyEntry(BN_CLICKED, id, handler);
}
template <class T>
MessageMapEntry ListSelChangeEntry(int id, void (T::*handler)())
{
    return NotifyEntry(LBN_SELCHANGE, id, handler);
}
template <class T>
MessageMapEntry ComboSelChangeEntry(int id, void (T::*handler)())
{
    return NotifyEntry(CBN_SELCHANGE, id, handler);
}
template <class T>
MessageMapEntry PaintEntry(void (T::*handler)())
{
    return {WM_PAINT, 0, 0, static_cast<AFX_PMSG>(handler)};
}
template <class T>
MessageMapEntry QueryDragIconEntry(HICON (T::*handler)())
{
    return {WM_QUERYDRAGICON, 0, 0, static_cast<AFX_PMSG_HICON>(handler)};
}
// WM_CONTEXTMENU: the window the user asked in (wParam) and where on the screen (lParam).
template <class T>
MessageMapEntry ContextMenuEntry(void (T::*handler)(CWnd*, CPoint))
{
    return {WM_CONTEXTMENU, 0, 0, static_cast<AFX_PMSG_CONTEXTMENU>(handler)};
}
template <class T>
MessageMapEntry SysCommandEntry(void (T::*handler)(UINT, LPARAM))
{
    return {WM_SYSCOMMAND, 0, 0, static_cast<AFX_PMSG_SYSCMD>(handler)};
}

// The root of every class that handles messages.
class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler of the first matching entry; false when no table has one.
    bool DispatchMessage(UINT message, UINT code, int id, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // The command as the framework routes it: this object's map first, then the rest of the
    // route (for a dialog, the application). True when someone handled it.
    virtual bool OnCmdMsg(UINT code, int id);

protected:
    virtual const MessageMap* GetMessageMap() const;
};
