// Data exchange between a dialog's members and its controls (DoDataExchange's helpers).
#pragma once

#include "afx/wnd.h"

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls -> members
    CDialog* m_pDlgWnd;
};

// Binds `control` to control `id` (once; later exchanges leave it bound).
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
// The control's text <-> `value`, bytes unchanged.
void DDX_Text(CDataExchange* pDX, int id, CString& value);
// A check box's state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE) <-> `value`.
void DDX_Check(CDataExchange* pDX, int id, int& value);
