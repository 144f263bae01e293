/*
 * Finds sections and keys in a text, reading on only as far as a lookup needs. ScanNextSection
 * takes headers one at a time from m_scanPos, and FindSection calls it until the name turns up.
 * Within a section FindKey scans plainly the first time and uses an index from the second lookup
 * on, which IndexUntil extends from where it last stopped. Key lookups return a pointer to the one
 * m_found, so a result holds only until the next lookup.
 */
#include "platform/profile/text_index.h"

#include <cstring>

#include "platform/ascii_fold.h"
#include "platform/cstring.h"

namespace profile {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::optional<TextIndex::HeaderLine> TextIndex::NextHeaderLine() const
{
    // Only a line whose first non-blank byte is '[' can be a header, so the search jumps from
    // '[' to '[' instead of reading every line; a '[' inside a line skips the rest of it.
    const char* data = m_text.data();
    // m_scanPos must be the start of a line: the walk back over blanks stops there and takes it
    // for one.
    size_t from = m_scanPos;
    while (from < m_text.size()) {
        const void* hit = std::memchr(data + from, '[', m_text.size() - from);
        if (!hit)
            break;
        const auto at = static_cast<size_t>(static_cast<const char*>(hit) - data);
        size_t start = at;
        while (start > m_scanPos && IsBlank(data[start - 1]) && !IsBreak(data[start - 1]))
            --start;
        // In "  [A]" the walk back reaches the line's start and the line is parsed; in "k=[x]" it
        // stops at '=', and the rest of the line is skipped.
        if (start == m_scanPos || IsBreak(data[start - 1])) {
            LineSpan line;
            LineCursor(m_text, start).Next(line);
            const ParsedLine parsed = ParseLine(m_text, line);
            if (parsed.kind == LineKind::Header)
                return HeaderLine{line, parsed.name};
            from = line.next;
        } else {
            from = at + platform::FindEither(data + at, m_text.size() - at, '\r', '\n');
        }
    }
    return std::nullopt;
}

bool TextIndex::HasKeyLineBefore(size_t end) const
{
    // Any byte that is not blank is enough, so the lines are not parsed.
    for (size_t i = m_scanPos; i < end; ++i)
        if (m_text[i] != '\n' && !IsBlank(m_text[i]))
            return true;
    return false;
}

bool TextIndex::ScanNextSection()
{
    if (m_scanDone)
        return false;
    const std::optional<HeaderLine> header = NextHeaderLine();
    const size_t headerStart = header ? header->line.start : m_text.size();
    if (m_sections.empty() && HasKeyLineBefore(headerStart)) {
        // Lines before the first header form a section with an empty name.
        m_sections.push_back({std::string_view(), npos, 0});
        // The scan stays at the header, which the next call then reads as a section of its own.
        m_scanPos = headerStart;
        return true;
    }
    if (!header) {
        m_scanPos = m_text.size();
        m_scanDone = true;
        return false;
    }
    m_sections.push_back({header->name, header->line.start, header->line.next});
    m_scanPos = header->line.next;
    return true;
}

size_t TextIndex::FindSection(std::string_view name)
{
    // The first lookup compares names directly; the second enters the sections read so far in the
    // map, in order, so that the first of several equal names is kept.
    if (++m_sectionLookups >= 2 && !m_sectionsIndexed) {
        m_sectionMap.Reserve(m_sections.size());
        BatchedInserts seen(&m_sectionMap);
        for (size_t i = 0; i < m_sections.size(); ++i)
            seen.Add(m_sections[i].name, i);
        m_sectionsIndexed = true;
    }
    if (m_sectionsIndexed) {
        if (const size_t* found = m_sectionMap.Find(name))
            return *found;
    } else {
        for (size_t i = 0; i < m_sections.size(); ++i)
            if (EqualsNoCase(m_sections[i].name, name))
                return i;
    }
    // Not among the sections read so far, so the first one of that name is still ahead.
    BatchedInserts scanned(m_sectionsIndexed ? &m_sectionMap : nullptr);
    // Each name is added before it is compared, so a map in use leaves out no section read, even
    // when the search stops here. npos comes back only once no header is left.
    while (ScanNextSection()) {
        const size_t index = m_sections.size() - 1;
        scanned.Add(m_sections[index].name, index);
        if (EqualsNoCase(m_sections[index].name, name))
            return index;
    }
    return npos;
}

LineSpan TextIndex::FirstLineOf(const Section& s) const
{
    // Where no key line is found the insert point follows this line: the header, or an empty span
    // at the body's start when there is none.
    LineSpan line{s.bodyStart, s.bodyStart, s.bodyStart};
    if (s.headerStart != npos)
        LineCursor(m_text, s.headerStart).Next(line);
    return line;
}

const KeyLine* TextIndex::LineAt(size_t start)
{
    LineCursor(m_text, start).Next(m_found.line);
    // The index keeps just where a line starts; the rest is worked out again here.
    m_found.equals = ParseLine(m_text, m_found.line).equals;
    return &m_found;
}

const KeyLine* TextIndex::ScanForKey(size_t section, std::optional<std::string_view> key, SectionKeys& keys)
{
    const Section& s = m_sections[section];
    LineCursor cursor(m_text, s.bodyStart);
    LineSpan line;
    LineSpan last = FirstLineOf(s);
    size_t count = 0;
    while (cursor.Next(line)) {
        const ParsedLine parsed = ParseLine(m_text, line);
        if (parsed.kind == LineKind::Header)
            break;
        if (parsed.kind != LineKind::Key)
            continue;
        if (key && EqualsNoCase(parsed.name, *key)) {
            m_found = {line, parsed.equals};
            return &m_found;
        }
        last = line;
        ++count;
    }
    // Reached only when the section was read to its end; a match returns earlier and leaves these
    // untouched. With the lines "a=1", blank, "b=2", blank, the count is 2 and the insert point
    // lies right after "b=2", before the last blank.
    keys.keyLines = count;
    keys.insert = {last.next, !last.hasBreak()};
    keys.insertKnown = true;
    return nullptr;
}

void TextIndex::StartIndexing(size_t section, SectionKeys& keys)
{
    const Section& s = m_sections[section];
    keys.indexed = true;
    keys.indexedTo = s.bodyStart;
    keys.last = FirstLineOf(s);
    // A first scan that read the whole section knows how many names the index will hold.
    if (keys.insertKnown)
        keys.byName.Reserve(keys.keyLines);
}

const KeyLine* TextIndex::IndexUntil(std::optional<std::string_view> key, SectionKeys& keys)
{
    // With a key, byName must be asked first, as lines before indexedTo are not read again.
    if (keys.indexComplete)
        return nullptr;
    // The key is not among the lines indexed so far, so its first line is still ahead.
    BatchedInserts scanned(&keys.byName);
    LineCursor cursor(m_text, keys.indexedTo);
    LineSpan line;
    while (cursor.Next(line)) {
        const ParsedLine parsed = ParseLine(m_text, line);
        if (parsed.kind == LineKind::Header)
            break;
        if (parsed.kind != LineKind::Key)
            continue;
        keys.last = line;
        scanned.Add(parsed.name, line.start);
        if (key && EqualsNoCase(parsed.name, *key)) {
            // The next call goes on behind this line, so no line is indexed twice.
            keys.indexedTo = line.next;
            m_found = {line, parsed.equals};
            return &m_found;
        }
    }
    keys.indexComplete = true;
    keys.insert = {keys.last.next, !keys.last.hasBreak()};
    keys.insertKnown = true;
    return nullptr;
}

const KeyLine* TextIndex::FindKey(size_t section, std::string_view key)
{
    SectionKeys& keys = m_keys[section];
    if (++keys.lookups >= 2 && !keys.indexed)
        StartIndexing(section, keys);
    if (!keys.indexed)
        return ScanForKey(section, key, keys);
    if (const size_t* start = keys.byName.Find(key))
        return LineAt(*start);
    return IndexUntil(key, keys);
}

InsertPoint TextIndex::InsertPointOf(size_t section)
{
    SectionKeys& keys = m_keys[section];
    // A lookup that found its key stopped there, so the section is now read to its end, with no
    // key to stop at.
    if (!keys.insertKnown) {
        if (keys.indexed)
            IndexUntil(std::nullopt, keys);
        else
            ScanForKey(section, std::nullopt, keys);
    }
    return keys.insert;
}

}  // namespace profile
