// The one walk over the key lines of a section in file order, for Document::ForEachKey and for
// scans of every line of a large file that know which key most likely comes next: a line that
// begins with that key and '=' is known by one comparison with its start instead of being parsed.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/byte_scan.h"
#include "platform/checked.h"
#include "profile/line_syntax.h"

namespace profile {

// Calls on(name, value, asExpected) for each key line from `body` (where a section's lines begin)
// up to the next header line or the end of `text`, in file order, duplicates included: `name` as
// the line gives it (a view into `text`), `value` as Document::Get reads it from that line,
// nullopt for a line without '='. Before each line `expected()` gives the key it most likely
// holds, or an empty view; `asExpected` says that the line was known by it, its name then that
// key's bytes exactly. An expected key must be one a key line can be written as
// (IsWritableKeyName), so that the line it begins reads as that key; checked builds check it.
template <class Expected, class On>
void ForEachKeyLine(std::string_view text, size_t body, Expected&& expected, On&& on)
{
    LineCursor cursor(text, body);
    LineSpan line;
    bool holdsNul = false;
    // A line without a NUL byte (as good as every line) has its value read without looking for one.
    const auto value = [&](size_t equals) {
        return std::optional<std::string_view>(holdsNul ? ReadValue(text, line, equals)
                                                        : ReadNulFreeValue(text, line, equals));
    };
    while (cursor.Next(line, holdsNul)) {
        const std::string_view content = text.substr(line.start, line.end - line.start);
        const std::string_view key = expected();
        if constexpr (platform::kChecked)
            platform::Require(key.empty() || IsWritableKeyName(key), "an expected key can be written as a key line");
        if (!key.empty() && content.size() > key.size() && content[key.size()] == '=' &&
            platform::BeginsWith(content, key)) {
            on(content.substr(0, key.size()), value(line.start + key.size()), true);
            continue;
        }
        const ParsedLine parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::Header)
            return;
        if (parsed.kind != LineKind::Key)
            continue;
        if (parsed.equals == std::string_view::npos)
            on(parsed.name, std::optional<std::string_view>(), false);
        else
            on(parsed.name, value(parsed.equals), false);
    }
}

}  // namespace profile
