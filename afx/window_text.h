// Window text as bytes: what a window was given is what it gives back, whatever is shown.
#pragma once

#include <QWidget>

#include "platform/cstring.h"

namespace afx {

void SetWindowBytes(QWidget* window, const CString& text);
CString WindowBytes(const QWidget* window);
QString ToDisplay(const CString& bytes);

}  // namespace afx
