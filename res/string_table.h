// The program's string table: the message texts by number (no Qt), shared by both programs.
#pragma once

#include <span>

#include "platform/string_resources.h"

namespace res {

std::span<const platform::StringResource> StringTable();

// Hands the table to CString::LoadString; each program's main calls it first.
void RegisterStrings();

}  // namespace res
