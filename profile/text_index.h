// Lazy lookups over a profile file's text: sections and keys are found by a scan that stops at
// the first match, and hash indexes are built only for what is looked up more than once, so one
// read costs one partial pass and many reads cost one pass in all. Names announced beforehand
// are answered by one pass that checks each name read against them, instead of indexing every
// name of a large file to answer a few.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "profile/line_syntax.h"
#include "profile/nocase_index.h"

namespace profile {

struct KeyLine {
    LineSpan line;
    size_t equals = std::string_view::npos;  // npos: a key line without '='
};

// Where a new key of a section goes: after the break of its last non-blank line.
struct InsertPoint {
    size_t offset = 0;
    bool needsBreak = false;  // that line is the file's last and has no break
};

// A header line and its section name (a view into the text).
struct HeaderLine {
    LineSpan line;
    std::string_view name;
};
// The first header line of `text` at or after `from`, which is where a line starts; nullopt when
// there is none.
std::optional<HeaderLine> FindHeaderLine(std::string_view text, size_t from);

// Moves `cursor` to the next key line of the section it is in and parses it; false at the end
// of the section (a header line, or the end of the text).
inline bool NextKeyLine(std::string_view text, LineCursor& cursor, LineSpan& line, ParsedLine& parsed)
{
    while (cursor.Next(line)) {
        parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::Header)
            return false;
        if (parsed.kind == LineKind::Key)
            return true;
    }
    return false;
}

class TextIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    explicit TextIndex(std::string_view text) : m_text(text) {}

    // A fresh index of the same text that keeps, of all this one built, only where the new keys
    // of each section go as far as it knows that: what the write of a document asks once its
    // lookups are over, which would otherwise read a whole section again.
    TextIndex WithInsertPointsOnly() const;

    // Sections, and keys of a section, about to be looked up; the names are copied.
    void ExpectSections(const std::vector<std::string_view>& names);
    void ExpectKeys(std::string_view section, const std::vector<std::string_view>& keys);

    // The first section named `name`, or npos.
    size_t FindSection(std::string_view name);
    // The first key named `key` in section `section`; nullptr when there is none. The line
    // stays valid until the next call.
    const KeyLine* FindKey(size_t section, std::string_view key);
    InsertPoint InsertPointOf(size_t section);
    // Indexes every key line of `section` now; later FindKey calls in it are one probe each.
    void IndexAllKeys(size_t section);
    // The name of `section` as its header gives it (a view into the text).
    std::string_view SectionName(size_t section) const { return m_sections[section].name; }
    // Where the lines of `section` (after its header) begin.
    size_t BodyStart(size_t section) const { return m_sections[section].bodyStart; }

private:
    // Announced names, and where the one pass that resolves them all found each (npos: nowhere).
    struct Expected {
        explicit Expected(const std::vector<std::string_view>& list);
        Expected(const Expected&) = delete;
        Expected& operator=(const Expected&) = delete;
        // The position of `name` in the list (its first, in any letter case), or npos. Lookups
        // made in list order are answered by comparing with the name after the last answer (or
        // that one again), bytes read in order instead of a probe into a large table.
        size_t Slot(std::string_view name);
        void Saw(std::string_view name, size_t at);
        std::string_view NameAt(size_t i) const;

        std::string storage;       // the names, one after another
        std::vector<size_t> ends;  // where each name ends in `storage`
        bool distinct = false;     // no name repeats another: position i is the slot of name i
        size_t next = 0;           // the position after the last answer
        size_t seen = 0;           // the position after the last name Saw met in list order
        NoCaseIndex index;         // name -> position in `found`
        NameFilter filter;
        std::vector<size_t> found;  // by position: a key's line start, a section's body start
        bool resolved = false;
    };
    struct ExpectedKeys {
        std::string section;
        std::unique_ptr<Expected> keys;
    };

    struct Section {
        std::string_view name;
        size_t headerStart = npos;  // npos: the lines before the first header
        size_t bodyStart = 0;
    };
    // The key lookups of one section. The first scans without indexing; from the second on,
    // key lines are indexed as a scan passes them, each line read by one indexing scan only.
    struct SectionKeys {
        unsigned lookups = 0;
        bool indexed = false;
        NoCaseIndex byName;          // key name -> start of the first line of that name
        size_t indexedTo = 0;        // the indexing scan has read the lines before this offset
        bool indexComplete = false;  // ... and all of them, up to the next header
        LineSpan last;               // the last non-blank line the indexing scan read
        size_t keyLines = 0;         // counted by a first scan that read the whole section
        bool insertKnown = false;
        InsertPoint insert;
    };

    size_t FindSectionUncached(std::string_view name);
    bool ScanNextSection();
    // Whether a non-blank line starts in [m_scanPos, end).
    bool HasKeyLineBefore(size_t end) const;
    LineSpan FirstLineOf(const Section& s) const;
    void StartIndexing(size_t section, SectionKeys& keys);
    // Scans `section` for `key` (when given) without indexing, showing each key line to
    // `expected` (when given); on a miss records the insert point and the number of key lines.
    const KeyLine* ScanForKey(size_t section, std::optional<std::string_view> key, SectionKeys& keys,
                              Expected* expected = nullptr);
    // Indexes the key lines from keys.indexedTo on until a first line of `key` (when given) or
    // the end of the section.
    const KeyLine* IndexUntil(std::optional<std::string_view> key, SectionKeys& keys);
    const KeyLine* LineAt(size_t start);
    // Lookups in file order ask, as a rule, for the very line the indexing scan reads next: that
    // line, when it is the first of `key`, is indexed and answered with one insertion instead of
    // a probe that misses and an insertion after it. nullptr otherwise, nothing changed.
    const KeyLine* TakeNextLineIf(std::string_view key, SectionKeys& keys);
    Expected* ExpectedKeysOf(size_t section);
    // Resolves the announced sections, each found as where its lines begin.
    void ResolveSections();
    // The section whose lines begin at `bodyStart` (one a resolve found), recorded now if it was
    // not yet; npos when no section begins there.
    size_t SectionWithBody(size_t bodyStart);

    std::string_view m_text;
    std::vector<Section> m_sections;
    size_t m_scanPos = 0;
    bool m_scanDone = false;
    unsigned m_sectionLookups = 0;
    size_t m_sectionsMapped = 0;  // m_sections[0, this) are in m_sectionMap
    NoCaseIndex m_sectionMap;
    std::unique_ptr<Expected> m_expectedSections;
    std::vector<ExpectedKeys> m_expectedKeys;
    std::unordered_map<size_t, SectionKeys> m_keys;
    std::vector<bool> m_lookedIn;  // by section: FindKey was called for it (a record or not)
    // Insert points an earlier index of this text knew, by the body start of their section, in
    // that order: a section is known by where its lines begin.
    std::vector<std::pair<size_t, InsertPoint>> m_knownInserts;
    KeyLine m_found;            // the result of the last FindKey
    size_t m_lastFound = npos;  // the last section FindSection found
};

}  // namespace profile
