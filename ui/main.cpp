// The dialog program: its one application object, and the start of the framework.
#include "afx/win_app.h"
#include "res/ui_resources.h"
#include "ui/memory_use.h"
#include "ui/transfer_app.h"

ui::CTransferApp theApp;

int main()
{
    ui::SetUpAllocator();
    res::RegisterUiResources();
    return AfxWinMain();
}
