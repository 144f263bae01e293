// The top-level Qt window of one dialog: its controls built from the template in dialog units,
// and the dialog manager's keyboard and focus rules (tab order, Enter, Escape, default button),
// each user action passed to the CDialog as the notification the platform would send.
#pragma once

#include <QFont>
#include <QWidget>
#include <vector>

#include "afx/dialog_template.h"
#include "afx/dialog_units.h"
#include "afx/gdi.h"

class CDialog;
class QKeyEvent;
class QPushButton;

namespace afx {

// The dialog font: the desktop's default sans-serif at the template's point size (the
// template's own face, "MS Sans Serif", does not exist here).
QFont DialogFont(const afx::DialogTemplate& dialogTemplate);
afx::DialogBaseUnits BaseUnitsOf(const QFont& font);

// Takes in what the window system has said meanwhile of the windows (a window moved while the
// program was busy, say), input left waiting and timers not run, so that a window about to
// open is placed by where its owner stands now.
void TakeInWindowChanges();
// Gives the activation back to `owner`'s window once a modal window it owned has closed, as
// the platform does when a modal dialog ends (nothing when there is none or it is hidden).
void ReactivateOwner(QWidget* owner);
// Centres `window` over `owner`'s window, or on the screen when there is none; kept on the
// screen. Its frame counts once the window is on the screen.
void CentreWindow(QWidget& window, QWidget* owner);

class DialogWindow : public QWidget {
public:
    DialogWindow(CDialog& dialog, const afx::DialogTemplate& dialogTemplate, QWidget* owner);
    ~DialogWindow() override;

    QWidget* Control(int id) const;
    // The controls in template order (labels included).
    const std::vector<QWidget*>& Controls() const { return m_controls; }
    const afx::DialogTemplate& Template() const { return m_template; }
    afx::DialogBaseUnits BaseUnits() const { return m_units; }
    QWidget* FirstTabStop() const;

    // Over the owner's window, or on the screen when there is none; kept on the screen.
    void Centre();
    void SetIcons(HICON big, HICON small);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildControls();
    void WidenLabels();
    QWidget* BuildControl(const afx::ControlTemplate& control);
    void FocusChanged(QWidget* now);
    // A plain letter typed while a push button or check box has the focus: true when it was the
    // mnemonic of a control, which then has the focus and, when no other control shares the
    // letter, has been pressed.
    bool PressMnemonic(const QKeyEvent& event);
    void MakeDefault(QPushButton* button);

    CDialog& m_dialog;
    const afx::DialogTemplate& m_template;
    QWidget* m_owner;
    afx::DialogBaseUnits m_units;
    std::vector<QWidget*> m_controls;
    std::vector<QWidget*> m_tabStops;
    QPushButton* m_templateDefault = nullptr;
    HICON m_bigIcon = nullptr;
    HICON m_smallIcon = nullptr;
    QMetaObject::Connection m_focusWatch;
};

}  // namespace afx
