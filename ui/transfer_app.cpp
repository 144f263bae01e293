/*
 * Names the program, routes its help command and runs one modal dialog as the whole session, so
 * closing that dialog ends the program.
 */
#include "ui/transfer_app.h"

#include <array>

#include "res/resource.h"
#include "res/ui_resources.h"
#include "ui/transfer_dlg.h"

namespace ui {

CTransferApp::CTransferApp()
{
    m_strExeName = "vellomar";
    m_strAppName = std::string(res::Version().productName);
    m_strAppVersion = std::string(res::Version().fileVersion);
    m_nAppIconId = IDR_MAINFRAME;
}

const MessageMap* CTransferApp::GetMessageMap() const
{
    static const std::array entries{
        CommandEntry(static_cast<int>(ID_HELP), &CTransferApp::OnHelp),
    };
    static const MessageMap map{CWinApp::GetMessageMap(), entries};
    return &map;
}

BOOL CTransferApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    CTransferDlg dlg;
    // The pointer refers to a local, so it is set just while the dialog runs and cleared before
    // dlg is destroyed.
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // FALSE: the program ends here instead of entering a message loop of its own.
    return FALSE;
}

}  // namespace ui
