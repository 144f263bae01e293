/*
 * Orders two names by the first pair of characters whose upper-case folds differ, then by length,
 * then by raw bytes.
 */
#include "platform/fs/listing_order.h"

#include <algorithm>

namespace platform::fs {

namespace {

unsigned char AsciiUpper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

bool ListedBefore(std::string_view a, std::string_view b)
{
    const auto differs = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                       [](char p, char q) { return AsciiUpper(p) == AsciiUpper(q); });
    if (differs.first != a.end() && differs.second != b.end())
        return AsciiUpper(*differs.first) < AsciiUpper(*differs.second);
    // No pair differs, so the shorter is a prefix in the fold: "ab" comes before "ABC".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

}  // namespace platform::fs
