// The main dialog module's state that outlives any one handler: the four string-table paths as
// the last load of each side formed them, and the number the next appended target entry takes.
#pragma once

#include "platform/cstring.h"

extern CString g_strSourceDefaultFile;
extern CString g_strSourceValueFile;
extern CString g_strTargetDefaultFile;
extern CString g_strTargetValueFile;
extern int g_nNextEntry;
