// Everything under a folder as a person would compare it, for tests that check nothing changed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace testing_support {

// Every name under `dir` (links not followed), relative to it, with what it is: a file's mode and
// bytes, a link's text, or a folder. Names that hold `leaveOut` (when given) are left out.
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const std::filesystem::path& dir, std::string_view leaveOut = {});

}  // namespace testing_support
