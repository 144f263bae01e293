// Checks of what a contract asks of its caller where a slip would corrupt a file without a word
// (a name asked twice of a reader that answers each once, lines promised new that are not): made
// in debug and sanitizer builds, where the build defines VELLOMAR_CHECKED, and compiled away in
// the others. A broken one ends the program at once, naming the rule and where it was broken.
#pragma once

#include <source_location>

namespace platform {

#if defined(VELLOMAR_CHECKED)
inline constexpr bool kChecked = true;
#else
inline constexpr bool kChecked = false;
#endif

// Writes "precondition broken: <rule>" with the place to standard error and aborts.
[[noreturn]] void PreconditionBroken(const char* rule, const std::source_location& where);

// In checked builds: ends the program (PreconditionBroken) unless `holds`. A check that costs
// more than evaluating `holds` belongs inside `if constexpr (kChecked)`.
inline void Require(bool holds, const char* rule, const std::source_location& where = std::source_location::current())
{
    if constexpr (kChecked) {
        if (!holds)
            PreconditionBroken(rule, where);
    }
}

}  // namespace platform
