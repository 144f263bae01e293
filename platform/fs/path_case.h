// Names on a case-sensitive file system for projects made on Windows, where "string tables",
// "default.shl" or "Value.SHL" mean the same as the names this program forms.
#pragma once

#include <string>

namespace platform::fs {

// `path` with each component that does not exist under its exact name replaced by an entry
// of its folder that matches it without regard to ASCII letter case. The exact name wins;
// among several other-case matches the first in byte order is taken. Components that match
// nothing, and everything after them, stay as given, so a new file gets the name asked for.
// Separators, "." and ".." are kept as they stand.
std::string ResolvePathCase(const std::string& path);

}  // namespace platform::fs
