// The program's dialog templates (the main dialog, the About box, the overwrite confirmation)
// and menus (the source list's context menu).
#include <array>

#include "res/resource.h"
#include "res/string_table.h"
#include "res/ui_resources.h"
#include "res/version.h"

namespace {

using namespace afx;

// The sunken border sets the boxes that show a value apart from the plain labels, which pass no
// style. The identifier boxes add CS_NOWORDWRAP to it, since they are 11 units high and have room
// for one line only.
constexpr unsigned kDisplayText = CS_SUNKEN | CS_BORDER;
// The base for every list box here, adjusted where it is used: the source list adds CS_EXTENDEDSEL
// to allow selecting several strings, while the list of differing languages masks CS_HSCROLL out.
// A flag added here reaches all three lists.
constexpr unsigned kListBox = CS_NOTIFY | CS_NOINTEGRALHEIGHT | CS_BORDER | CS_VSCROLL | CS_HSCROLL | CS_TABSTOP;

// Rectangles are x, y, width, height: the source column spans 7 to 196 and the target column
// starts at 236, which leaves the gap where ">>" and Undo sit. The order of entries is also the
// tab order. As usual for Windows drop-down lists, the height of 50 or 56 includes the opened
// list, so it may reach past the list box that starts at y 72. The letters after '&' (S, T, U, O,
// L, A) are all different, and a new control needs a free one to keep its Alt key unambiguous.
constexpr std::array kTransferControls{
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Current Source Dir:", {7, 7, 61, 8}},
    ControlTemplate{IDC_SOURCE_DIR, ControlKind::StaticText, "Not Set", {7, 16, 189, 21}, kDisplayText},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Current Target Dir:", {236, 7, 59, 8}},
    ControlTemplate{IDC_TARGET_DIR, ControlKind::StaticText, "Not Set", {236, 16, 190, 21}, kDisplayText},
    ControlTemplate{
        IDC_SET_SOURCE_DIR, ControlKind::PushButton, "Set &Source Project Directory", {7, 42, 106, 13}, CS_TABSTOP},
    ControlTemplate{IDC_SOURCE_LANGUAGE, ControlKind::DropDownList, "", {126, 42, 71, 50}, CS_VSCROLL | CS_TABSTOP},
    ControlTemplate{
        IDC_SET_TARGET_DIR, ControlKind::PushButton, "Set &Target Project Directory", {236, 42, 106, 13}, CS_TABSTOP},
    ControlTemplate{IDC_TARGET_LANGUAGE, ControlKind::DropDownList, "", {355, 42, 71, 56}, CS_VSCROLL | CS_TABSTOP},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Source Strings:", {8, 62, 49, 8}},
    ControlTemplate{IDC_SOURCE_STRINGS, ControlKind::ListBox, "", {7, 72, 189, 80}, kListBox | CS_EXTENDEDSEL},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Target Strings:", {236, 62, 47, 8}},
    ControlTemplate{IDC_TARGET_STRINGS, ControlKind::ListBox, "", {236, 72, 189, 80}, kListBox},
    ControlTemplate{IDC_COPY, ControlKind::PushButton, ">>", {205, 99, 20, 15}, CS_TABSTOP | CS_DISABLED},
    ControlTemplate{IDC_UNDO, ControlKind::PushButton, "&Undo", {202, 118, 26, 14}, CS_TABSTOP | CS_DISABLED},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "String Value:", {7, 155, 41, 8}},
    ControlTemplate{IDC_STRING_VALUE, ControlKind::StaticText, "", {7, 165, 419, 45}, kDisplayText},
    ControlTemplate{IDC_OVERWRITE,
                    ControlKind::AutoThreeState,
                    "&Overwrite Target Strings  (Grayed=Prompt)",
                    {7, 220, 149, 10},
                    CS_TABSTOP},
    ControlTemplate{
        IDC_ALL_LANGUAGES, ControlKind::AutoCheckBox, "Copy all &languages", {166, 220, 100, 10}, CS_TABSTOP},
    ControlTemplate{IDOK, ControlKind::DefPushButton, "OK", {317, 218, 50, 14}, CS_TABSTOP},
    ControlTemplate{IDC_ABOUT, ControlKind::PushButton, "&About...", {376, 218, 50, 14}, CS_TABSTOP},
};

