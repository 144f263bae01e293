// CAboutDlg: the About box, opened from the main dialog.
#pragma once

#include "afx/afxwin.h"

namespace ui {

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace ui
