#include "cli/console.h"

#include <istream>

namespace cli {

namespace {

// Answers are a word or two; a longer line (or a device that never ends one) is no answer, and
// holding it whole would grow without bound.
constexpr std::size_t kLongestLine = 4096;

}  // namespace

std::optional<std::string> Console::ReadLine()
{
    std::string line;
    char c = 0;
    bool any = false;
    while (line.size() <= kLongestLine && in.get(c)) {
        any = true;
        if (c == '\n')
            break;
        line += c;
    }
    if (!any)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace cli
