// The message box of CWnd::MessageBox: text, caption, buttons and icon by the MB_ type, owned by
// a window and centred over it where it stands now, its buttons without icons whatever the
// desktop's theme gives Qt's own, and its text broken into lines only where a name stays whole.
#pragma once

#include <QString>

#include "platform/cstring.h"

class CWnd;

namespace afx {

// Shows the box modally and answers the button pressed (IDOK, IDYES...). Escape and the close
// box answer the only button, else Cancel or No where the box has them. While a modal hook is
// set, the box is built, centred and shown and the hook answers it (a button the hook pressed
// stands).
int ShowMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type);

// `text` as a message box shows it: display text in which a hyphen between two characters that
// are no spaces never ends a line, so that a name such as "0007-German" is never broken.
QString MessageBoxText(const CString& text);

}  // namespace afx
