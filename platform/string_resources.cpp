/*
 * Keeps a view of one table for the whole program and searches it front to back, so the first of
 * duplicate ids wins.
 */
#include "platform/string_resources.h"

namespace platform {
namespace {

std::span<const StringResource> g_table;

}  // namespace

void SetStringTable(std::span<const StringResource> table)
{
    g_table = table;
}

std::optional<std::string_view> FindStringResource(UINT id)
{
    for (const auto& s : g_table)
        if (s.id == id)
            return s.text;
    return std::nullopt;
}

}  // namespace platform
