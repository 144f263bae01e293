// A hook that answers modal loops instead of a person, for tests and for rendering pictures:
// dialogs' DoModal, message boxes, popup menus and the folder browser all ask it first while it
// is set.
#pragma once

#include <functional>
#include <optional>

#include "platform/cstring.h"

class CWnd;
class CDialog;
class QMenu;
class QMessageBox;

namespace afx {

class FolderBrowser;

struct ModalRequest {
    enum class Kind { Dialog, MessageBox, FolderBrowser, PopupMenu };
    Kind kind = Kind::Dialog;
    CWnd* owner = nullptr;
    CDialog* dialog = nullptr;         // Dialog: built, initialised, centred and shown
    FolderBrowser* browser = nullptr;  // FolderBrowser: built and shown, open at its start folder
    QMessageBox* box = nullptr;        // MessageBox: built, centred and shown
    QMenu* menu = nullptr;             // PopupMenu: built and shown where it was asked for
    CString text;                      // MessageBox
    CString caption;                   // MessageBox caption, FolderBrowser title
    UINT type = 0;                     // MessageBox type (MB_OK, MB_YESNO...)
};

struct ModalAnswer {
    // Dialog: the result when the hook has not ended the dialog itself (ending it from the hook,
    // say by clicking its OK button, wins). MessageBox: the button pressed, when the hook has
    // pressed none of the box's own. PopupMenu: the command chosen (0: none), when the hook has
    // triggered none of the menu's items.
    int result = 0;
    // FolderBrowser: the chosen folder, none = cancelled, when the hook has not ended the
    // browser itself (ending it, say by pressing its OK, wins).
    std::optional<CString> folder;
};

using ModalHook = std::function<ModalAnswer(const ModalRequest&)>;

// While it lives, `hook` answers every modal loop; the previous hook comes back afterwards.
class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    ModalHook m_previous;
};

// The hook in force, or nullptr.
const ModalHook* CurrentModalHook();

}  // namespace afx
