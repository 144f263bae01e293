// CTransferApp: the application object; it shows the main dialog and ends the program after.
#pragma once

#include "platform/afx/afxwin.h"

class CTransferApp : public CWinApp {
public:
    BOOL InitInstance() override;

protected:
    const MessageMap* GetMessageMap() const override;
};
