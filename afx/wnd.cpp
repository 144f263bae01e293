/*
 * Turns calls in the style of the Windows API into operations on one Qt widget, and most of them
 * do nothing or answer zero or empty while no widget is attached. A message enters through
 * SendMessage, which offers it to the command route or the message map and passes what is left to
 * DefWindowProc. Handlers can come back to that default through Default(), which relies on the
 * message SendMessage recorded in m_current.
 */
#include "afx/wnd.h"

#include <QPainter>
#include <QWidget>

#include "afx/dialog_window.h"
#include "afx/message_box.h"
#include "afx/window_text.h"

CWnd::~CWnd() = default;

QWidget* CWnd::Detach()
{
    QWidget* window = m_hWnd;
    m_hWnd = nullptr;
    return window;
}

int CWnd::GetDlgCtrlID() const
{
    return m_hWnd ? m_hWnd->property("afx_id").toInt() : 0;
}

CWnd* CWnd::GetDlgItem(int) const
{
    // The base window knows no controls, so SetDlgItemText does nothing and GetDlgItemText gives
    // an empty text unless a subclass overrides this.
    return nullptr;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    if (!m_hWnd)
        return FALSE;
    // Read before the change, since the answer is the earlier state. Qt also reports a control as
    // disabled while its parent is, so such a control answers TRUE.
    const BOOL wasDisabled = m_hWnd->isEnabled() ? FALSE : TRUE;
    m_hWnd->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_hWnd && m_hWnd->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_hWnd && m_hWnd->isVisible() ? TRUE : FALSE;
}

void CWnd::SetWindowText(const CString& text)
{
    afx::SetWindowBytes(m_hWnd, text);
}

CString CWnd::GetWindowText() const
{
    return afx::WindowBytes(m_hWnd);
}

void CWnd::SetDlgItemText(int id, const CString& text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

CString CWnd::GetDlgItemText(int id) const
{
    const CWnd* item = GetDlgItem(id);
    return item ? item->GetWindowText() : CString();
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    return afx::ShowMessageBox(this, CString(text), CString(caption ? caption : "Error"), type);
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    HICON& slot = bigIcon ? m_bigIcon : m_smallIcon;
    HICON previous = slot;
    slot = icon;
    if (auto* window = dynamic_cast<afx::DialogWindow*>(m_hWnd))
        window->SetIcons(m_bigIcon, m_smallIcon);
    else if (m_hWnd)
        m_hWnd->setWindowIcon(IconToQIcon(m_bigIcon, m_smallIcon));
    return previous;
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    return bigIcon ? m_bigIcon : m_smallIcon;
}

BOOL CWnd::IsIconic() const
{
    return m_hWnd && m_hWnd->isMinimized() ? TRUE : FALSE;
}

void CWnd::GetClientRect(CRect* rect) const
{
    if (!rect)
        return;
    *rect = {};
    if (m_hWnd)
        *rect = {0, 0, m_hWnd->width(), m_hWnd->height()};
}

void CWnd::GetWindowRect(CRect* rect) const
{
    if (!rect)
        return;
    *rect = {};
    if (m_hWnd) {
        // A child's position is relative to its parent, so it is mapped to the screen. The right
        // edge is left plus width because QRect::right() is one less: left 10 and width 100 give
        // 110, not 109.
        const QRect frame =
            m_hWnd->isWindow() ? m_hWnd->frameGeometry() : QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size());
        *rect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages nest: the default for SC_CLOSE sends WM_CLOSE while WM_SYSCOMMAND is still being
    // handled. Without putting the outer message back, a later Default() in the outer handler
    // would process the wrong one.
    const CurrentMessage saved = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = 0;
    bool handled = false;
    if (message == WM_COMMAND)
        handled = OnCommand(wParam, lParam) != FALSE;
    else
        handled = DispatchMessage(message, 0, 0, wParam, lParam, &result);
    if (!handled)
        result = DefWindowProc(message, wParam, lParam);
    m_current = saved;
    return result;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // The high word is the notification code and the low word the control's id: 0x00010005 gives
    // code 1 for control 5.
    return OnCmdMsg(HIWORD(wParam), static_cast<int>(LOWORD(wParam))) ? TRUE : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved by Windows, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0u) == SC_CLOSE)
            return SendMessage(WM_CLOSE);
        if ((wParam & 0xFFF0u) == SC_MINIMIZE && m_hWnd)
            m_hWnd->showMinimized();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_ICONERASEBKGND:
        // Fills the window with its background, under the icon about to be drawn.
        if (auto* dc = reinterpret_cast<CDC*>(wParam); dc && m_hWnd)
            dc->Painter().fillRect(m_hWnd->rect(), m_hWnd->palette().window());
        return 1;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(m_bigIcon);
    default:
        return 0;
    }
}

LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnClose()
{}
