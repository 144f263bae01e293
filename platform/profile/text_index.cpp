#include "platform/profile/text_index.h"

#include "platform/cstring.h"

namespace profile {

bool TextIndex::ScanNextSection()
{
    if (m_scanDone)
        return false;
    LineCursor cursor(m_text, m_scanPos);
    LineSpan line;
    while (cursor.Next(line)) {
        const ParsedLine parsed = ParseLine(m_text, line);
        if (parsed.kind == LineKind::Header) {
            m_sawHeader = true;
            m_sections.push_back({parsed.name, line.start, line.next});
            m_scanPos = line.next;
            return true;
        }
        if (parsed.kind == LineKind::Key && !m_sawHeader && m_sections.empty()) {
            // Lines before the first header form a section with an empty name.
            m_sections.push_back({std::string_view(), npos, 0});
            m_scanPos = line.next;
            return true;
        }
    }
    m_scanPos = m_text.size();
    m_scanDone = true;
    return false;
}

size_t TextIndex::FindSection(std::string_view name)
{
    if (++m_sectionLookups >= 2 && !m_sectionsIndexed) {
        for (size_t i = 0; i < m_sections.size(); ++i)
            m_sectionMap.Insert(m_sections[i].name, i);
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
    while (ScanNextSection()) {
        const size_t index = m_sections.size() - 1;
        const std::string_view found = m_sections[index].name;
        if (m_sectionsIndexed && !m_sectionMap.Insert(found, index))
            continue;
        if (EqualsNoCase(found, name))
            return index;
    }
    return npos;
}

const KeyLine* TextIndex::ScanForKey(size_t section, std::string_view key, SectionKeys& keys)
{
    const Section& s = m_sections[section];
    LineCursor cursor(m_text, s.bodyStart);
    LineSpan line;
    LineSpan last{s.bodyStart, s.bodyStart, s.bodyStart};
    bool haveLast = false;
    if (s.headerStart != npos) {
        LineCursor header(m_text, s.headerStart);
        header.Next(last);
        haveLast = true;
    }
    while (cursor.Next(line)) {
        const ParsedLine parsed = ParseLine(m_text, line);
        if (parsed.kind == LineKind::Header)
            break;
        if (parsed.kind != LineKind::Key)
            continue;
        if (EqualsNoCase(parsed.name, key)) {
            m_found = {line, parsed.equals};
            return &m_found;
        }
        last = line;
        haveLast = true;
    }
    if (haveLast && !keys.insertKnown) {
        keys.insert = {last.next, !last.hasBreak()};
        keys.insertKnown = true;
    }
    return nullptr;
}

void TextIndex::IndexKeys(size_t section, SectionKeys& keys)
{
    const Section& s = m_sections[section];
    LineSpan last{s.bodyStart, s.bodyStart, s.bodyStart};
    if (s.headerStart != npos) {
        LineCursor header(m_text, s.headerStart);
        header.Next(last);
    }
    // Gathered first, so that the index is sized once instead of growing as it fills.
    std::vector<std::pair<std::string_view, KeyLine>> found;
    ForEachKey(section, [&](const ParsedLine& parsed, const LineSpan& line) {
        found.push_back({parsed.name, KeyLine{line, parsed.equals}});
        last = line;
    });
    keys.byName.Reserve(found.size());
    keys.lines.reserve(found.size());
    for (const auto& [name, keyLine] : found)
        if (keys.byName.Insert(name, keys.lines.size()))
            keys.lines.push_back(keyLine);
    keys.insert = {last.next, !last.hasBreak()};
    keys.insertKnown = true;
    keys.indexed = true;
}

const KeyLine* TextIndex::FindKey(size_t section, std::string_view key)
{
    SectionKeys& keys = m_keys[section];
    if (++keys.lookups >= 2 && !keys.indexed)
        IndexKeys(section, keys);
    if (!keys.indexed)
        return ScanForKey(section, key, keys);
    const size_t* found = keys.byName.Find(key);
    return found ? &keys.lines[*found] : nullptr;
}

InsertPoint TextIndex::InsertPointOf(size_t section)
{
    SectionKeys& keys = m_keys[section];
    if (!keys.insertKnown)
        IndexKeys(section, keys);
    return keys.insert;
}

}  // namespace profile
