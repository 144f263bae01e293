// CTransferApp: the application object; it shows the main dialog and ends the program after.
#pragma once

#include "afx/afxwin.h"

namespace ui {

class CTransferApp : public CWinApp {
public:
    CTransferApp();
    BOOL InitInstance() override;

protected:
    const MessageMap* GetMessageMap() const override;
};

}  // namespace ui
