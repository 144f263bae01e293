// A hash index from names to numbers where names compare without regard to ASCII letter case:
// open addressing over views into the text, the first name inserted kept. Sized for the
// 100,000-name files the store meets, where a node-based map spends its time allocating and a
// table filled one name at a time waits on memory for every slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace profile {

std::uint64_t NoCaseHash(std::string_view name);
// A cheaper hash for a first test of many names against a few: names equal in any letter case
// get equal values, as with NoCaseHash, but a byte's 0x20 bit is read as set in every byte (not
// only in letters), so a few more names share a value. Every byte counts; it costs one
// multiplication per eight bytes where NoCaseHash costs a case fold and a wide one.
std::uint64_t NoCaseQuickHash(std::string_view name);

struct NamedValue {
    std::string_view name;
    size_t value;
};

class NoCaseIndex {
public:
    NoCaseIndex() = default;
    // An index of names the caller already holds in `names`, which must outlive it: each name
    // inserted is names[value], so that the index keeps only the value of each (8 bytes a name
    // instead of 24). Checked builds stop at an insert that breaks this.
    explicit NoCaseIndex(const std::vector<std::string_view>* names) : m_names(names) {}

    // Adds `name` -> `value` unless the name (in any letter case) is already there.
    // Returns false when it was there; the first value stays.
    bool Insert(std::string_view name, size_t value);
    // Insert of each item in order. The items' slots are fetched from memory together. With
    // `added`, added[i] says what Insert of items[i] returned; with `hashes`, hashes[i] ==
    // NoCaseHash(items[i].name).
    void InsertAll(const NamedValue* items, size_t count, bool* added = nullptr, const std::uint64_t* hashes = nullptr);
    // The value of `name`, or nullptr.
    const size_t* Find(std::string_view name) const;
    // The same, with `hash` == NoCaseHash(name) known.
    const size_t* Find(std::string_view name, std::uint64_t hash) const;
    // Find of each name in order, found[i] for names[i]; the names' slots are fetched from
    // memory together, as InsertAll fetches them. With `hashes`, hashes[i] == NoCaseHash(names[i]).
    void FindAll(const std::string_view* names, size_t count, const size_t** found,
                 const std::uint64_t* hashes = nullptr) const;
    // Room for `count` names without growing.
    void Reserve(size_t count);
    size_t size() const { return m_names ? m_values.size() : m_entries.size(); }

private:
    struct Entry {
        std::string_view name;
        size_t value;
    };
    // Small slots keep the probed table in cache. The tag is the hash's high half and also
    // gives the slot's home, so that growing moves slots without reading any name again.
    struct Slot {
        std::uint32_t tag = 0;  // 0: empty
        std::uint32_t entry = 0;
    };
    void Rehash(size_t slotCount);
    void MakeRoomFor(size_t count);
    bool InsertTagged(std::uint32_t tag, std::string_view name, size_t value);
    std::string_view NameOf(std::uint32_t entry) const
    {
        return m_names ? (*m_names)[m_values[entry]] : m_entries[entry].name;
    }
    const size_t* ValueOf(std::uint32_t entry) const { return m_names ? &m_values[entry] : &m_entries[entry].value; }

    const std::vector<std::string_view>* m_names = nullptr;
    std::vector<Entry> m_entries;  // without m_names
    std::vector<size_t> m_values;  // with m_names
    std::vector<Slot> m_slots;
};

// One bit per hash value (its low bits) of a set of names: a clear bit tells that a name is
// none of them without probing an index, as most names read in a pass for a few are not. The
// names added and those tested go by one hash function (NoCaseHash or NoCaseQuickHash).
class NameFilter {
public:
    explicit NameFilter(size_t names);  // sized for this many names
    void Add(std::uint64_t hash) { m_bits[Bit(hash) / 64] |= std::uint64_t{1} << (Bit(hash) % 64); }
    bool MayHold(std::uint64_t hash) const { return (m_bits[Bit(hash) / 64] >> (Bit(hash) % 64) & 1) != 0; }

private:
    size_t Bit(std::uint64_t hash) const { return static_cast<size_t>(hash) & m_mask; }
    std::vector<std::uint64_t> m_bits;
    size_t m_mask;
};

// Collects names and inserts them into an index in batches (see NoCaseIndex::InsertAll), at the
// latest when it goes; until then a name added is not yet in the index.
class BatchedInserts {
public:
    explicit BatchedInserts(NoCaseIndex* index) : m_index(index) {}  // null: adds nothing
    BatchedInserts(const BatchedInserts&) = delete;
    BatchedInserts& operator=(const BatchedInserts&) = delete;
    ~BatchedInserts() { Flush(); }

    void Add(std::string_view name, size_t value)
    {
        if (!m_index)
            return;
        m_items[m_count++] = {name, value};
        if (m_count == m_items.size())
            Flush();
    }
    void Flush()
    {
        if (m_count != 0)
            m_index->InsertAll(m_items.data(), m_count);
        m_count = 0;
    }

private:
    NoCaseIndex* m_index;
    std::array<NamedValue, 16> m_items{};
    size_t m_count = 0;
};

}  // namespace profile
