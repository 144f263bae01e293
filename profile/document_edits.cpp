#include "profile/document_edits.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/cstring.h"
#include "profile/line_syntax.h"

namespace profile {

namespace {

// Edits at one offset go in this order: a changed value before the lines inserted after it.
int Rank(PatchKind kind)
{
    switch (kind) {
    case PatchKind::ReplaceValue:
    case PatchKind::AppendValue:
        return 0;
    case PatchKind::InsertKey:
        return 1;
    case PatchKind::NewSectionKey:
        return 2;
    }
    return 0;
}

void AppendKeyLine(TextOut& out, std::string_view key, std::string_view value, std::string_view lineBreak)
{
    out.Append(key);
    out.Append('=');
    out.AppendValue(value);
    out.Append(lineBreak);
}

void AppendHeader(TextOut& out, std::string_view section, std::string_view lineBreak)
{
    if (!out.Empty() && !out.EndsWithBreak())
        out.Append(lineBreak);
    out.Append('[');
    out.Append(section);
    out.Append(']');
    out.Append(lineBreak);
}

constexpr size_t kOutPiece = size_t{1} << 20;

constexpr size_t kStoreBlock = size_t{1} << 20;

}  // namespace

std::string_view TextStore::Store(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() > m_room - m_used) {
        // Not zero-filled: every byte handed out is written first.
        m_room = text.size() > kStoreBlock ? text.size() : kStoreBlock;
        m_blocks.push_back(std::unique_ptr<char[]>(new char[m_room]));
        m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    std::memcpy(at, text.data(), text.size());
    m_used += text.size();
    return {at, text.size()};
}

DocumentEdits::DocumentEdits(const DocumentEdits& other) : patches(other.patches), m_slots(other.m_slots)
{
    for (Patch& patch : patches) {
        patch.key = Store(patch.key);
        patch.value = Store(patch.value);
    }
    newSections.reserve(other.newSections.size());
    for (const std::string_view name : other.newSections) {
        newSections.push_back(Store(name));
        m_newSectionByName.Insert(newSections.back(), newSections.size() - 1);
    }
}

namespace {

constexpr size_t kNotFound = static_cast<size_t>(-1);

std::uint32_t TagOf(std::string_view section, std::string_view key)
{
    const std::uint64_t h = NoCaseHash(section) * 0x9E3779B97F4A7C15ULL + NoCaseHash(key);
    const auto tag = static_cast<std::uint32_t>(h >> 32);
    return tag != 0 ? tag : 1;
}

}  // namespace

std::string_view DocumentEdits::SectionOf(std::string_view text, const Patch& patch) const
{
    if (patch.kind == PatchKind::NewSectionKey)
        return newSections[patch.newSection];
    return text.substr(patch.sectionAt, patch.sectionSize);
}

size_t DocumentEdits::FindSlot(std::string_view text, std::string_view section, std::string_view key,
                               std::uint32_t tag) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = tag & mask; m_slots[at].tag != 0; at = (at + 1) & mask) {
        if (m_slots[at].tag != tag)
            continue;
        const Patch& patch = patches[m_slots[at].patch];
        if (EqualsNoCase(patch.key, key) && EqualsNoCase(SectionOf(text, patch), section))
            return at;
    }
    return kNotFound;
}

const Patch* DocumentEdits::Find(std::string_view text, std::string_view section, std::string_view key) const
{
    if (patches.empty())
        return nullptr;
    const size_t at = FindSlot(text, section, key, TagOf(section, key));
    return at == kNotFound ? nullptr : &patches[m_slots[at].patch];
}

Patch* DocumentEdits::Find(std::string_view text, std::string_view section, std::string_view key)
{
    return const_cast<Patch*>(std::as_const(*this).Find(text, section, key));
}

