// Dialog templates as data: the window and its controls in dialog units, as the resource
// compiler would lay them out, and the other resource types (icons, menus, the version). The framework turns them into windows.
#pragma once

#include <span>
#include <string_view>

#include "platform/wintypes.h"

namespace afx {

inline constexpr int IDC_STATIC = -1;

enum class ControlKind {
    PushButton,
    DefPushButton,
    StaticText,    // label or display text
    DropDownList,  // combo box without an edit field
    ListBox,
    AutoThreeState,  // check box: unchecked -> checked -> grayed -> unchecked
    AutoCheckBox,    // check box: unchecked -> checked -> unchecked
    Icon,
    ProgressBar,  // a bar filled as far as its position goes between its range's ends
};

// Control styles the templates use; one bit each.
enum ControlStyle : unsigned {
    CS_TABSTOP = 1u << 0,
    CS_GROUP = 1u << 1,
    CS_DISABLED = 1u << 2,
    CS_BORDER = 1u << 3,
    CS_SUNKEN = 1u << 4,
    CS_NOWORDWRAP = 1u << 5,  // static text on one line, cut at the right edge
    CS_NOPREFIX = 1u << 6,    // static text shows "&" as typed
    CS_VSCROLL = 1u << 7,
    CS_HSCROLL = 1u << 8,
    CS_SORT = 1u << 9,
    CS_NOTIFY = 1u << 10,
    CS_EXTENDEDSEL = 1u << 11,  // list box: click, shift-click ranges, ctrl-click toggles
    CS_NOINTEGRALHEIGHT = 1u << 12,
};

// Window styles of the dialog itself.
enum DialogStyle : unsigned {
    DS_CAPTION = 1u << 0,
    DS_SYSMENU = 1u << 1,
    DS_MODALFRAME = 1u << 2,
    DS_VISIBLE = 1u << 3,
    DS_MINIMIZEBOX = 1u << 4,
    DS_MAXIMIZEBOX = 1u << 5,
    DS_CENTER = 1u << 6,
    DS_APPWINDOW = 1u << 7,  // the extended style that gives a task-bar button
};

struct DialogRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct ControlTemplate {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::StaticText;
    std::string_view text;  // for ControlKind::Icon unused; see iconId
    DialogRect place;
    unsigned style = 0;  // ControlStyle bits
    UINT iconId = 0;
};

struct DialogTemplate {
    UINT id = 0;
    std::string_view caption;
    std::string_view fontName;
    int pointSize = 8;
    DialogRect place;
    unsigned style = 0;  // DialogStyle bits
    std::span<const ControlTemplate> controls;
};

// The application's icon images as XPM text (ours, 16 colours).
struct IconResource {
    std::span<const char* const> large;  // 32 x 32
    std::span<const char* const> small;  // 16 x 16
};

struct IconEntry {
    UINT id = 0;
    IconResource images;
};

// A popup menu, as a context menu shows it: its items in order, each a command number and its
// text ("&" marks the mnemonic); a command number of 0 is a separator.
struct MenuItemTemplate {
    UINT id = 0;
    std::string_view text;
};

struct MenuTemplate {
    UINT id = 0;
    std::span<const MenuItemTemplate> items;
};

// The version resource.
struct VersionResource {
    std::string_view fileVersion;
    std::string_view productVersion;
    std::string_view productName;
    std::string_view fileDescription;
};

// The program's templates and icons. The data lives with the program (res/); its main hands
// them over with SetResourceTables before any dialog is created. The spans must outlive every
// lookup.
struct ResourceTables {
    std::span<const DialogTemplate> dialogs;
    std::span<const IconEntry> icons;
    std::span<const MenuTemplate> menus;
};
void SetResourceTables(const ResourceTables& tables);

// The template, icon or menu of that number in the tables set last; nullptr when absent.
const DialogTemplate* FindDialogTemplate(UINT id);
const IconResource* FindIconResource(UINT id);
const MenuTemplate* FindMenuTemplate(UINT id);

}  // namespace afx
