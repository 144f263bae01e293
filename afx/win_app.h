// CWinApp: the application object. The program runs InitInstance and ends when it returns
// FALSE, without a message loop of its own.
#pragma once

#include <string>

#include "afx/wnd.h"

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    HICON LoadIcon(UINT id) const { return LoadIconResource(id); }
    // The framework's three-dimensional control look: Qt draws controls in three dimensions
    // itself, so this has no effect here, as on every platform version from 4.0 on.
    BOOL Enable3dControlsStatic() { return TRUE; }

    CWnd* m_pMainWnd = nullptr;

    // Set by the application's constructor, read when the toolkit starts: the program's name
    // (also the name of its desktop entry), its display name and version, and its icon.
    std::string m_strExeName;
    std::string m_strAppName;
    std::string m_strAppVersion;
    UINT m_nAppIconId = 0;

protected:
    // The framework's default help: the program ships no help file, so there is nothing to show.
    void OnHelp() {}
};

CWinApp* AfxGetApp();

// Hosting OLE controls in dialogs: no template holds one and Qt has none, so this has no effect.
inline void AfxEnableControlContainer()
{}

// Starts the program: the toolkit (given no command line), then the application's
// InitInstance; answers the exit status.
int AfxWinMain();
