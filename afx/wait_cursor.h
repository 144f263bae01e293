// CWaitCursor: the wait cursor over every window of the program while it lives, as a run that
// takes the program's time shows it. A modal window opened meanwhile (a question, a message box)
// shows the arrow for as long as it is open (ModalCursor), so that it can be answered.
#pragma once

namespace afx {

// The arrow while a modal window is open, when a wait cursor is up; nothing otherwise.
class ModalCursor {
public:
    ModalCursor();
    ~ModalCursor();
    ModalCursor(const ModalCursor&) = delete;
    ModalCursor& operator=(const ModalCursor&) = delete;

private:
    bool m_arrow = false;
};

}  // namespace afx

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
