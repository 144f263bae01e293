// CWnd: a window of the framework, a handle over one Qt widget (a dialog or one of its controls).
#pragma once

#include "afx/gdi.h"
#include "afx/message_map.h"
#include "platform/cstring.h"

class QWidget;

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    QWidget* GetSafeHwnd() const { return m_hWnd; }
    // Binds this object to an existing window; the window stays owned by its dialog.
    void Attach(QWidget* window) { m_hWnd = window; }
    QWidget* Detach();

    int GetDlgCtrlID() const;
    // The control `id` of this window, or nullptr when it has none.
    virtual CWnd* GetDlgItem(int id) const;

    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    void SetDlgItemText(int id, const CString& text);
    CString GetDlgItemText(int id) const;

    // A modal message box owned by this window; answers the button pressed (IDOK, IDYES...).
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;
    void GetWindowRect(CRect* rect) const;

    // Delivers `message` through the message map now; unhandled ones get default processing.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    // A control's notification or a command: the map first, else OnCmdMsg's route.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // What happens to a message no map entry takes.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled now.
    LRESULT Default();

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    virtual void OnClose();

    QWidget* m_hWnd = nullptr;

private:
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage m_current{0, 0, 0};
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
};