void DocumentEdits::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? 64 : m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.tag == 0)
            continue;
        size_t at = slot.tag & mask;
        while (m_slots[at].tag != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

void DocumentEdits::Add(std::string_view text, Patch patch)
{
    if ((patches.size() + 1) * 2 > m_slots.size())
        Grow();
    const std::uint32_t tag = TagOf(SectionOf(text, patch), patch.key);
    const size_t mask = m_slots.size() - 1;
    size_t at = tag & mask;
    while (m_slots[at].tag != 0)
        at = (at + 1) & mask;
    m_slots[at] = {tag, static_cast<std::uint32_t>(patches.size())};
    patches.push_back(std::move(patch));
}

size_t DocumentEdits::NewSection(std::string_view name)
{
    if (const size_t* found = m_newSectionByName.Find(name))
        return *found;
    newSections.push_back(Store(name));
    m_newSectionByName.Insert(newSections.back(), newSections.size() - 1);
    return newSections.size() - 1;
}

namespace {

// Where a patch goes in the new text: by place, then kind, then new section; patches alike in
// all three keep the order they were made in (the index is the last key).
struct Place {
    size_t offset;
    size_t rank;
    size_t newSection;
    size_t index;
    bool operator<(const Place& other) const
    {
        return std::tie(offset, rank, newSection, index) <
               std::tie(other.offset, other.rank, other.newSection, other.index);
    }
};

// Sorts `places`, made in index order. A large run of edits goes to a few places (new keys at
// the end of one section, new sections at the end of the file), so the places are first dealt
// into one bucket per (offset, rank) in index order, which leaves each bucket to be sorted on the
// new section alone, already in order as a rule; a sort of the whole runs only when the patches
// go to many places.
void SortPlaces(std::vector<Place>& places)
{
    if (std::is_sorted(places.begin(), places.end()))
        return;
    constexpr size_t kMaxBuckets = 32;
    struct Bucket {
        size_t offset;
        size_t rank;
        size_t count = 0;
        size_t start = 0;
    };
    std::vector<Bucket> buckets;
    std::vector<std::uint8_t> bucketOf(places.size());
    size_t last = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        const Place& place = places[i];
        if (buckets.empty() || buckets[last].offset != place.offset || buckets[last].rank != place.rank) {
            last = 0;
            while (last < buckets.size() && (buckets[last].offset != place.offset || buckets[last].rank != place.rank))
                ++last;
            if (last == buckets.size()) {
                if (buckets.size() == kMaxBuckets) {
                    std::sort(places.begin(), places.end());
                    return;
                }
                buckets.push_back({place.offset, place.rank});
            }
        }
        ++buckets[last].count;
        bucketOf[i] = static_cast<std::uint8_t>(last);
    }
    std::vector<size_t> byPlace(buckets.size());
    for (size_t b = 0; b < buckets.size(); ++b)
        byPlace[b] = b;
    std::sort(byPlace.begin(), byPlace.end(), [&](size_t a, size_t b) {
        return std::tie(buckets[a].offset, buckets[a].rank) < std::tie(buckets[b].offset, buckets[b].rank);
    });
    size_t start = 0;
    for (const size_t b : byPlace) {
        buckets[b].start = start;
        start += buckets[b].count;
    }
    std::vector<Place> dealt(places.size());
    for (size_t i = 0; i < places.size(); ++i)
        dealt[buckets[bucketOf[i]].start++] = places[i];
    // Each bucket now ends where the next begins, and holds its places in index order.
    const auto byNewSection = [](const Place& a, const Place& b) { return a.newSection < b.newSection; };
    size_t from = 0;
    for (const size_t b : byPlace) {
        const auto first = dealt.begin() + static_cast<std::ptrdiff_t>(from);
        const auto end = dealt.begin() + static_cast<std::ptrdiff_t>(buckets[b].start);
        if (!std::is_sorted(first, end, byNewSection))
            std::stable_sort(first, end, byNewSection);
        from = buckets[b].start;
    }
    places.swap(dealt);
}

}  // namespace

TextOut::TextOut(Sink sink) : m_sink(std::move(sink))
{
    m_buffer.reserve(kOutPiece + kOutPiece / 4);
}

void TextOut::MaybeFlush()
{
    if (m_buffer.size() >= kOutPiece)
        Flush();
}

void TextOut::Append(std::string_view text)
{
    if (text.size() >= kOutPiece) {
        // A long run of the text as read goes on as it stands, not through the buffer.
        Flush();
        if (!m_failed && !m_sink(text))
            m_failed = true;
        m_total += text.size();
        m_last = text.back();
        return;
    }
    m_buffer += text;
    MaybeFlush();
}

