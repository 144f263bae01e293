// The dialog program's resources as data: dialog templates, the application icon and the
// version resource, in the framework's formats.
#pragma once

#include <span>

#include "afx/dialog_template.h"

namespace res {

std::span<const afx::DialogTemplate> DialogTemplates();
std::span<const afx::IconEntry> Icons();
const afx::VersionResource& Version();

// Hands the string table, the templates and the icons to the framework; the dialog program's
// main (and every program that opens its dialogs) calls it first.
void RegisterUiResources();

}  // namespace res
