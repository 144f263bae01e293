// Lookup of the program's string table. The table itself is data in res/, linked into every program.
#pragma once

#include <optional>
#include <string_view>

#include "platform/wintypes.h"

namespace platform {

std::optional<std::string_view> FindStringResource(UINT id);

}  // namespace platform
