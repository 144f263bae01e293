/*
 * Runs a dialog from template to result. BuildWindow creates the window and calls OnInitDialog;
 * DoModal then shows it and blocks in a nested loop, or in the modal hook when one is set, while
 * Create shows it and returns. EndDialog records the result and stops the loop, and DestroyWindow
 * releases the window and all that was bound to its controls. UpdateData carries values through
 * DoDataExchange and works only while the window exists.
 */
#include "afx/dialog.h"

#include <QEventLoop>
#include <QWidget>
#include <array>

#include "afx/data_exchange.h"
#include "afx/dialog_window.h"
#include "afx/modal_hook.h"
#include "afx/wait_cursor.h"
#include "afx/win_app.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent)
{}

CDialog::~CDialog()
{
    DestroyWindow();
}

const MessageMap* CDialog::GetMessageMap() const
{
    // The entries hold pointers to virtual members, so a derived class's OnOK or OnCancel runs
    // without an entry of its own.
    static const std::array entries{
        ButtonClickedEntry(IDOK, &CDialog::OnOK),
        ButtonClickedEntry(IDCANCEL, &CDialog::OnCancel),
    };
    static const MessageMap map{CCmdTarget::GetMessageMap(), entries};
    return &map;
}

bool CDialog::OnCmdMsg(UINT code, int id)
{
    if (CWnd::OnCmdMsg(code, id))
        return true;
    // Commands the dialog does not take go on to the application, as the framework routes them.
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(code, id);
}

bool CDialog::BuildWindow()
{
    const afx::DialogTemplate* dialogTemplate = afx::FindDialogTemplate(m_templateId);
    if (!dialogTemplate || m_window)
        return false;
    QWidget* owner = m_pParentWnd && m_pParentWnd->GetSafeHwnd() ? m_pParentWnd->GetSafeHwnd()->window() : nullptr;
    m_window = std::make_unique<afx::DialogWindow>(*this, *dialogTemplate, owner);
    m_hWnd = m_window.get();
    // Reset before OnInitDialog, which may itself call EndDialog; DoModal then skips showing the
    // window and returns that result.
    m_ended = false;
    m_result = IDCANCEL;
    if (OnInitDialog())
        if (QWidget* first = m_window->FirstTabStop())
            first->setFocus(Qt::TabFocusReason);
    return true;
}

BOOL CDialog::Create()
{
    if (!BuildWindow())
        return FALSE;
    // Modeless: it may close (and be gone) from OnInitDialog already.
    if (m_ended || !m_window)
        return TRUE;
    afx::TakeInWindowChanges();
    m_window->setWindowModality(Qt::NonModal);
    m_window->Centre();
    m_window->show();
    m_window->Centre();
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (!BuildWindow())
        return -1;
    QWidget* owner = m_pParentWnd && m_pParentWnd->GetSafeHwnd() ? m_pParentWnd->GetSafeHwnd()->window() : nullptr;
    const afx::ModalCursor arrow;

    if (!m_ended) {
        // Over the owner where it stands now, which may have moved while the program was busy.
        afx::TakeInWindowChanges();
        m_window->Centre();
        m_window->show();
        m_window->Centre();
        m_window->activateWindow();
        m_running = true;
        if (const afx::ModalHook* hook = afx::CurrentModalHook()) {
            afx::ModalRequest request;
            request.kind = afx::ModalRequest::Kind::Dialog;
            request.owner = m_pParentWnd;
            request.dialog = this;
            const afx::ModalAnswer answer = (*hook)(request);
            // A hook may have ended the dialog itself; that result stands over its answer.
            if (!m_ended)
                EndDialog(answer.result);
        } else {
            QEventLoop loop;
            m_loop = &loop;
            // A quit sent before exec would be lost and the loop would never return, so an end
            // during showing is checked here.
            if (!m_ended)
                loop.exec(QEventLoop::DialogExec);
            m_loop = nullptr;
        }
        m_running = false;
    }
    DestroyWindow();
    afx::ReactivateOwner(owner);
    return m_result;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    // Hidden, not destroyed: the handler calling this may still use the controls, and DoModal
    // destroys the window once its loop has returned.
    if (m_window)
        m_window->hide();
    if (m_loop)
        m_loop->quit();
}

void CDialog::DestroyWindow()
{
    // A modeless window is still shown: it goes from the screen before it is taken apart.
    if (m_window)
        m_window->hide();
    // Bound members belong to the caller and outlive the window, so they let go of their widgets
    // before m_window deletes them.
    for (CWnd* control : m_attached)
        control->Detach();
    m_attached.clear();
    m_items.clear();
    m_hWnd = nullptr;
    m_window.reset();
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    if (!m_window)
        return FALSE;
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

CWnd* CDialog::GetDlgItem(int id) const
{
    if (!m_window)
        return nullptr;
    QWidget* widget = m_window->Control(id);
    if (!widget)
        return nullptr;
    // One wrapper per id, made on first request and reused; the pointer handed out is good until
    // DestroyWindow clears m_items.
    auto& item = m_items[id];
    if (!item)
        item = std::make_unique<CWnd>();
    item->Attach(widget);
    return item.get();
}

void CDialog::AttachControl(int id, CWnd& control)
{
    if (!m_window || control.GetSafeHwnd())
        return;
    if (QWidget* widget = m_window->Control(id)) {
        control.Attach(widget);
        m_attached.push_back(&control);
    }
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*)
{}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    // Closing counts as a click on Cancel, so it takes the same route through the message map.
    Notify(IDCANCEL, BN_CLICKED);
}
