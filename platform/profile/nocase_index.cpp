/*
 * Maps names to numbers through two vectors: entries in the order of insertion, and a table of
 * slots pointing into them. A name's hash is split, the high half choosing the first slot to probe
 * and the low half serving as tag; names are compared only when tags agree. The entries hold
 * views, so the text behind them must outlive the index.
 */
#include "platform/profile/nocase_index.h"

#include <cstring>

#include "platform/ascii_fold.h"
#include "platform/cstring.h"

namespace profile {

namespace {

constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kMultiplier = 0xD6E8FEB86659FD93ULL;

// Full 64x64 -> 128-bit product folded to 64 bits: every input bit reaches every output bit,
// so names that differ only in their last digits still spread over the whole table.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b)
{
    const __uint128_t product = static_cast<__uint128_t>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}  // namespace

std::uint64_t NoCaseHash(std::string_view name)
{
    std::uint64_t h = kSeed ^ name.size();
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8)
        h = Mix(h ^ platform::FoldCase8(platform::Load8(name.data() + i)), kMultiplier);
    // The last 1 to 7 bytes are padded with zeros; the length in the seed lets a name and the same
    // name ending in zero bytes start from different values.
    if (i < name.size()) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, name.data() + i, name.size() - i);
        h = Mix(h ^ platform::FoldCase8(chunk), kMultiplier);
    }
    return Mix(h, kSeed) | 1;   // the low half is the tag, never 0
}

void NoCaseIndex::Rehash(size_t slotCount)
{
    m_slots.assign(slotCount, Slot{});
    const size_t mask = slotCount - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const std::uint64_t hash = m_entries[i].hash;
        size_t at = static_cast<size_t>(hash >> 32) & mask;
        // Entries are already distinct, so a free slot is all that is sought.
        while (m_slots[at].tag != 0)
            at = (at + 1) & mask;
        m_slots[at] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(i)};
    }
}

void NoCaseIndex::Reserve(size_t count)
{
    // 100 names need 200 slots: 64 doubles to 128, then to 256.
    size_t slots = m_slots.empty() ? 64 : m_slots.size();
    while (slots < count * 2)
        slots *= 2;
    m_entries.reserve(count);
    if (slots != m_slots.size())
        Rehash(slots);
}

bool NoCaseIndex::Insert(std::string_view name, size_t value)
{
    // At least half the slots stay empty, so every probe comes to an end. With 64 slots the 32nd
    // name still fits; the 33rd makes 66 > 64 and doubles the table, whose size must stay a power
    // of two for the mask.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        Rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
    const std::uint64_t hash = NoCaseHash(name);
    const auto tag = static_cast<std::uint32_t>(hash);
    const size_t mask = m_slots.size() - 1;
    size_t at = static_cast<size_t>(hash >> 32) & mask;
    while (m_slots[at].tag != 0) {
        if (m_slots[at].tag == tag && EqualsNoCase(m_entries[m_slots[at].entry].name, name))
            return false;
        at = (at + 1) & mask;
    }
    m_slots[at] = {tag, static_cast<std::uint32_t>(m_entries.size())};
    m_entries.push_back({name, value, hash});
    return true;
}

const size_t* NoCaseIndex::Find(std::string_view name) const
{
    if (m_slots.empty())
        return nullptr;
    const std::uint64_t hash = NoCaseHash(name);
    const auto tag = static_cast<std::uint32_t>(hash);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = static_cast<size_t>(hash >> 32) & mask; m_slots[at].tag != 0; at = (at + 1) & mask) {
        const Entry& entry = m_entries[m_slots[at].entry];
        // The pointer leads into m_entries and may dangle after the next Insert.
        if (m_slots[at].tag == tag && EqualsNoCase(entry.name, name))
            return &entry.value;
    }
    return nullptr;
}

}  // namespace profile
