/*
 * Prints the broken rule and its place, then aborts, so no destructors or exit handlers run
 * afterwards.
 */
#include "platform/checked.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void PreconditionBroken(const char* rule, const std::source_location& where)
{
    std::fprintf(stderr, "precondition broken: %s (%s:%u, %s)\n", rule, where.file_name(),
                 static_cast<unsigned>(where.line()), where.function_name());
    std::abort();
}

}  // namespace platform
