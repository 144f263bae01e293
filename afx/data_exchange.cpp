/*
 * Helpers that a dialog's DoDataExchange calls: each looks its control up by id and copies one way
 * or the other as m_bSaveAndValidate says, or binds a member to it.
 */
#include "afx/data_exchange.h"

#include "afx/controls.h"
#include "afx/dialog.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    pDX->m_pDlgWnd->AttachControl(id, control);
}

void DDX_Text(CDataExchange* pDX, int id, CString& value)
{
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!item)
        return;
    if (pDX->m_bSaveAndValidate)
        value = item->GetWindowText();
    else
        item->SetWindowText(value);
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    // A missing control, or one of another kind, leaves `value` as it was.
    auto* box = item ? dynamic_cast<afx::ThreeStateCheckBox*>(item->GetSafeHwnd()) : nullptr;
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        value = box->State();
    else
        box->SetState(value);
}
