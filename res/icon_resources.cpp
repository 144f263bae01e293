// The application icon 128: our own picture of two string tables and the copy arrow, 16 colours.
#include <array>

#include "platform/dialog_template.h"
#include "res/resource.h"

namespace {

#include "res/vellomar_16.xpm"
#include "res/vellomar_32.xpm"

const platform::IconResource kMainIcon{vellomar_32_xpm, vellomar_16_xpm};

}  // namespace

namespace platform {

const IconResource* FindIconResource(UINT id)
{
    return id == IDR_MAINFRAME ? &kMainIcon : nullptr;
}

}  // namespace platform
