// Reads of a text asked for in the order the text holds them, as a run copying a file's entries
// from first to last asks: each answer goes on with one forward pass, and what the pass has met
// is kept as name hashes only, so that a million answers cost one read of the text and a few
// megabytes. What a forward pass cannot answer for certain (a name met before, or asked out of
// order) it leaves to the document's own lookups.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "profile/line_syntax.h"

namespace profile {

struct InOrderAnswer {
    enum class Kind {
        Value,    // `value` is what Document::Get gives
        Missing,  // Get gives nullopt
        Unknown,  // not known from the pass: ask Get
    };
    Kind kind = Kind::Unknown;
    std::string_view value;  // Value: a view into the text
};

// 64-bit name hashes met so far: a name whose hash is absent was certainly not met.
class HashesMet {
public:
    bool Contains(std::uint64_t hash) const;
    void Insert(std::uint64_t hash);

private:
    std::vector<std::uint64_t> m_slots;  // 0: empty
    size_t m_count = 0;
};

// Get(section, key) with one `key` for sections asked one after another, over the text of a
// document that holds no edits. A section asked for again is never answered from the pass
// (Unknown), whether it was found or not: callers may rely on that to tell a repeat.
class SectionsInOrder {
public:
    // `text` and `key` must outlive the reader.
    SectionsInOrder(std::string_view text, std::string_view key) : m_text(text), m_key(key) {}
    InOrderAnswer Read(std::string_view section);

private:
    std::string_view m_text;
    std::string_view m_key;
    size_t m_pos = 0;  // where the next header search starts (a line start)
    bool m_done = false;
    HashesMet m_met;  // every header passed
};

// Get(section, key) with one `section` for keys asked one after another, over the text of a
// document that holds no edits.
class KeysInOrder {
public:
    // `text` must outlive the reader.
    KeysInOrder(std::string_view text, std::string_view section);
    InOrderAnswer Read(std::string_view key);

private:
    std::string_view m_text;
    bool m_known = false;  // a named section: its first one found (or known absent)
    LineCursor m_cursor;
    bool m_done = false;
    HashesMet m_met;  // every key line passed
};

}  // namespace profile
