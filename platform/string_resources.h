// The string table that CString::LoadString reads. The table itself is data of the program
// (res/); each program's main hands it over before anything loads a string.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/wintypes.h"

namespace platform {

struct StringResource {
    UINT id;
    std::string_view text;
};

// Makes `table` the one that FindStringResource searches; the table must outlive every lookup.
// An empty span takes the table away again.
void SetStringTable(std::span<const StringResource> table);

// The text of string `id` in the table set last; nullopt when there is none or no table is set.
std::optional<std::string_view> FindStringResource(UINT id);

}  // namespace platform
