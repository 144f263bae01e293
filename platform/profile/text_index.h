// Lazy lookups over a profile file's text: sections and keys are found by a scan that stops at
// the first match, and hash indexes are built only for what is looked up more than once, so one
// read costs one partial pass and many reads cost one pass in all.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/profile/line_syntax.h"
#include "platform/profile/nocase_index.h"

namespace profile {

struct KeyLine {
    LineSpan line;
    size_t equals = std::string_view::npos;   // npos: a key line without '='
};

// Where a new key of a section goes: after the break of its last non-blank line.
struct InsertPoint {
    size_t offset = 0;
    bool needsBreak = false;   // that line is the file's last and has no break
};

class TextIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit TextIndex(std::string_view text) : m_text(text) {}

    // The first section named `name`, or npos.
    size_t FindSection(std::string_view name);
    // The first key named `key` in section `section`; nullptr when there is none.
    const KeyLine* FindKey(size_t section, std::string_view key);
    InsertPoint InsertPointOf(size_t section);

    // Calls fn(const ParsedLine&, const LineSpan&) for each key line of `section`, in order.
    template <typename Fn>
    void ForEachKey(size_t section, Fn&& fn) const;

private:
    struct Section {
        std::string_view name;
        size_t headerStart = npos;   // npos: the lines before the first header
        size_t bodyStart = 0;
    };
    struct SectionKeys {
        unsigned lookups = 0;
        bool indexed = false;
        NoCaseIndex byName;            // into `lines`
        std::vector<KeyLine> lines;
        bool insertKnown = false;
        InsertPoint insert;
    };

    bool ScanNextSection();
    void IndexKeys(size_t section, SectionKeys& keys);
    // Scans `section` for `key` without indexing; on a miss records the insert point.
    const KeyLine* ScanForKey(size_t section, std::string_view key, SectionKeys& keys);

    std::string_view m_text;
    std::vector<Section> m_sections;
    size_t m_scanPos = 0;
    bool m_scanDone = false;
    bool m_sawHeader = false;
    unsigned m_sectionLookups = 0;
    bool m_sectionsIndexed = false;
    NoCaseIndex m_sectionMap;
    std::unordered_map<size_t, SectionKeys> m_keys;
    KeyLine m_found;   // the result of an unindexed scan
};

template <typename Fn>
void TextIndex::ForEachKey(size_t section, Fn&& fn) const
{
    LineCursor cursor(m_text, m_sections[section].bodyStart);
    LineSpan line;
    while (cursor.Next(line)) {
        const ParsedLine parsed = ParseLine(m_text, line);
        if (parsed.kind == LineKind::Header)
            break;
        if (parsed.kind == LineKind::Key)
            fn(parsed, line);
    }
}

}  // namespace profile
