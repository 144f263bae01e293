/*
 * Builds a QMessageBox from MB_ flags, shows it, and turns the outcome back into an ID answer.
 * ButtonsOf and IconOf decode the flags, and the click handler maps the pressed button to its
 * answer through two lists kept in the same order. The box is shown before either the hook or a
 * local event loop takes over, and both ways end by reactivating the owner window.
 */
#include "afx/message_box.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "afx/dialog_window.h"
#include "afx/modal_hook.h"
#include "afx/wait_cursor.h"
#include "afx/window_text.h"
#include "afx/wnd.h"

namespace afx {

namespace {

struct BoxButton {
    const char* label;
    QMessageBox::ButtonRole role;
    int answer;
};

// The order here is the order the default-button index counts in: with MB_ABORTRETRYIGNORE, index
// 1 is Retry. A type without a case gets a lone OK, so the list is never empty.
std::vector<BoxButton> ButtonsOf(UINT type)
{
    using B = QMessageBox;
    const BoxButton ok{"OK", B::AcceptRole, IDOK};
    const BoxButton cancel{"Cancel", B::RejectRole, IDCANCEL};
    const BoxButton yes{"&Yes", B::YesRole, IDYES};
    const BoxButton no{"&No", B::NoRole, IDNO};
    const BoxButton retry{"&Retry", B::AcceptRole, IDRETRY};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {{"&Abort", B::RejectRole, IDABORT}, retry, {"&Ignore", B::AcceptRole, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    default:
        return {ok};
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Escape or the close box on a box without Cancel: the platform answers the only button, and
// otherwise Cancel or No.
int UnpressedAnswer(UINT type, const std::vector<BoxButton>& buttons)
{
    return buttons.size() == 1 ? buttons.front().answer : (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
}

}  // namespace

QString MessageBoxText(const CString& text)
{
    const QString shown = ToDisplay(text);
    // A word joiner after the hyphen takes away the line break the hyphen offers; it shows as
    // nothing.
    QString kept;
    kept.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        kept += shown[i];
        // A hyphen at either end of the text or beside a space gets no joiner: "0007-German" gets
        // one, "a - b" none.
        const bool joins =
            shown[i] == u'-' && i > 0 && i + 1 < shown.size() && !shown[i - 1].isSpace() && !shown[i + 1].isSpace();
        if (joins)
            kept += QChar(0x2060);
    }
    return kept;
}

int ShowMessageBox(CWnd* owner, const CString& text, const CString& caption, UINT type)
{
    QWidget* ownerWindow = owner && owner->GetSafeHwnd() ? owner->GetSafeHwnd()->window() : nullptr;
    QMessageBox box(IconOf(type), ToDisplay(caption), MessageBoxText(text), QMessageBox::NoButton, ownerWindow);
    // Otherwise Qt may take text that looks like markup for rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // Buttons of our own: Qt's standard ones carry the theme's icons (a tick on OK), which the
    // platform's message boxes never show.
    const std::vector<BoxButton> buttons = ButtonsOf(type);
    std::vector<QPushButton*> pushButtons;
    for (const BoxButton& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.label), &box);
        box.addButton(button, b.role);
        pushButtons.push_back(button);
    }
    // The flag's digit is a zero-based index, held to the last button: 0x0100 gives 1, and 0x0200
    // on a Yes/No box also gives 1.
    const size_t defaultIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(pushButtons[defaultIndex]);
    // Stays 0 until a button is clicked, so that a dismissed box can be told apart below.
    int pressed = 0;
    QObject::connect(&box, &QMessageBox::buttonClicked, [&](QAbstractButton* button) {
        for (size_t i = 0; i < pushButtons.size(); ++i)
            if (pushButtons[i] == button)
                pressed = buttons[i].answer;
    });

    const ModalCursor arrow;
    // Where the owner stands now: it may have been moved while the program was busy.
    TakeInWindowChanges();
    box.adjustSize();
    CentreWindow(box, ownerWindow);
    box.show();
    // Showing the box can change its size, so it is centred again.
    CentreWindow(box, ownerWindow);

    if (const ModalHook* hook = CurrentModalHook()) {
        ModalRequest request;
        request.kind = ModalRequest::Kind::MessageBox;
        request.owner = owner;
        request.box = &box;
        request.text = text;
        request.caption = caption;
        request.type = type;
        const ModalAnswer answer = (*hook)(request);
        box.hide();
        ReactivateOwner(ownerWindow);
        // Here the hook's result stands in for a missing click, not UnpressedAnswer.
        return pressed != 0 ? pressed : answer.result;
    }
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    // A box closed already has sent its finished signal, and the loop would wait for it forever.
    if (box.isVisible())
        loop.exec(QEventLoop::DialogExec);
    ReactivateOwner(ownerWindow);
    return pressed != 0 ? pressed : UnpressedAnswer(type, buttons);
}

}  // namespace afx
