// The framework's whole face for dialog code: application, windows, dialogs, data exchange,
// list and combo boxes, message maps, drawing and the folder chooser.
#pragma once

#include "platform/afx/data_exchange.h"
#include "platform/afx/dialog.h"
#include "platform/afx/folder_browser.h"
#include "platform/afx/gdi.h"
#include "platform/afx/list_box.h"
#include "platform/afx/message_map.h"
#include "platform/afx/messages.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
