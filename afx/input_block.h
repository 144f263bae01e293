// A window that takes no input for a while, as the platform's disabled owner of a modeless
// progress window takes none: keys, the mouse and the close box aimed at it are dropped, while
// its other windows (the progress window, a question it asks) take theirs; and what was typed or
// clicked at it meanwhile is dropped too, instead of reaching whatever window opens next.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace afx {

class InputBlock : public QObject {
public:
    // `window`'s window takes no input until Release, or until this goes.
    explicit InputBlock(QWidget* window);
    ~InputBlock() override;
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

    // Takes in every event waiting (input aimed at the window dropped), then lets input through
    // again. Once only; the destructor does it when it has not been done.
    void Release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_released = false;
};

}  // namespace afx
