#include "afx/win_app.h"

#include <QApplication>
#include <QIcon>

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

CWinApp* AfxGetApp()
{
    return g_app;
}

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    // The program reads no command line, so the toolkit is given none either.
    std::string name = app->m_strExeName;
    char* argv[] = {name.data(), nullptr};
    int argc = 1;
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QString::fromStdString(app->m_strAppName));
    QApplication::setApplicationVersion(QString::fromStdString(app->m_strAppVersion));
    QGuiApplication::setDesktopFileName(QString::fromStdString(app->m_strExeName));
    if (HICON icon = app->m_nAppIconId ? LoadIconResource(app->m_nAppIconId) : nullptr)
        QApplication::setWindowIcon(IconToQIcon(icon, icon));

    if (!app->InitInstance())
        return app->ExitInstance();
    // An application that stays after InitInstance runs the toolkit's loop until it quits.
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
    return app->ExitInstance();
}
