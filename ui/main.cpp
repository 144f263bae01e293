// The dialog program: its one application object, and the start of the framework.
#include "platform/afx/win_app.h"
#include "ui/transfer_app.h"

CTransferApp theApp;

int main()
{
    return AfxWinMain();
}
