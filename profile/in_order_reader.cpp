#include "profile/in_order_reader.h"

#include <algorithm>
#include <iterator>

#include "platform/checked.h"
#include "platform/cstring.h"
#include "profile/nocase_index.h"
#include "profile/text_index.h"

namespace profile {

namespace {

std::uint64_t Stored(std::uint64_t hash)
{
    return hash != 0 ? hash : 1;  // 0 marks an empty slot; a shared slot only makes answers Unknown
}

// `hash` scaled to [0, slots): a multiplication, where a remainder would cost a division.
size_t Scaled(std::uint64_t hash, size_t slots)
{
    __extension__ using Wide = unsigned __int128;
    return static_cast<size_t>((static_cast<Wide>(hash) * slots) >> 64);
}

InOrderAnswer Answer(std::string_view text, const LineSpan& line, const ParsedLine& parsed)
{
    if (parsed.equals == std::string_view::npos)
        return {InOrderAnswer::Kind::Missing, {}};
    return {InOrderAnswer::Kind::Value, ReadValue(text, line, parsed.equals)};
}

// Names passed unasked, hashed as they come and handed to a HashesMet in batches (at the latest
// when it goes).
class PassedNames {
public:
    PassedNames(HashesMet& set, const MayBeAsked& mayBeAsked) : m_set(set), m_mayBeAsked(mayBeAsked) {}
    PassedNames(const PassedNames&) = delete;
    PassedNames& operator=(const PassedNames&) = delete;
    ~PassedNames() { Flush(); }
    void Add(std::string_view name)
    {
        if (m_mayBeAsked && !m_mayBeAsked(name))
            return;
        m_hashes[m_count++] = NoCaseHash(name);
        if (m_count == std::size(m_hashes))
            Flush();
    }
    void Flush()
    {
        m_set.InsertAll(m_hashes, m_count);
        m_count = 0;
    }

private:
    HashesMet& m_set;
    const MayBeAsked& m_mayBeAsked;
    std::uint64_t m_hashes[16];
    size_t m_count = 0;
};

}  // namespace

size_t HashesMet::Home(std::uint64_t stored) const
{
    return Scaled(stored, m_slots.size());
}

bool HashesMet::Contains(std::uint64_t hash) const
{
    if (m_slots.empty())
        return false;
    const std::uint64_t h = Stored(hash);
    const size_t size = m_slots.size();
    for (size_t at = Home(h); m_slots[at] != 0; at = at + 1 == size ? 0 : at + 1)
        if (m_slots[at] == h)
            return true;
    return false;
}

void HashesMet::Grow(size_t slots)
{
    std::vector<std::uint64_t> old(slots);
    old.swap(m_slots);
    for (const std::uint64_t h : old) {
        if (h == 0)
            continue;
        size_t at = Scaled(h, slots);
        while (m_slots[at] != 0)
            at = at + 1 == slots ? 0 : at + 1;
        m_slots[at] = h;
    }
}

void HashesMet::MakeRoomFor(size_t count)
{
    // Linear probing stays short up to four slots in five filled.
    size_t slots = m_slots.size();
    while ((m_count + count) * 5 > slots * 4)
        slots = std::max<size_t>(1024, slots * 2);
    if (slots != m_slots.size())
        Grow(slots);
}

void HashesMet::Place(std::uint64_t stored)
{
    const size_t size = m_slots.size();
    size_t at = Home(stored);
    for (; m_slots[at] != 0; at = at + 1 == size ? 0 : at + 1)
        if (m_slots[at] == stored)
            return;
    m_slots[at] = stored;
    ++m_count;
}

void HashesMet::Insert(std::uint64_t hash)
{
    MakeRoomFor(1);
    Place(Stored(hash));
}

void HashesMet::InsertAll(const std::uint64_t* hashes, size_t count)
{
    MakeRoomFor(count);
    for (size_t i = 0; i < count; ++i)
        __builtin_prefetch(m_slots.data() + Home(Stored(hashes[i])));
    for (size_t i = 0; i < count; ++i)
        Place(Stored(hashes[i]));
}

void AskedOnce::Asked(std::string_view name)
{
    if constexpr (platform::kChecked) {
        std::string folded;
        for (const char c : name)
            folded += AsciiLower(c);
        // A name asked again is looked for past where it stands: it would read as missing.
        platform::Require(m_names.insert(std::move(folded)).second, "an in-order reader is asked a name once");
    }
}

InOrderAnswer SectionsInOrder::Read(std::string_view section)
{
    m_asked.Asked(section);
    // The lines before the first header form a section without a name, which no header passes.
    if (section.empty())
        return {};
    // Every header before m_pos was either asked for under another name or passed unasked: the
    // name's first header is still ahead unless it was passed unasked.
    if (m_passed.Contains(NoCaseHash(section)))
        return {};
    PassedNames passed(m_passed, m_mayBeAsked);
    while (!m_done) {
        const std::optional<HeaderLine> header = FindHeaderLine(m_text, m_pos);
        if (!header) {
            m_done = true;
            break;
        }
        m_pos = header->line.next;
        if (EqualsNoCase(header->name, section))
            return KeyIn(header->line.next);
        passed.Add(header->name);
    }
    // Every header has been passed, and none had the name.
    return {InOrderAnswer::Kind::Missing, {}};
}

InOrderAnswer SectionsInOrder::KeyIn(size_t body) const
{
    LineCursor cursor(m_text, body);
    LineSpan line;
    ParsedLine parsed;
    while (NextKeyLine(m_text, cursor, line, parsed))
        if (EqualsNoCase(parsed.name, m_key))
            return Answer(m_text, line, parsed);
    return {InOrderAnswer::Kind::Missing, {}};
}

KeysInOrder::KeysInOrder(std::string_view text, std::string_view section, MayBeAsked mayBeAsked)
    : m_text(text), m_mayBeAsked(std::move(mayBeAsked)), m_cursor(text, text.size())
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
    m_asked.Asked(key);
    if (!m_known || m_passed.Contains(NoCaseHash(key)))
        return {};
    LineSpan line;
    ParsedLine parsed;
    PassedNames passed(m_passed, m_mayBeAsked);
    while (!m_done) {
        if (!NextKeyLine(m_text, m_cursor, line, parsed)) {
            m_done = true;
            break;
        }
        if (EqualsNoCase(parsed.name, key))
            return Answer(m_text, line, parsed);
        passed.Add(parsed.name);
    }
    // Every key line of the section has been passed, and none had the name.
    return {InOrderAnswer::Kind::Missing, {}};
}

}  // namespace profile
