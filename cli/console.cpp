#include "cli/console.h"

#include <istream>

namespace cli {

std::optional<std::string> Console::ReadLine()
{
    std::string line;
    if (!std::getline(in, line))
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace cli
