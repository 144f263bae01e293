// How every message of vellomar-cli names a thing it is about (a file, a folder, a language, an
// option): in double quotes, in its display form with control characters escaped.
#pragma once

#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace cli {

// `name` as platform::DisplayEscaped shows it, in double quotes.
std::string Quoted(std::string_view name);
std::string Quoted(const std::string& name);
std::string Quoted(const CString& name);

}  // namespace cli