void TextOut::Append(char c)
{
    m_buffer += c;
    MaybeFlush();
}

void TextOut::AppendValue(std::string_view value)
{
    AppendValueForWrite(m_buffer, value);
    MaybeFlush();
}

bool TextOut::EndsWithBreak() const
{
    const char last = m_buffer.empty() ? m_last : m_buffer.back();
    return !Empty() && (last == '\r' || last == '\n');
}

bool TextOut::Flush()
{
    if (!m_buffer.empty()) {
        if (!m_failed && !m_sink(m_buffer))
            m_failed = true;
        m_total += m_buffer.size();
        m_last = m_buffer.back();
        m_buffer.clear();
    }
    return !m_failed;
}

void ApplyEdits(std::string_view text, const DocumentEdits& edits, std::string_view lineBreak, TextOut& out,
                const AppendedText* appended)
{
    // The keys are gathered first, so that ordering a million patches reads small records side
    // by side instead of reaching into each patch.
    std::vector<Place> places;
    places.reserve(edits.patches.size());
    for (size_t i = 0; i < edits.patches.size(); ++i) {
        const Patch& p = edits.patches[i];
        places.push_back(
            {p.offset, static_cast<size_t>(Rank(p.kind)), p.kind == PatchKind::NewSectionKey ? p.newSection : 0, i});
    }
    SortPlaces(places);

    size_t pos = 0;
    // Appended keys come after every patch made before them at their place: after the values
    // changed and keys inserted there, before the new sections that may begin at the same offset.
    bool keysDone = !appended || !appended->keys;
    const auto appendKeys = [&] {
        out.Append(text.substr(pos, appended->keysAt - pos));
        pos = appended->keysAt;
        bool first = true;
        appended->keys([&](std::string_view key, std::string_view value) {
            if (first && appended->keysNeedBreak && !out.EndsWithBreak())
                out.Append(lineBreak);
            first = false;
            AppendKeyLine(out, key, value, lineBreak);
        });
        keysDone = true;
    };
    size_t currentNewSection = static_cast<size_t>(-1);
    for (const Place& place : places) {
        const Patch& patch = edits.patches[place.index];
        if (!keysDone && (patch.offset > appended->keysAt ||
                          (patch.offset == appended->keysAt && patch.kind == PatchKind::NewSectionKey)))
            appendKeys();
        out.Append(text.substr(pos, patch.offset - pos));
        pos = patch.offset;
        switch (patch.kind) {
        case PatchKind::ReplaceValue:
            out.AppendValue(patch.value);
            pos = patch.end;
            break;
        case PatchKind::AppendValue:
            out.Append('=');
            out.AppendValue(patch.value);
            break;
        case PatchKind::InsertKey:
            if (patch.needsBreak && !out.EndsWithBreak())
                out.Append(lineBreak);
            AppendKeyLine(out, patch.key, patch.value, lineBreak);
            break;
        case PatchKind::NewSectionKey:
            if (patch.newSection != currentNewSection) {
                AppendHeader(out, edits.newSections[patch.newSection], lineBreak);
                currentNewSection = patch.newSection;
            }
            AppendKeyLine(out, patch.key, patch.value, lineBreak);
            break;
        }
    }
    if (!keysDone)
        appendKeys();
    out.Append(text.substr(pos));
    if (appended && appended->sections) {
        appended->sections([&](std::string_view section, std::string_view key, std::string_view value) {
            AppendHeader(out, section, lineBreak);
            AppendKeyLine(out, key, value, lineBreak);
        });
    }
}

std::string ApplyEdits(std::string_view text, const DocumentEdits& edits, std::string_view lineBreak)
{
    // Room for every added byte, so that the text is copied once: a key line is at most its key,
    // '=', its value quoted, a line break and one before it; a new section's header likewise.
    size_t extra = 0;
    for (const Patch& p : edits.patches)
        extra += p.key.size() + p.value.size() + 8;
    for (const std::string_view section : edits.newSections)
        extra += section.size() + 8;
    std::string result;
    result.reserve(text.size() + extra);
    TextOut out([&result](std::string_view piece) {
        result += piece;
        return true;
    });
    ApplyEdits(text, edits, lineBreak, out);
    out.Flush();
    return result;
}

}  // namespace profile
