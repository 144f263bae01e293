/*
 * Keeps a pointer to the application object, which registers itself when constructed, and drives
 * it from AfxWinMain: the toolkit is set up first, then come InitInstance, the event loop if that
 * succeeds, and ExitInstance for the exit code.
 */
#include "platform/afx/win_app.h"

#include <QApplication>
#include <QIcon>

#include "platform/dialog_template.h"
#include "res/resource.h"

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp()
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    // An object constructed later may have taken the pointer over, and destroying the older one
    // must not clear it.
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
    // The program reads no command line, so the toolkit is given none either.
    char name[] = "vellomar";
    // QApplication goes on referring to argc and argv, so they are declared before it and outlive
    // it.
    char* argv[] = {name, nullptr};
    int argc = 1;
    QApplication application(argc, argv);
    // Otherwise closing a dialog shown during InitInstance could count as closing the last window
    // and ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    const platform::VersionResource& version = platform::GetVersionResource();
    QApplication::setApplicationName(QString::fromUtf8(version.productName.data(),
                                                       static_cast<qsizetype>(version.productName.size())));
    QApplication::setApplicationVersion(QString::fromUtf8(version.fileVersion.data(),
                                                          static_cast<qsizetype>(version.fileVersion.size())));
    QGuiApplication::setDesktopFileName(QStringLiteral("vellomar"));
    if (HICON icon = LoadIconResource(IDR_MAINFRAME))
        QApplication::setWindowIcon(IconToQIcon(icon, icon));

    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    if (!app->InitInstance())
        return app->ExitInstance();
    // An application that stays after InitInstance runs the toolkit's loop until it quits.
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
    return app->ExitInstance();
}