// Position comes from the rectangles, not from the order of entries: the four text lines stand at
// y 10, 20, 30 and 40, though the one at 40 is listed second. The icon passes 0 for its styles so
// that the argument after them can name the icon resource.
constexpr std::array kAboutControls{
    ControlTemplate{IDC_STATIC, ControlKind::Icon, "", {7, 10, 21, 20}, 0, IDR_MAINFRAME},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, res::kAboutVersionLine, {40, 10, 119, 8}, CS_NOPREFIX},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, res::kAboutCreditLine, {40, 40, 119, 8}},
    ControlTemplate{IDOK, ControlKind::DefPushButton, "OK", {178, 10, 32, 14}, CS_TABSTOP | CS_GROUP},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Copies string entries", {40, 20, 86, 8}},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "between project tables", {40, 30, 94, 8}},
};

// The answer is carried by the standard ids: IDOK overwrites and IDCANCEL keeps the target string,
// so Esc counts as a refusal. The form with the language list uses the same ids for the same
// boxes, with the texts 53 units lower and the buttons 50 lower (146 becomes 196), so a change to
// one layout usually belongs in both.
constexpr std::array kOverwriteControls{
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "String Identifier:", {8, 9, 50, 8}},
    ControlTemplate{IDC_IDENTIFIER, ControlKind::StaticText, "", {7, 18, 172, 11}, kDisplayText | CS_NOWORDWRAP},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Source String:", {7, 36, 46, 8}},
    ControlTemplate{IDC_SOURCE_STRING, ControlKind::StaticText, "", {7, 45, 172, 35}, kDisplayText},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Target String:", {7, 88, 44, 8}},
    ControlTemplate{IDC_TARGET_STRING, ControlKind::StaticText, "", {7, 96, 172, 35}, kDisplayText},
    ControlTemplate{IDOK, ControlKind::DefPushButton, "&Overwrite", {13, 146, 73, 14}, CS_TABSTOP},
    ControlTemplate{IDCANCEL, ControlKind::PushButton, "Do &NOT overwrite", {99, 146, 73, 14}, CS_TABSTOP},
};

// The confirmation for one identifier across languages: the one-language form with a list of
// the languages whose texts differ; the two texts shown are those of the language selected.
// The list comes last, so that the focus starts on "&Overwrite" as in the one-language form.
constexpr std::array kOverwriteLanguagesControls{
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "String Identifier:", {8, 9, 50, 8}},
    ControlTemplate{IDC_IDENTIFIER, ControlKind::StaticText, "", {7, 18, 172, 11}, kDisplayText | CS_NOWORDWRAP},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Languages that differ:", {7, 36, 80, 8}},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Source String:", {7, 89, 46, 8}},
    ControlTemplate{IDC_SOURCE_STRING, ControlKind::StaticText, "", {7, 98, 172, 35}, kDisplayText},
    ControlTemplate{IDC_STATIC, ControlKind::StaticText, "Target String:", {7, 141, 44, 8}},
    ControlTemplate{IDC_TARGET_STRING, ControlKind::StaticText, "", {7, 149, 172, 35}, kDisplayText},
    ControlTemplate{IDOK, ControlKind::DefPushButton, "&Overwrite", {13, 196, 73, 14}, CS_TABSTOP},
    ControlTemplate{IDCANCEL, ControlKind::PushButton, "Do &NOT overwrite", {99, 196, 73, 14}, CS_TABSTOP},
    ControlTemplate{IDC_DIFFERING_LANGUAGES, ControlKind::ListBox, "", {7, 45, 172, 38}, kListBox & ~CS_HSCROLL},
};

