/*
 * Holds one set of resource tables and finds entries by id with a linear search, where the first
 * match wins.
 */
#include "afx/dialog_template.h"

namespace afx {
namespace {

ResourceTables g_tables;

}  // namespace

void SetResourceTables(const ResourceTables& tables)
{
    g_tables = tables;
}

const DialogTemplate* FindDialogTemplate(UINT id)
{
    for (const auto& t : g_tables.dialogs)
        if (t.id == id)
            return &t;
    return nullptr;
}

// Answers the images inside the matching entry, not the entry itself.
const IconResource* FindIconResource(UINT id)
{
    for (const auto& icon : g_tables.icons)
        if (icon.id == id)
            return &icon.images;
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(UINT id)
{
    for (const auto& menu : g_tables.menus)
        if (menu.id == id)
            return &menu;
    return nullptr;
}

}  // namespace afx
