#include "profile/text_index.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_scan.h"
#include "platform/cstring.h"

namespace profile {

namespace {

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

TextIndex::Expected::Expected(const std::vector<std::string_view>& list) : filter(list.size()), found(list.size(), npos)
{
    // One run of bytes holds every name: a million names cost one allocation, not one each.
    size_t bytes = 0;
    for (const std::string_view name : list)
        bytes += name.size();
    storage.reserve(bytes);
    ends.reserve(list.size());
    for (const std::string_view name : list) {
        storage += name;
        ends.push_back(storage.size());
    }
    // `storage` is complete before the index refers to it, so the views stay valid.
    index.Reserve(list.size());
    BatchedInserts add(&index);
    size_t at = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string_view name(storage.data() + at, list[i].size());
        at += name.size();
        add.Add(name, i);
        filter.Add(NoCaseHash(name));
    }
    add.Flush();
    distinct = index.size() == list.size();
}

std::string_view TextIndex::Expected::NameAt(size_t i) const
{
    const size_t start = i == 0 ? 0 : ends[i - 1];
    return std::string_view(storage).substr(start, ends[i] - start);
}

size_t TextIndex::Expected::Slot(std::string_view name)
{
    if (distinct) {
        if (next > 0 && EqualsNoCase(NameAt(next - 1), name))
            return next - 1;
        if (next < ends.size() && EqualsNoCase(NameAt(next), name))
            return next++;
    }
    const size_t* slot = index.Find(name);
    if (!slot)
        return npos;
    next = *slot + 1;
    return *slot;
}

void TextIndex::Expected::Saw(std::string_view name, size_t at)
{
    // A file read for the names it was asked about in its own order meets them one after another.
    if (distinct && seen < ends.size() && EqualsNoCase(NameAt(seen), name)) {
        if (found[seen] == npos)
            found[seen] = at;
        ++seen;
        return;
    }
    const std::uint64_t hash = NoCaseHash(name);
    if (!filter.MayHold(hash))
        return;
    const size_t* slot = index.Find(name, hash);
    if (!slot)
        return;
    if (found[*slot] == npos)
        found[*slot] = at;
    seen = *slot + 1;
}

namespace {

// Announced names pay when they are fewer than the text's lines, which an index of the text
// would hold instead. A list longer than the text could have lines (every line takes two bytes
// at the least, and a quarter of its bytes is a generous bound) costs more than an index of the
// text, which then stays small: it is not kept, and lookups go as if never announced.
bool WorthAnnouncing(size_t names, std::string_view text)
{
    return names <= text.size() / 4;
}

}  // namespace

void TextIndex::ExpectSections(const std::vector<std::string_view>& names)
{
    if (WorthAnnouncing(names.size(), m_text))
        m_expectedSections = std::make_unique<Expected>(names);
}

void TextIndex::ExpectKeys(std::string_view section, const std::vector<std::string_view>& keys)
{
    if (WorthAnnouncing(keys.size(), m_text))
        m_expectedKeys.push_back({std::string(section), std::make_unique<Expected>(keys)});
}

std::optional<HeaderLine> FindHeaderLine(std::string_view text, size_t from)
{
    // Only a line whose first non-blank byte is '[' can be a header, so the search jumps from
    // '[' to '[' instead of reading every line; a '[' inside a line skips the rest of it.
    const char* data = text.data();
    const size_t lineStart = from;
    while (from < text.size()) {
        const void* hit = std::memchr(data + from, '[', text.size() - from);
        if (!hit)
            break;
        const auto at = static_cast<size_t>(static_cast<const char*>(hit) - data);
        size_t start = at;
        while (start > lineStart && IsBlank(data[start - 1]) && !IsBreak(data[start - 1]))
            --start;
        if (start == lineStart || IsBreak(data[start - 1])) {
            LineSpan line;
            LineCursor(text, start).Next(line);
            const ParsedLine parsed = ParseLine(text, line);
            if (parsed.kind == LineKind::Header)
                return HeaderLine{line, parsed.name};
            from = line.next;
        } else {
            from = at + platform::FindEither(data + at, text.size() - at, '\r', '\n');
        }
    }
    return std::nullopt;
}

bool TextIndex::HasKeyLineBefore(size_t end) const
{
    for (size_t i = m_scanPos; i < end; ++i)
        if (m_text[i] != '\n' && !IsBlank(m_text[i]))
            return true;
    return false;
}

bool TextIndex::ScanNextSection()
{
    if (m_scanDone)
        return false;
    const std::optional<HeaderLine> header = FindHeaderLine(m_text, m_scanPos);
    const size_t headerStart = header ? header->line.start : m_text.size();
    if (m_sections.empty() && HasKeyLineBefore(headerStart)) {
        // Lines before the first header form a section with an empty name.
        m_sections.push_back({std::string_view(), npos, 0});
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

void TextIndex::ResolveSections()
{
    // Each announced name is found by where its section's lines begin. The sections not yet
    // read are passed header by header and not recorded: a file of a million sections read for
    // a thousand names that it lacks makes no list of a million, and one it holds is recorded
    // when it is asked for (SectionWithBody).
    Expected& expected = *m_expectedSections;
    if (m_sections.empty())
        ScanNextSection();  // the lines before the first header, which have no header to pass
    for (const Section& section : m_sections)
        expected.Saw(section.name, section.bodyStart);
    if (!m_scanDone) {
        size_t from = m_scanPos;
        while (const std::optional<HeaderLine> header = FindHeaderLine(m_text, from)) {
            expected.Saw(header->name, header->line.next);
            from = header->line.next;
        }
    }
    expected.resolved = true;
}

size_t TextIndex::SectionWithBody(size_t bodyStart)
{
    // Sections are recorded in file order, so by where their lines begin.
    const auto recorded = std::lower_bound(m_sections.begin(), m_sections.end(), bodyStart,
                                           [](const Section& s, size_t start) { return s.bodyStart < start; });
    if (recorded != m_sections.end())
        return recorded->bodyStart == bodyStart ? static_cast<size_t>(recorded - m_sections.begin()) : npos;
    while (ScanNextSection())
        if (m_sections.back().bodyStart >= bodyStart)
            return m_sections.back().bodyStart == bodyStart ? m_sections.size() - 1 : npos;
    return npos;
}

size_t TextIndex::FindSection(std::string_view name)
{
    // Runs of lookups ask for one section ("Data") between others: the last section found is
    // answered without a probe. It is the first of its name, as every answer is.
    if (m_lastFound != npos && EqualsNoCase(m_sections[m_lastFound].name, name))
        return m_lastFound;
    const size_t found = FindSectionUncached(name);
    if (found != npos)
        m_lastFound = found;
    return found;
}

size_t TextIndex::FindSectionUncached(std::string_view name)
{
    if (m_expectedSections) {
        if (const size_t slot = m_expectedSections->Slot(name); slot != npos) {
            if (!m_expectedSections->resolved)
                ResolveSections();
            const size_t bodyStart = m_expectedSections->found[slot];
            return bodyStart == npos ? npos : SectionWithBody(bodyStart);
        }
    }
    const bool indexed = ++m_sectionLookups >= 2;
    size_t next = 0;
    if (indexed) {
        if (const size_t* found = m_sectionMap.Find(name))
            return *found;
        next = m_sectionsMapped;
    }
    // `name` is none of m_sections[0, next), so its first section is at `next` or later. Sections
    // an announced pass has read are indexed only as a lookup passes them, like those still unread.
    BatchedInserts mapped(indexed ? &m_sectionMap : nullptr);
    for (;;) {
        if (next == m_sections.size() && !ScanNextSection())
            return npos;
        const size_t index = next++;
        if (indexed) {
            mapped.Add(m_sections[index].name, index);
            m_sectionsMapped = next;
        }
        if (EqualsNoCase(m_sections[index].name, name))
            return index;
    }
}

LineSpan TextIndex::FirstLineOf(const Section& s) const
{
    LineSpan line{s.bodyStart, s.bodyStart, s.bodyStart};
    if (s.headerStart != npos)
        LineCursor(m_text, s.headerStart).Next(line);
    return line;
}

const KeyLine* TextIndex::LineAt(size_t start)
{
    LineCursor(m_text, start).Next(m_found.line);
    m_found.equals = ParseLine(m_text, m_found.line).equals;
    return &m_found;
}

const KeyLine* TextIndex::ScanForKey(size_t section, std::optional<std::string_view> key, SectionKeys& keys,
                                     Expected* expected)
{
    const Section& s = m_sections[section];
    LineCursor cursor(m_text, s.bodyStart);
    LineSpan line;
    ParsedLine parsed;
    LineSpan last = FirstLineOf(s);
    size_t count = 0;
    while (NextKeyLine(m_text, cursor, line, parsed)) {
        if (expected)
            expected->Saw(parsed.name, line.start);
        if (key && EqualsNoCase(parsed.name, *key)) {
            m_found = {line, parsed.equals};
            return &m_found;
        }
        last = line;
        ++count;
    }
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
    if (keys.indexComplete)
        return nullptr;
    // The key is not among the lines indexed so far, so its first line is still ahead.
    BatchedInserts scanned(&keys.byName);
    LineCursor cursor(m_text, keys.indexedTo);
    LineSpan line;
    ParsedLine parsed;
    while (NextKeyLine(m_text, cursor, line, parsed)) {
        keys.last = line;
        scanned.Add(parsed.name, line.start);
        if (key && EqualsNoCase(parsed.name, *key)) {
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

TextIndex::Expected* TextIndex::ExpectedKeysOf(size_t section)
{
    // Lookups only ever name the first section of a name, so the name tells the section.
    for (ExpectedKeys& e : m_expectedKeys)
        if (EqualsNoCase(e.section, m_sections[section].name))
            return e.keys.get();
    return nullptr;
}

const KeyLine* TextIndex::FindKey(size_t section, std::string_view key)
{
    if (Expected* expected = m_expectedKeys.empty() ? nullptr : ExpectedKeysOf(section)) {
        if (const size_t slot = expected->Slot(key); slot != npos) {
            if (!expected->resolved) {
                ScanForKey(section, std::nullopt, m_keys[section], expected);
                expected->resolved = true;
            }
            const size_t start = expected->found[slot];
            return start == npos ? nullptr : LineAt(start);
        }
    }
    auto it = m_keys.find(section);
    if (it == m_keys.end()) {
        // A file read for one key of each of many sections (a comment per identifier) keeps no
        // record of a section whose first lookup found its key: only that it was looked in.
        if (m_lookedIn.size() <= section)
            m_lookedIn.resize(m_sections.size());
        if (!m_lookedIn[section]) {
            m_lookedIn[section] = true;
            SectionKeys first;
            first.lookups = 1;
            if (const KeyLine* found = ScanForKey(section, key, first))
                return found;
            m_keys.emplace(section, std::move(first));
            return nullptr;
        }
        it = m_keys.emplace(section, SectionKeys{}).first;
        it->second.lookups = 1;
    }
    SectionKeys& keys = it->second;
    if (++keys.lookups >= 2 && !keys.indexed)
        StartIndexing(section, keys);
    if (!keys.indexed)
        return ScanForKey(section, key, keys);
    if (const KeyLine* next = TakeNextLineIf(key, keys))
        return next;
    if (const size_t* start = keys.byName.Find(key))
        return LineAt(*start);
    return IndexUntil(key, keys);
}

void TextIndex::IndexAllKeys(size_t section)
{
    SectionKeys& keys = m_keys[section];
    if (!keys.indexed)
        StartIndexing(section, keys);
    IndexUntil(std::nullopt, keys);
}

const KeyLine* TextIndex::TakeNextLineIf(std::string_view key, SectionKeys& keys)
{
    if (keys.indexComplete)
        return nullptr;
    LineCursor cursor(m_text, keys.indexedTo);
    LineSpan line;
    ParsedLine parsed;
    if (!NextKeyLine(m_text, cursor, line, parsed) || !EqualsNoCase(parsed.name, key))
        return nullptr;
    // Inserted only when no earlier line has the name; else that line, in the index, is the answer.
    if (!keys.byName.Insert(parsed.name, line.start))
        return nullptr;
    keys.last = line;
    keys.indexedTo = line.next;
    m_found = {line, parsed.equals};
    return &m_found;
}

InsertPoint TextIndex::InsertPointOf(size_t section)
{
    SectionKeys& keys = m_keys[section];
    if (!keys.insertKnown) {
        const size_t body = m_sections[section].bodyStart;
        const auto known = std::lower_bound(m_knownInserts.begin(), m_knownInserts.end(), body,
                                            [](const auto& entry, size_t start) { return entry.first < start; });
        if (known != m_knownInserts.end() && known->first == body)
            return known->second;
        if (keys.indexed)
            IndexUntil(std::nullopt, keys);
        else
            ScanForKey(section, std::nullopt, keys);
    }
    return keys.insert;
}

TextIndex TextIndex::WithInsertPointsOnly() const
{
    TextIndex fresh(m_text);
    fresh.m_knownInserts = m_knownInserts;
    for (const auto& [section, keys] : m_keys)
        if (keys.insertKnown)
            fresh.m_knownInserts.emplace_back(m_sections[section].bodyStart, keys.insert);
    std::sort(fresh.m_knownInserts.begin(), fresh.m_knownInserts.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    fresh.m_knownInserts.erase(std::unique(fresh.m_knownInserts.begin(), fresh.m_knownInserts.end(),
                                           [](const auto& a, const auto& b) { return a.first == b.first; }),
                               fresh.m_knownInserts.end());
    return fresh;
}

}  // namespace profile