// The progress of a long ">>" (or one waiting for the target's lock): what it does, how far it
// is, and Cancel, the default button, until its commit starts.
constexpr std::array kCopyProgressControls{
    ControlTemplate{IDC_PROGRESS_PHASE, ControlKind::StaticText, "", {7, 7, 186, 18}, CS_NOPREFIX},
    ControlTemplate{IDC_PROGRESS_BAR, ControlKind::ProgressBar, "", {7, 28, 186, 10}},
    ControlTemplate{IDC_PROGRESS_COUNT, ControlKind::StaticText, "", {7, 42, 186, 8}, CS_NOPREFIX},
    ControlTemplate{IDCANCEL, ControlKind::DefPushButton, "Cancel", {75, 55, 50, 14}, CS_TABSTOP},
};

// The source list's context menu.
constexpr std::array kSourceStringsMenu{
    MenuItemTemplate{ID_SELECT_NEW, "Select &New"},
    MenuItemTemplate{ID_SELECT_DIFFERENT, "Select &Different"},
    MenuItemTemplate{0, ""},
    MenuItemTemplate{ID_SELECT_ALL, "Select &All"},
    MenuItemTemplate{ID_INVERT_SELECTION, "&Invert Selection"},
};

// This array is all that RegisterUiResources passes on for menus: a further menu needs its own
// item array above and an entry here.
constexpr std::array kMenus{
    MenuTemplate{IDR_SOURCE_STRINGS_MENU, kSourceStringsMenu},
};

// Shared by all five dialogs. Only the main dialog adds DS_VISIBLE and DS_APPWINDOW to it.
constexpr unsigned kPopup = DS_CAPTION | DS_SYSMENU | DS_MODALFRAME;

// Each size leaves a margin of 7 units past the outermost controls: in the main dialog the right
// column ends at 236 + 190 = 426, giving 433, and the buttons end at 218 + 14 = 232, giving 239.
// Moving an edge control therefore means changing the size here too. Units follow the dialog's
// font, so another font or point size rescales the whole layout.
constexpr std::array kTemplates{
    DialogTemplate{IDD_TRANSFER_DIALOG,
                   "Vellomar Utility",
                   "MS Sans Serif",
                   8,
                   {0, 0, 433, 239},
                   kPopup | DS_VISIBLE | DS_APPWINDOW,
                   kTransferControls},
    DialogTemplate{IDD_ABOUTBOX, "About Vellomar Utility", "MS Sans Serif", 8, {0, 0, 217, 55}, kPopup, kAboutControls},
    DialogTemplate{IDD_OVERWRITE_CONFIRM,
                   "String Overwrite Confirmation",
                   "MS Sans Serif",
                   8,
                   {0, 0, 186, 167},
                   kPopup,
                   kOverwriteControls},
    DialogTemplate{
        IDD_COPY_PROGRESS, "Copying Strings", "MS Sans Serif", 8, {0, 0, 200, 76}, kPopup, kCopyProgressControls},
    DialogTemplate{IDD_OVERWRITE_LANGUAGES,
                   "String Overwrite Confirmation",
                   "MS Sans Serif",
                   8,
                   {0, 0, 186, 217},
                   kPopup,
                   kOverwriteLanguagesControls},
};

}  // namespace

namespace res {

// The span views an array with static storage duration, so callers may keep it for the whole run
// and copy nothing.
std::span<const afx::DialogTemplate> DialogTemplates()
{
    // The length comes from the array's own type, so a template added above is included without a
    // change here.
    return kTemplates;
}

// Hands over strings, dialogs, icons and menus together, so one call at startup, before the first
// dialog is created, covers them all. The dialog and menu arrays outlive the call.
void RegisterUiResources()
{
    RegisterStrings();
    afx::SetResourceTables({DialogTemplates(), Icons(), kMenus});
}

}  // namespace res
