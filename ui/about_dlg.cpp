/*
 * A plain dialog over its template, exchanging no fields of its own.
 */
#include "ui/about_dlg.h"

#include "res/resource.h"

namespace ui {

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent)
{}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
}

}  // namespace ui
