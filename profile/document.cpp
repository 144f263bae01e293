// Document: the text as read, a lazy index over it, and the pending edits.
#include <algorithm>
#include <charconv>
#include <new>

#include "platform/byte_scan.h"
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
    if (name.size() <= prefix.size())
        return std::nullopt;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(name[i]) != lower(prefix[i]))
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

// content.starts_with(prefix), eight bytes at a time without a call, for the short names a
// numbered list compares on every line.
bool StartsWith(std::string_view content, std::string_view prefix)
{
    const size_t n = prefix.size();
    if (content.size() < n)
        return false;
    if (n < 8)
        return content.substr(0, n) == prefix;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (platform::Load8(content.data() + i) != platform::Load8(prefix.data() + i))
            return false;
    return i == n || platform::Load8(content.data() + n - 8) == platform::Load8(prefix.data() + n - 8);
}

}  // namespace

std::string Document::Impl::CheckWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    // Nearly every line is writable: one quick look, and the reasons only for one that is not.
    const bool wide = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    if (!wide && IsWritableSectionName(section) && IsWritableKeyName(key) && IsWritableValue(value))
        return {};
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

bool Document::FromFileBytes(std::string bytes, Document& document)
{
    try {
        document = FromBytes(std::move(bytes));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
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

bool Document::WriteWith(const AppendedLines& appended, const std::function<bool(std::string_view)>& write) const
{
    const Impl& d = *m_impl;
    AppendedText text;
    text.sections = appended.sections;
    if (!appended.keysSection.empty()) {
        const size_t s = d.index.FindSection(appended.keysSection);
        if (s == TextIndex::npos)
            return false;  // not what the caller was to see to: nothing is written rather than a guess
        const InsertPoint at = d.index.InsertPointOf(s);
        text.keysAt = at.offset;
        text.keysNeedBreak = at.needsBreak;
        text.keys = appended.keys;
    }
    switch (d.encoding) {
    case Encoding::Bytes:
    case Encoding::Utf8Mark: {
        // The text is the file's bytes after its mark: it goes out as it is made.
        if (d.encoding == Encoding::Utf8Mark && !write(EncodeFile(d.encoding, std::string(), d.oddByte)))
            return false;
        TextOut out(write);
        ApplyEdits(d.text, d.edits, d.lineBreak, out, &text);
        return out.Flush();
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    std::string whole;
    TextOut out([&whole](std::string_view piece) {
        whole += piece;
        return true;
    });
    ApplyEdits(d.text, d.edits, d.lineBreak, out, &text);
    out.Flush();
    return write(EncodeFile(d.encoding, std::move(whole), d.oddByte));
}

std::string Document::OriginalBytes() const
{
    const Impl& d = *m_impl;
    return EncodeFile(d.encoding, d.text, d.oddByte);
}

std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const
{
    const Impl& d = *m_impl;
    if (const Patch* patch = d.edits.Find(d.text, section, key))
        return std::string(patch->value);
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

    // A section neither in the text nor added by an edit has no patch to look for: a run adding
    // many sections asks the edits' table nothing for each.
    const size_t s = d.index.FindSection(section);
    if (s != TextIndex::npos || d.edits.HasNewSection(section)) {
        if (Patch* existing = d.edits.Find(d.text, section, key)) {
            existing->value = d.edits.Store(value);
            return true;
        }
    }

    Patch patch;
    patch.key = d.edits.Store(key);
    patch.value = d.edits.Store(value);
    if (s != TextIndex::npos) {
        const std::string_view name = d.index.SectionName(s);
        patch.sectionAt = name.empty() ? 0 : static_cast<size_t>(name.data() - d.text.data());
        patch.sectionSize = name.size();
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
        patch.kind = PatchKind::NewSectionKey;
        patch.offset = patch.end = d.text.size();
        patch.newSection = d.edits.NewSection(section);
    }
    d.edits.Add(d.text, std::move(patch));
    return true;
}

std::vector<std::string> Document::ListNumbered(std::string_view section, std::string_view prefix) const
{
    std::vector<std::string> values;
    ForEachNumbered(section, prefix, [&](std::string_view value) { values.emplace_back(value); });
    return values;
}

void Document::ForEachNumbered(std::string_view section, std::string_view prefix,
                               const std::function<void(std::string_view)>& fn) const
{
    const Impl& d = *m_impl;
    // The keys of this section that edits set: as many patches, each (section, key) having one.
    size_t editedKeys = 0;
    for (const Patch& patch : d.edits.patches)
        editedKeys += EqualsNoCase(d.edits.SectionOf(d.text, patch), section) ? 1 : 0;
    const bool edited = editedKeys > 0;
    // The first key line of a number decides it: a line without '=' reads empty and, like an
    // empty value, ends the list; later lines of that number change nothing. So while lines come
    // in number order, as a tool writes them, each value is handed on as it is read and nothing is
    // kept. From the first line out of that order (or with edits to merge) the rest is gathered:
    // slots[i] is number handed + i, a view without data where none was seen yet; lines beyond
    // the slots wait in `later` until the number of key lines, which no listed number reaches, is
    // known. Every view points into its own line, so that views compare in file order.
    size_t handed = 0;
    bool inOrder = !edited;
    bool ended = false;
    std::vector<std::string_view> slots;
    std::vector<std::pair<size_t, std::string_view>> later;
    size_t keyLines = 0;
    const auto take = [&](size_t n, std::string_view value) {
        if (n < handed)
            return;
        if (inOrder) {
            if (n == handed) {
                if (value.empty())
                    ended = true;
                else
                    fn(value);
                ++handed;
                return;
            }
            inOrder = false;
        }
        const size_t i = n - handed;
        if (i == slots.size())
            slots.push_back(value);
        else if (i < slots.size() && !slots[i].data())
            slots[i] = value;
        else if (i > slots.size())
            later.emplace_back(n, value);
    };

    const size_t s = d.index.FindSection(section);
    if (s != TextIndex::npos) {
        // A line "<prefix><n>=" with n the next number is known by one comparison with that name;
        // any other line is parsed in full.
        std::string expected(prefix);
        const size_t digitsAt = expected.size();
        size_t expectedNumber = 0;
        const auto expect = [&](size_t n) {
            if (n == expectedNumber + 1 && expected[expected.size() - 2] != '9') {
                ++expected[expected.size() - 2];  // the common step: only the last digit changes
            } else if (n != expectedNumber || expected.size() == digitsAt) {
                char digits[24];
                const auto [end, err] = std::to_chars(digits, digits + sizeof digits, n);
                expected.resize(digitsAt);
                expected.append(digits, end);
                expected += '=';
            }
            expectedNumber = n;
        };
        const auto nextNumber = [&] { return handed + slots.size(); };
        expect(0);
        const bool quick = !prefix.empty() && !IsBlank(prefix.front()) && prefix.front() != '[' &&
                           prefix.find_first_of(std::string_view("=\0", 2)) == std::string_view::npos;
        const std::string_view text = d.text;
        LineCursor cursor(text, d.index.BodyStart(s));
        LineSpan line;
        while (!ended && cursor.Next(line)) {
            const std::string_view content = text.substr(line.start, line.end - line.start);
            if (quick && StartsWith(content, expected)) {
                ++keyLines;
                take(expectedNumber, ReadValue(text, line, line.start + expected.size() - 1));
                expect(nextNumber());
                continue;
            }
            const ParsedLine parsed = ParseLine(text, line);
            if (parsed.kind == LineKind::Header)
                break;
            if (parsed.kind != LineKind::Key)
                continue;
            ++keyLines;
            if (const auto n = NumberAfter(parsed.name, prefix)) {
                take(*n, parsed.equals == std::string_view::npos ? std::string_view(text.data() + line.start, 0)
                                                                 : ReadValue(text, line, parsed.equals));
                expect(nextNumber());
            }
        }
    }
    if (ended)
        return;

    const size_t limit = keyLines + editedKeys;
    const auto slot = [&](size_t n) -> std::string_view& {
        if (n - handed >= slots.size())
            slots.resize(n - handed + 1);
        return slots[n - handed];
    };
    for (const auto& [n, value] : later) {
        if (n >= limit)
            continue;
        std::string_view& at = slot(n);
        if (!at.data() || value.data() < at.data())
            at = value;
    }
    if (edited) {
        for (const Patch& patch : d.edits.patches) {
            if (!EqualsNoCase(d.edits.SectionOf(d.text, patch), section))
                continue;
            const auto n = NumberAfter(patch.key, prefix);
            if (n && *n >= handed && *n < limit)
                slot(*n) = patch.value;
        }
    }
    for (const std::string_view value : slots) {
        if (value.empty())
            break;
        fn(value);
    }
}

void Document::VisitNumbered(std::string_view section, std::string_view prefix,
                             const std::function<void(size_t, std::string_view)>& visit) const
{
    const Impl& d = *m_impl;
    // (number, line order, value); a line without '=' is recorded as empty, so that it hides
    // later lines of its number as it does for Get.
    struct Hit {
        size_t number;
        std::string_view value;
    };
    std::vector<Hit> hits;
    const size_t s = d.index.FindSection(section);
    if (s != TextIndex::npos) {
        d.index.ForEachKey(s, [&](const ParsedLine& parsed, const LineSpan& line) {
            if (const auto n = NumberAfter(parsed.name, prefix))
                hits.push_back({*n, parsed.equals == std::string_view::npos ? std::string_view()
                                                                            : ReadValue(d.text, line, parsed.equals)});
        });
    }
    const auto byNumber = [](const Hit& a, const Hit& b) { return a.number < b.number; };
    if (!std::is_sorted(hits.begin(), hits.end(), byNumber))
        std::stable_sort(hits.begin(), hits.end(), byNumber);
    hits.erase(std::unique(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.number == b.number; }),
               hits.end());
    for (const Patch& patch : d.edits.patches) {
        if (!EqualsNoCase(d.edits.SectionOf(d.text, patch), section))
            continue;
        const auto n = NumberAfter(patch.key, prefix);
        if (!n)
            continue;
        const std::string_view value = patch.value;
        const auto at = std::lower_bound(hits.begin(), hits.end(), *n,
                                         [](const Hit& hit, size_t number) { return hit.number < number; });
        if (at != hits.end() && at->number == *n)
            at->value = value;
        else
            hits.insert(at, {*n, value});
    }
    for (const Hit& hit : hits)
        if (!hit.value.empty())
            visit(hit.number, hit.value);
}

bool Document::HoldsValue(std::string_view section, std::string_view key) const
{
    return LookUpKey(section, key).holdsValue;
}

Document::KeyLook Document::LookUpKey(std::string_view section, std::string_view key) const
{
    const Impl& d = *m_impl;
    if (const Patch* patch = d.edits.Find(d.text, section, key))
        return {!patch->value.empty(), false};
    const size_t s = d.index.FindSection(section);
    if (s == TextIndex::npos)
        return {};
    const KeyLine* line = d.index.FindKey(s, key);
    if (!line)
        return {false, true};
    return {line->equals != std::string_view::npos && ValueStart(d.text, line->line, line->equals) < line->line.end,
            false};
}

std::string Document::WhyNotWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    return m_impl->CheckWritable(section, key, value);
}

bool Document::HasSectionInText(std::string_view section) const
{
    return m_impl->index.FindSection(section) != TextIndex::npos;
}

bool Document::IsNewKey(std::string_view section, std::string_view key) const
{
    return LookUpKey(section, key).isNew;
}

bool Document::IsNewSection(std::string_view section) const
{
    const Impl& d = *m_impl;
    return d.index.FindSection(section) == TextIndex::npos && !d.edits.HasNewSection(section);
}

void Document::ExpectSections(const std::vector<std::string_view>& sections) const
{
    m_impl->index.ExpectSections(sections);
}

void Document::ExpectKeys(std::string_view section, const std::vector<std::string_view>& keys) const
{
    m_impl->index.ExpectKeys(section, keys);
}

void Document::IndexKeys(std::string_view section) const
{
    if (const size_t s = m_impl->index.FindSection(section); s != TextIndex::npos)
        m_impl->index.IndexAllKeys(s);
}

void Document::DropLookups() const
{
    m_impl->index = TextIndex(m_impl->text);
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

Encoding Document::encoding() const
{
    return m_impl->encoding;
}

std::string_view Document::text() const
{
    return m_impl->text;
}

void Document::ForEachKey(std::string_view section,
                          const std::function<void(std::string_view, std::optional<std::string_view>)>& fn) const
{
    const Impl& d = *m_impl;
    const size_t s = d.index.FindSection(section);
    if (s == TextIndex::npos)
        return;
    d.index.ForEachKey(s, [&](const ParsedLine& parsed, const LineSpan& line) {
        if (parsed.equals == std::string_view::npos)
            fn(parsed.name, std::nullopt);
        else
            fn(parsed.name, ReadValue(d.text, line, parsed.equals));
    });
}

bool Document::Modified() const
{
    return !m_impl->edits.patches.empty();
}

}  // namespace profile
