#include "afx/type_ahead.h"

#include <algorithm>

#include "afx/list_box_model.h"
#include "afx/window_text.h"

namespace afx {

TypeAhead::Search TypeAhead::Type(const QString& text, std::uint64_t timestamp)
{
    // A clock that went back, or the first key, starts afresh as a pause does.
    const bool pause = m_typed.isEmpty() || timestamp < m_last || timestamp - m_last > kPauseMs;
    m_last = timestamp;
    m_typed = pause ? text : m_typed + text;
    const bool oneLetter = std::all_of(m_typed.begin(), m_typed.end(), [&](QChar c) { return c == m_typed.front(); });
    if (oneLetter)
        return {m_typed.left(1), true};
    return {m_typed, false};
}

namespace {

bool IsAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// An ASCII prefix matches an item's first bytes whatever the item's code page: a non-ASCII byte
// never reads as an ASCII character, so that no item need be made into display text.
bool BeginsWithAscii(std::string_view item, const std::string& prefix)
{
    return item.size() >= prefix.size() && EqualsNoCase(item.substr(0, prefix.size()), prefix);
}

}  // namespace

int FindPrefix(const ListBoxModel& items, int start, const QString& prefix)
{
    const int count = items.Count();
    if (count <= 0 || prefix.isEmpty())
        return -1;
    const int first = (start % count + count) % count;
    const bool ascii = IsAscii(prefix);
    const std::string asciiPrefix = ascii ? prefix.toStdString() : std::string();
    for (int step = 0; step < count; ++step) {
        const int row = (first + step) % count;
        const std::string_view item = items.Item(row);
        const bool matches = ascii ? BeginsWithAscii(item, asciiPrefix)
                                   : ToDisplay(CString(item)).startsWith(prefix, Qt::CaseInsensitive);
        if (matches)
            return row;
    }
    return -1;
}

}  // namespace afx
