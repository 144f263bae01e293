/*
 * Turns a menu template into a QMenu each time it is popped up. LoadMenu picks the template, which
 * is only pointed to, and EnableMenuItem records grayed items by id in a map that the next popup
 * reads. TrackPopupMenu then gets a choice from the user or from the modal hook, and either
 * answers its number or sends it to the owner.
 */
#include "afx/menu.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "afx/modal_hook.h"
#include "afx/wait_cursor.h"
#include "afx/window_text.h"
#include "afx/wnd.h"

BOOL CMenu::LoadMenu(UINT id)
{
    const afx::MenuTemplate* menu = afx::FindMenuTemplate(id);
    if (!menu)
        return FALSE;
    m_template = menu;
    // Grayed states belong to the menu loaded before; the new one starts with every item enabled.
    m_grayed.clear();
    return TRUE;
}

UINT CMenu::GetMenuItemCount() const
{
    return m_template ? static_cast<UINT>(m_template->items.size()) : 0;
}

int CMenu::EnableMenuItem(UINT id, UINT enable)
{
    // Id 0 marks a separator, which has no state to change.
    if (!m_template || id == 0 ||
        std::none_of(m_template->items.begin(), m_template->items.end(),
                     [id](const auto& item) { return item.id == id; }))
        return -1;
    const bool was = m_grayed[id];
    m_grayed[id] = (enable & MF_GRAYED) != 0;
    return was ? static_cast<int>(MF_GRAYED) : static_cast<int>(MF_ENABLED);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner)
{
    if (!m_template)
        return FALSE;
    QWidget* ownerWindow = owner && owner->GetSafeHwnd() ? owner->GetSafeHwnd()->window() : nullptr;
    QMenu menu(ownerWindow);
    for (const afx::MenuItemTemplate& item : m_template->items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        // Captions are bytes of the program's code page; "&" marks a mnemonic as Qt's does.
        QAction* action = menu.addAction(afx::ToDisplay(CString(item.text)));
        action->setData(item.id);
        action->setEnabled(!m_grayed[item.id]);
    }
    UINT chosen = 0;
    QObject::connect(&menu, &QMenu::triggered, [&chosen](QAction* action) { chosen = action->data().toUInt(); });

    const QPoint at(x, y);
    const afx::ModalCursor arrow;
    if (const afx::ModalHook* hook = afx::CurrentModalHook()) {
        menu.popup(at);
        afx::ModalRequest request;
        request.kind = afx::ModalRequest::Kind::PopupMenu;
        request.owner = owner;
        request.menu = &menu;
        const afx::ModalAnswer answer = (*hook)(request);
        // A triggered item wins; otherwise the hook's number counts, with a negative one taken as
        // no choice.
        if (chosen == 0)
            chosen = static_cast<UINT>(std::max(answer.result, 0));
        menu.hide();
    } else {
        menu.exec(at);
    }
    // The hook can name a grayed item, so the state is checked again here.
    if (chosen == 0 || m_grayed[chosen])
        return 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (owner)
        owner->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return TRUE;
}
