// A hash index from names to numbers where names compare without regard to ASCII letter case:
// open addressing over views into the text, the first name inserted kept. Sized for the
// 100,000-name files the store meets, where a node-based map spends its time allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace profile {

std::uint64_t NoCaseHash(std::string_view name);

class NoCaseIndex {
public:
    // Adds `name` -> `value` unless the name (in any letter case) is already there.
    // Returns false when it was there; the first value stays.
    bool Insert(std::string_view name, size_t value);
    // The value of `name`, or nullptr.
    const size_t* Find(std::string_view name) const;
    // Room for `count` names without growing.
    void Reserve(size_t count);
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::string_view name;
        size_t value;
        std::uint64_t hash;   // kept so that growing never reads the names again
    };
    // Small slots keep the probed table in cache: a hash tag and an index into m_entries.
    struct Slot {
        std::uint32_t tag = 0;     // 0: empty (real tags have the low bit set)
        std::uint32_t entry = 0;
    };
    void Rehash(size_t slotCount);

    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots;
};

}  // namespace profile
