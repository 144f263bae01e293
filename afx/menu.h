// CMenu: a popup menu from a menu template, shown where the user asked for it (a context menu),
// its choice sent to the owner window as a command.
#pragma once

#include <map>

#include "afx/dialog_template.h"
#include "afx/messages.h"

class CWnd;

class CMenu {
public:
    // The popup menu of template `id`; FALSE, the menu left as it was, when there is none.
    BOOL LoadMenu(UINT id);
    UINT GetMenuItemCount() const;
    // MF_GRAYED shows item `id` grayed, where it cannot be chosen; MF_ENABLED lets it be chosen
    // again. Answers the previous state, or -1 when the menu has no such item.
    int EnableMenuItem(UINT id, UINT enable);

    // Shows the menu with its upper left corner at x, y on the screen, owned by `owner`, and runs
    // its modal loop. The item chosen goes to `owner` as a command (WM_COMMAND, code 0) once the
    // menu has closed, and TRUE is answered; with TPM_RETURNCMD its number is answered instead
    // and nothing is sent. 0 when the user chose nothing. While a modal hook is set, the menu is
    // built and shown and the hook answers it: an item the hook triggered stands, else its answer.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

private:
    const afx::MenuTemplate* m_template = nullptr;
    std::map<UINT, bool> m_grayed;
};
