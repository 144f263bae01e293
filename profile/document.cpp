// Document: the text as read, a lazy index over it, and the pending edits.
#include <charconv>

#include "platform/cstring.h"
#include "profile/document_edits.h"
#include "profile/profile.h"
#include "profile/text_encoding.h"
#include "profile/text_index.h"

namespace profile {

struct Document::Impl {
    explicit Impl(DecodedText decoded)
        : encoding(decoded.encoding), text(std::move(decoded.text)), oddByte(std::move(decoded.oddByte)),
          lineBreak(LineBreakOf(text)), index(text)
    {}
    Impl(const Impl& other)
        : encoding(other.encoding), text(other.text), oddByte(other.oddByte), lineBreak(LineBreakOf(text)), index(text),
          edits(other.edits)
    {}
    Impl& operator=(const Impl&) = delete;

    std::string CheckWritable(std::string_view section, std::string_view key, std::string_view value) const;

    const Encoding encoding;
    const std::string text;
    const std::string oddByte;
    const std::string_view lineBreak;
    // Reads through a const Document still build the index: it is a cache of the text.
    mutable TextIndex index;
    DocumentEdits edits;
};

namespace {

// The number n when `name` is `prefix` followed by n in decimal without leading zeros.
std::optional<size_t> NumberAfter(std::string_view name, std::string_view prefix)
{
    if (name.size() <= prefix.size() || !EqualsNoCase(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    size_t n = 0;
    const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (err != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return n;
}

}  // namespace

std::string Document::Impl::CheckWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    std::string why = CheckSectionName(section);
    if (why.empty())
        why = CheckKeyName(key);
    if (why.empty())
        why = CheckValue(value);
    for (const std::string_view part : {section, key, value}) {
        if (!why.empty())
            break;
        why = CheckEncodable(encoding, part);
    }
    return why;
}

Document::Document() : m_impl(std::make_unique<Impl>(DecodedText{}))
{}

Document Document::FromBytes(std::string bytes)
{
    Document doc;
    doc.m_impl = std::make_unique<Impl>(DecodeFile(std::move(bytes)));
    return doc;
}

Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::Document(const Document& other) : m_impl(std::make_unique<Impl>(*other.m_impl))
{}
Document& Document::operator=(const Document& other)
{
    if (this != &other)
        m_impl = std::make_unique<Impl>(*other.m_impl);
    return *this;
}
Document::~Document() = default;

std::string Document::ToBytes() const
{
    const Impl& d = *m_impl;
    if (d.edits.patches.empty())
        return OriginalBytes();
    return EncodeFile(d.encoding, ApplyEdits(d.text, d.edits, d.lineBreak), d.oddByte);
}

std::string Document::OriginalBytes() const
{
    const Impl& d = *m_impl;
    return EncodeFile(d.encoding, d.text, d.oddByte);
}

std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const
{
    const Impl& d = *m_impl;
    if (const Patch* patch = d.edits.Find(section, key))
        return patch->value;
    const size_t s = d.index.FindSection(section);
    if (s == TextIndex::npos)
        return std::nullopt;
    const KeyLine* line = d.index.FindKey(s, key);
    if (!line || line->equals == std::string_view::npos)
        return std::nullopt;
    return std::string(ReadValue(d.text, line->line, line->equals));
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value, std::string* error)
{
    Impl& d = *m_impl;
    if (std::string why = d.CheckWritable(section, key, value); !why.empty()) {
        if (error)
            *error = std::move(why);
        return false;
    }

    std::string lowerSection = LowerAscii(section);
    std::string lowerKey = LowerAscii(key);
    auto& sectionOverlay = d.edits.overlay[lowerSection];
    if (const auto it = sectionOverlay.find(lowerKey); it != sectionOverlay.end()) {
        d.edits.patches[it->second].value.assign(value);
        return true;
    }

    Patch patch;
    patch.key.assign(key);
    patch.value.assign(value);
    const size_t s = d.index.FindSection(section);
    if (s != TextIndex::npos) {
        if (const KeyLine* line = d.index.FindKey(s, key)) {
            if (line->equals != std::string_view::npos) {
                patch.kind = PatchKind::ReplaceValue;
                patch.offset = ValueStart(d.text, line->line, line->equals);
                patch.end = line->line.end;
            } else {
                patch.kind = PatchKind::AppendValue;
                patch.offset = patch.end = line->line.end;
            }
        } else {
            const InsertPoint at = d.index.InsertPointOf(s);
            patch.kind = PatchKind::InsertKey;
            patch.offset = patch.end = at.offset;
            patch.needsBreak = at.needsBreak;
        }
    } else {
        const auto [it, added] = d.edits.newSectionByName.try_emplace(lowerSection, d.edits.newSections.size());
        if (added)
            d.edits.newSections.emplace_back(section);
        patch.kind = PatchKind::NewSectionKey;
        patch.offset = patch.end = d.text.size();
        patch.newSection = it->second;
    }
    sectionOverlay.emplace(std::move(lowerKey), d.edits.patches.size());
    d.edits.patches.push_back(std::move(patch));
    return true;
}

std::vector<std::string> Document::ListNumbered(std::string_view section, std::string_view prefix) const
{
    const Impl& d = *m_impl;
    // found[n]: the first key line of number n, as the view of its value; a line without '='
    // is a miss and recorded as such, so that it hides later lines of its number.
    struct Slot {
        bool seen = false;
        std::string_view value;
    };
    std::vector<std::pair<size_t, Slot>> hits;
    size_t keyLines = 0;
    const size_t s = d.index.FindSection(section);
    if (s != TextIndex::npos) {
        d.index.ForEachKey(s, [&](const ParsedLine& parsed, const LineSpan& line) {
            ++keyLines;
            if (const auto n = NumberAfter(parsed.name, prefix)) {
                const std::string_view value = parsed.equals == std::string_view::npos
                                                   ? std::string_view()
                                                   : ReadValue(d.text, line, parsed.equals);
                hits.push_back({*n, {true, value}});
            }
        });
    }

    const auto ov = d.edits.overlay.find(LowerAscii(section));
    const size_t limit = keyLines + (ov == d.edits.overlay.end() ? 0 : ov->second.size());
    std::vector<Slot> slots(limit);
    for (const auto& [n, slot] : hits)
        if (n < limit && !slots[n].seen)
            slots[n] = slot;
    if (ov != d.edits.overlay.end()) {
        for (const auto& [lowerKey, patchIndex] : ov->second) {
            const auto n = NumberAfter(lowerKey, prefix);
            if (n && *n < limit)
                slots[*n] = {true, d.edits.patches[patchIndex].value};
        }
    }

    std::vector<std::string> values;
    for (const Slot& slot : slots) {
        if (!slot.seen || slot.value.empty())
            break;
        values.emplace_back(slot.value);
    }
    return values;
}

void Document::ExpectSections(const std::vector<std::string_view>& sections) const
{
    m_impl->index.ExpectSections(sections);
}

void Document::ExpectKeys(std::string_view section, const std::vector<std::string_view>& keys) const
{
    m_impl->index.ExpectKeys(section, keys);
}

std::vector<std::pair<std::string, std::string>> Document::KeyNames() const
{
    const Impl& d = *m_impl;
    std::vector<std::pair<std::string, std::string>> names;
    std::string_view section;
    LineCursor cursor(d.text);
    LineSpan line;
    while (cursor.Next(line)) {
        const ParsedLine parsed = ParseLine(d.text, line);
        if (parsed.kind == LineKind::Header)
            section = parsed.name;
        else if (parsed.kind == LineKind::Key)
            names.emplace_back(std::string(section), std::string(parsed.name));
    }
    return names;
}

bool Document::Modified() const
{
    return !m_impl->edits.patches.empty();
}

}  // namespace profile
