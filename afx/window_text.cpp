/*
 * Keeps a window's text as raw bytes in the widget property "afx_text" and shows a converted copy,
 * so reading the text back never depends on what the widget displays.
 */
#include "afx/window_text.h"

#include <QAbstractButton>

#include "afx/controls.h"
#include "platform/display_text.h"

namespace afx {

QString ToDisplay(const CString& bytes)
{
    return QString::fromStdString(platform::DisplayUtf8(bytes.view()));
}

void SetWindowBytes(QWidget* window, const CString& text)
{
    if (!window)
        return;
    window->setProperty("afx_text", QByteArray(text.GetString(), text.GetLength()));
    const QString shown = ToDisplay(text);
    // A child widget that is neither label nor button stores its bytes, but its display does not
    // change.
    if (auto* label = dynamic_cast<StaticText*>(window))
        label->SetText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(window))
        button->setText(shown);
    else if (window->isWindow())
        window->setWindowTitle(shown);
}

CString WindowBytes(const QWidget* window)
{
    if (!window)
        return {};
    const QByteArray bytes = window->property("afx_text").toByteArray();
    return CString(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace afx
