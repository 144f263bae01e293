// Reads of a text asked for in the order the text holds them, as a run copying a file's entries
// from first to last asks: each answer goes on with one forward pass, and only the names the
// pass went by unasked are kept, as hashes, so that a million answers in file order cost one
// read of the text and next to no memory. What a forward pass cannot answer for certain it
// leaves to the document's own lookups.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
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
    bool empty() const { return m_count == 0; }
    bool Contains(std::uint64_t hash) const;
    void Insert(std::uint64_t hash);
    // Insert of each, their slots fetched from memory together: a pass over a thousand names
    // unasked between two asked would otherwise wait on memory for each.
    void InsertAll(const std::uint64_t* hashes, size_t count);

private:
    size_t Home(std::uint64_t stored) const;
    void Grow(size_t slots);
    void MakeRoomFor(size_t count);
    void Place(std::uint64_t stored);
    std::vector<std::uint64_t> m_slots;  // 0: empty; filled up to four in five
    size_t m_count = 0;
};

// The names a reader was asked, letter case folded, kept in checked builds only (see
// platform/checked.h): a name asked a second time is a broken precondition there.
class AskedOnce {
public:
    void Asked(std::string_view name);

private:
    std::unordered_set<std::string> m_names;
};

// False when `name` will never be asked for: a pass then need not keep it when it goes by it
// unasked. It may say true of any name. Asked of every name a pass goes by, so it should be
// cheaper than the NoCaseHash the pass spends on each name kept.
using MayBeAsked = std::function<bool(std::string_view name)>;

// Get(section, key) with one `key` for sections asked one after another, over the text of a
// document that holds no edits. Each name is asked for at most once, letter case aside: a name
// asked again may be answered wrongly (debug and sanitizer builds stop there, see AskedOnce).
class SectionsInOrder {
public:
    // `text` and `key` must outlive the reader; with `mayBeAsked`, only names it may say yes to
    // are asked for.
    SectionsInOrder(std::string_view text, std::string_view key, MayBeAsked mayBeAsked = {})
        : m_text(text), m_key(key), m_mayBeAsked(std::move(mayBeAsked))
    {}
    InOrderAnswer Read(std::string_view section);

private:
    // The first `m_key` line of the section whose body starts at `body`.
    InOrderAnswer KeyIn(size_t body) const;

    std::string_view m_text;
    std::string_view m_key;
    MayBeAsked m_mayBeAsked;
    size_t m_pos = 0;  // where the next header search starts (a line start)
    bool m_done = false;
    HashesMet m_passed;  // every header passed unasked
    AskedOnce m_asked;
};

// Get(section, key) with one `section` for keys asked one after another, over the text of a
// document that holds no edits. Each key is asked for at most once, letter case aside.
class KeysInOrder {
public:
    // `text` must outlive the reader; `mayBeAsked` as for SectionsInOrder.
    KeysInOrder(std::string_view text, std::string_view section, MayBeAsked mayBeAsked = {});
    InOrderAnswer Read(std::string_view key);

private:
    std::string_view m_text;
    MayBeAsked m_mayBeAsked;
    bool m_known = false;  // a named section: its first one found (or known absent)
    LineCursor m_cursor;
    bool m_done = false;
    HashesMet m_passed;  // every key line passed unasked
    AskedOnce m_asked;
};

}  // namespace profile
