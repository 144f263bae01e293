#include "profile/in_order_reader.h"

#include "platform/cstring.h"
#include "profile/nocase_index.h"
#include "profile/text_index.h"

namespace profile {

namespace {

std::uint64_t Stored(std::uint64_t hash)
{
    return hash != 0 ? hash : 1;  // 0 marks an empty slot; a shared slot only makes answers Unknown
}

InOrderAnswer Answer(std::string_view text, const LineSpan& line, const ParsedLine& parsed)
{
    if (parsed.equals == std::string_view::npos)
        return {InOrderAnswer::Kind::Missing, {}};
    return {InOrderAnswer::Kind::Value, ReadValue(text, line, parsed.equals)};
}

}  // namespace

bool HashesMet::Contains(std::uint64_t hash) const
{
    if (m_slots.empty())
        return false;
    const std::uint64_t h = Stored(hash);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = h & mask; m_slots[at] != 0; at = (at + 1) & mask)
        if (m_slots[at] == h)
            return true;
    return false;
}

void HashesMet::Insert(std::uint64_t hash)
{
    if ((m_count + 1) * 2 > m_slots.size()) {
        std::vector<std::uint64_t> old(m_slots.empty() ? 1024 : m_slots.size() * 2);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const std::uint64_t h : old) {
            if (h == 0)
                continue;
            size_t at = h & mask;
            while (m_slots[at] != 0)
                at = (at + 1) & mask;
            m_slots[at] = h;
        }
    }
    const std::uint64_t h = Stored(hash);
    const size_t mask = m_slots.size() - 1;
    size_t at = h & mask;
    for (; m_slots[at] != 0; at = (at + 1) & mask)
        if (m_slots[at] == h)
            return;
    m_slots[at] = h;
    ++m_count;
}

InOrderAnswer SectionsInOrder::Read(std::string_view section)
{
    // The lines before the first header form a section without a name, which no header passes.
    if (section.empty() || m_met.Contains(NoCaseHash(section)))
        return {};
    while (!m_done) {
        const std::optional<HeaderLine> header = FindHeaderLine(m_text, m_pos);
        if (!header) {
            m_done = true;
            break;
        }
        m_pos = header->line.next;
        m_met.Insert(NoCaseHash(header->name));
        // No header before this one had the name's hash, so this is the first of its name.
        if (!EqualsNoCase(header->name, section))
            continue;
        LineCursor cursor(m_text, header->line.next);
        LineSpan line;
        ParsedLine parsed;
        while (NextKeyLine(m_text, cursor, line, parsed))
            if (EqualsNoCase(parsed.name, m_key))
                return Answer(m_text, line, parsed);
        return {InOrderAnswer::Kind::Missing, {}};
    }
    // Every header has been passed, and none had the name. Asked again, it is left to Get, so
    // that a caller sees a name given twice as such.
    m_met.Insert(NoCaseHash(section));
    return {InOrderAnswer::Kind::Missing, {}};
}

KeysInOrder::KeysInOrder(std::string_view text, std::string_view section) : m_text(text), m_cursor(text, text.size())
{
    if (section.empty())
        return;  // the lines before the first header: left to Get
    m_known = true;
    for (size_t from = 0;;) {
        const std::optional<HeaderLine> header = FindHeaderLine(text, from);
        if (!header) {
            m_done = true;
            return;
        }
        if (EqualsNoCase(header->name, section)) {
            m_cursor = LineCursor(text, header->line.next);
            return;
        }
        from = header->line.next;
    }
}

InOrderAnswer KeysInOrder::Read(std::string_view key)
{
    if (!m_known || m_met.Contains(NoCaseHash(key)))
        return {};
    LineSpan line;
    ParsedLine parsed;
    while (!m_done) {
        if (!NextKeyLine(m_text, m_cursor, line, parsed)) {
            m_done = true;
            break;
        }
        m_met.Insert(NoCaseHash(parsed.name));
        if (EqualsNoCase(parsed.name, key))
            return Answer(m_text, line, parsed);
    }
    // Every key line of the section has been passed, and none had the name.
    return {InOrderAnswer::Kind::Missing, {}};
}

}  // namespace profile
