// The desktop's folder chooser, owned by a window: the chosen folder as the file system names
// it (bytes unchanged), or nothing when the user cancels.
#pragma once

#include <optional>

#include "platform/cstring.h"

class CWnd;

std::optional<CString> BrowseForFolder(CWnd* owner, const CString& title);
