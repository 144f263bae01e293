// The application icon 128: our own picture of two string tables and the copy arrow, 16 colours.
#include <array>

#include "res/resource.h"
#include "res/ui_resources.h"

namespace {

#include "res/vellomar_16.xpm"
#include "res/vellomar_32.xpm"

const std::array kIcons{afx::IconEntry{IDR_MAINFRAME, {vellomar_32_xpm, vellomar_16_xpm}}};

}  // namespace

namespace res {

std::span<const afx::IconEntry> Icons()
{
    return kIcons;
}

}  // namespace res
