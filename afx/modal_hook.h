// A hook that answers modal loops instead of a person, for tests and for rendering pictures:
// dialogs' DoModal, message boxes and the folder browser all ask it first while it is set.
#pragma once

#include <functional>
#include <optional>

#include "platform/cstring.h"

class CWnd;
class CDialog;

namespace afx {

class FolderBrowser;

struct ModalRequest {
    enum class Kind { Dialog, MessageBox, FolderBrowser };
    Kind kind = Kind::Dialog;
    CWnd* owner = nullptr;
    CDialog* dialog = nullptr;         // Dialog: built, initialised, centred and shown
    FolderBrowser* browser = nullptr;  // FolderBrowser: built and shown, open at its start folder
    CString text;                      // MessageBox
    CString caption;                   // MessageBox caption, FolderBrowser title
    UINT type = 0;                     // MessageBox type (MB_OK, MB_YESNO...)
};

struct ModalAnswer {
    // Dialog: the result when the hook has not ended the dialog itself (ending it from the hook,
    // say by clicking its OK button, wins). MessageBox: the button pressed.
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
