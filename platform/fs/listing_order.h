// The order in which the Windows file system lists the names in a folder, which this program
// keeps wherever it lists folders: language folders, the folder browser's tree.
#pragma once

#include <string_view>

namespace platform::fs {

// True when `a` is listed before `b`: names compared by their upper-case fold (ASCII letters
// only), so "AB" comes before "A_x" ('B' < '_' < 'b'); names differing in letter case alone in
// byte order, so that the order is fixed.
bool ListedBefore(std::string_view a, std::string_view b);

}  // namespace platform::fs
