// The framework's whole face for dialog code: application, windows, dialogs, data exchange,
// list and combo boxes, progress bars, menus, message maps, the wait cursor, drawing and the
// folder chooser.
#pragma once

#include "afx/data_exchange.h"
#include "afx/dialog.h"
#include "afx/folder_browser.h"
#include "afx/gdi.h"
#include "afx/list_box.h"
#include "afx/menu.h"
#include "afx/message_map.h"
#include "afx/messages.h"
#include "afx/progress_ctrl.h"
#include "afx/wait_cursor.h"
#include "afx/win_app.h"
#include "afx/wnd.h"
#include "platform/cstring.h"
#include "platform/wintypes.h"
