#include "profile/nocase_index.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_scan.h"
#include "platform/checked.h"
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

namespace {

// The last 1 to 8 bytes of a name as one word, without a byte-by-byte copy: overlapping loads
// when the name is long enough, three bytes of a short one otherwise. Equal names (in any
// letter case, once folded) give equal words.
std::uint64_t TailWord(const char* data, size_t size)
{
    if (size >= 8)
        return platform::Load8(data + size - 8);
    if (size >= 4) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + size - 4, 4);
        return low | (static_cast<std::uint64_t>(high) << 32);
    }
    if (size == 0)
        return 0;
    const auto byte = [&](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])); };
    return byte(0) | (byte(size / 2) << 8) | (byte(size - 1) << 16);
}

}  // namespace

std::uint64_t NoCaseHash(std::string_view name)
{
    std::uint64_t h = kSeed ^ name.size();
    const char* p = name.data();
    size_t rest = name.size();
    for (; rest > 8; p += 8, rest -= 8)
        h = Mix(h ^ platform::FoldCase8(platform::Load8(p)), kMultiplier);
    h = Mix(h ^ platform::FoldCase8(TailWord(name.data(), name.size())), kMultiplier);
    return Mix(h, kSeed);
}

std::uint64_t NoCaseQuickHash(std::string_view name)
{
    // Setting 0x20 in every byte maps each capital letter onto its small one; names equal in any
    // letter case map onto the same bytes.
    constexpr std::uint64_t kBit5 = 0x2020202020202020ULL;
    std::uint64_t h = kSeed ^ name.size();
    const char* p = name.data();
    size_t rest = name.size();
    for (; rest > 8; p += 8, rest -= 8)
        h = (h ^ (platform::Load8(p) | kBit5)) * kMultiplier;
    h ^= TailWord(name.data(), name.size()) | kBit5;
    return Mix(h, kMultiplier);
}

namespace {

std::uint32_t TagOf(std::uint64_t hash)
{
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    return tag != 0 ? tag : 1;
}

std::uint32_t TagOf(std::string_view name)
{
    return TagOf(NoCaseHash(name));
}

constexpr size_t kMinSlots = 64;

}  // namespace

NameFilter::NameFilter(size_t names)
{
    size_t bits = 64;
    while (bits < names * 16)
        bits *= 2;
    m_bits.assign(bits / 64, 0);
    m_mask = bits - 1;
}

void NoCaseIndex::Rehash(size_t slotCount)
{
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    const size_t mask = slotCount - 1;
    for (const Slot& slot : old) {
        if (slot.tag == 0)
            continue;
        size_t at = slot.tag & mask;
        while (m_slots[at].tag != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

void NoCaseIndex::MakeRoomFor(size_t count)
{
    const size_t needed = size() + count;
    if (needed * 2 <= m_slots.size())
        return;
    size_t slots = m_slots.empty() ? kMinSlots : m_slots.size();
    while (slots < needed * 2)
        slots *= 2;
    Rehash(slots);
}

void NoCaseIndex::Reserve(size_t count)
{
    if (m_names)
        m_values.reserve(count);
    else
        m_entries.reserve(count);
    if (count > size())
        MakeRoomFor(count - size());
}

bool NoCaseIndex::InsertTagged(std::uint32_t tag, std::string_view name, size_t value)
{
    const size_t mask = m_slots.size() - 1;
    size_t at = tag & mask;
    while (m_slots[at].tag != 0) {
        if (m_slots[at].tag == tag && EqualsNoCase(NameOf(m_slots[at].entry), name))
            return false;
        at = (at + 1) & mask;
    }
    m_slots[at] = {tag, static_cast<std::uint32_t>(size())};
    if (m_names) {
        platform::Require(value < m_names->size() && (*m_names)[value].data() == name.data() &&
                              (*m_names)[value].size() == name.size(),
                          "a name of an index over a list is the list's own");
        m_values.push_back(value);
    } else {
        m_entries.push_back({name, value});
    }
    return true;
}

bool NoCaseIndex::Insert(std::string_view name, size_t value)
{
    MakeRoomFor(1);
    return InsertTagged(TagOf(name), name, value);
}

void NoCaseIndex::InsertAll(const NamedValue* items, size_t count, bool* added, const std::uint64_t* hashes)
{
    constexpr size_t kAhead = 16;
    MakeRoomFor(count);
    const size_t mask = m_slots.size() - 1;
    std::uint32_t tags[kAhead];
    for (size_t base = 0; base < count; base += kAhead) {
        const size_t n = count - base < kAhead ? count - base : kAhead;
        for (size_t i = 0; i < n; ++i) {
            tags[i] = hashes ? TagOf(hashes[base + i]) : TagOf(items[base + i].name);
            __builtin_prefetch(&m_slots[tags[i] & mask]);
        }
        for (size_t i = 0; i < n; ++i) {
            const bool inserted = InsertTagged(tags[i], items[base + i].name, items[base + i].value);
            if (added)
                added[base + i] = inserted;
        }
    }
}

const size_t* NoCaseIndex::Find(std::string_view name) const
{
    return m_slots.empty() ? nullptr : Find(name, NoCaseHash(name));
}

const size_t* NoCaseIndex::Find(std::string_view name, std::uint64_t hash) const
{
    if (m_slots.empty())
        return nullptr;
    const std::uint32_t tag = TagOf(hash);
    const size_t mask = m_slots.size() - 1;
    for (size_t at = tag & mask; m_slots[at].tag != 0; at = (at + 1) & mask)
        if (m_slots[at].tag == tag && EqualsNoCase(NameOf(m_slots[at].entry), name))
            return ValueOf(m_slots[at].entry);
    return nullptr;
}

void NoCaseIndex::FindAll(const std::string_view* names, size_t count, const size_t** found,
                          const std::uint64_t* hashes) const
{
    if (m_slots.empty()) {
        std::fill(found, found + count, nullptr);
        return;
    }
    // Each name's home slot, then the entry a matching slot names, then that entry's name, are
    // fetched for a batch together before any is compared: a name found costs three trips to
    // memory, made side by side instead of one after another.
    constexpr size_t kAhead = 16;
    const size_t mask = m_slots.size() - 1;
    std::uint64_t ahead[kAhead];
    std::int64_t entries[kAhead];  // -1: none
    for (size_t base = 0; base < count; base += kAhead) {
        const size_t n = count - base < kAhead ? count - base : kAhead;
        for (size_t i = 0; i < n; ++i) {
            ahead[i] = hashes ? hashes[base + i] : NoCaseHash(names[base + i]);
            __builtin_prefetch(&m_slots[TagOf(ahead[i]) & mask]);
        }
        for (size_t i = 0; i < n; ++i) {
            const Slot& home = m_slots[TagOf(ahead[i]) & mask];
            entries[i] = home.tag == TagOf(ahead[i]) ? std::int64_t{home.entry} : -1;
            if (entries[i] >= 0)
                __builtin_prefetch(ValueOf(home.entry));
        }
        for (size_t i = 0; i < n; ++i)
            if (entries[i] >= 0)
                __builtin_prefetch(NameOf(static_cast<std::uint32_t>(entries[i])).data());
        for (size_t i = 0; i < n; ++i)
            found[base + i] = Find(names[base + i], ahead[i]);
    }
}

}  // namespace profile
