// CDialog: a modal dialog built from a dialog template, with data exchange and a nested loop.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "afx/wnd.h"

class CDataExchange;
class QEventLoop;
namespace afx {
class DialogWindow;
}

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Builds the window from the template, centres it over its owner (on the screen when it has
    // none), runs OnInitDialog and then a modal loop nested in the caller's; answers the result
    // EndDialog was given, or -1 when the template is missing.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    // Modeless: builds the window from the template, runs OnInitDialog, centres it over its owner
    // (the parent given at construction) and shows it, and returns; whatever loop runs the
    // program's events drives it. FALSE when the template is missing or the window is there.
    BOOL Create();
    // Closes the window, modal or modeless; nothing when there is none.
    void DestroyWindow();

    // TRUE moves the controls' contents into the members, FALSE the members into the controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    CWnd* GetDlgItem(int id) const override;
    CWnd* GetParent() const { return m_pParentWnd; }
    UINT TemplateId() const { return m_templateId; }
    bool IsModalRunning() const { return m_running; }
    afx::DialogWindow* Window() const { return m_window.get(); }

    // Called by DDX_Control: `control` now speaks for control `id` until the dialog closes.
    void AttachControl(int id, CWnd& control);

protected:
    // The framework's initialisation: the first exchange to the controls. TRUE puts the focus
    // on the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    void OnClose() override;
    const MessageMap* GetMessageMap() const override;
    bool OnCmdMsg(UINT code, int id) override;

private:
    friend class afx::DialogWindow;
    // Builds the window; false when the template is missing or the window is there.
    bool BuildWindow();
    void Notify(int id, UINT code) { SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), code), 0); }

    UINT m_templateId;
    CWnd* m_pParentWnd;
    std::unique_ptr<afx::DialogWindow> m_window;
    std::vector<CWnd*> m_attached;
    mutable std::map<int, std::unique_ptr<CWnd>> m_items;
    QEventLoop* m_loop = nullptr;
    bool m_running = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
};
