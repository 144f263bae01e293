// Document: the text as read, a lazy index over it, and the pending edits. The entry list's
// readers are in entry_list.cpp.
#include <algorithm>
#include <unordered_set>
#include <charconv>
#include <new>

#include "platform/checked.h"
#include "platform/cstring.h"
#include "profile/document_edits.h"
#include "profile/document_impl.h"
#include "profile/profile.h"
#include "profile/text_encoding.h"
#include "profile/text_index.h"

namespace profile {

std::string Document::Impl::CheckWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    // Nearly every line is writable: one quick look, and the reasons only for one that is not.
    const bool wide = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    // The quick look asks nothing about the encoding, so a UTF-16 file takes the long path even
    // when the syntax is fine, because only that path reaches CheckEncodable.
    if (!wide && IsWritableSectionName(section) && IsWritableKeyName(key) && IsWritableValue(value))
        return {};
    std::string why = CheckSectionName(section);
    if (why.empty())
        why = CheckKeyName(key);
    if (why.empty())
        why = CheckValue(value);
    // The encoding is looked at only after all three syntax checks pass, and the first part
    // refused gives the reason.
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

// Only running out of memory gives false; other exceptions pass through. The assignment comes
// after decoding and cannot throw, so on false `document` still holds what it held before.
bool Document::FromFileBytes(std::string bytes, Document& document)
{
    try {
        document = FromBytes(std::move(bytes));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// A move takes the Impl along, so the document moved from may afterwards only be assigned to or
// destroyed: the other methods would follow a null pointer.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::Document(const Document& other) : m_impl(std::make_unique<Impl>(*other.m_impl))
{}
Document& Document::operator=(const Document& other)
{
    // The new Impl is built before the old one is let go, so a copy that throws leaves this
    // document as it was.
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

namespace {

// In checked builds, what WriteWith's caller promised of the appended lines, looked at as they are
// written: each key new to its section, each section new, each name once in any letter case, and
// every line one the format takes. A line that broke one would be written as no edit makes it.
class AppendedChecks {
public:
    explicit AppendedChecks(const Document& document) : m_document(document) {}

    void Key(std::string_view section, std::string_view name, std::string_view value)
    {
        // The keys of one WriteWith call all go to a single section, so the set needs the key's
        // name alone.
        platform::Require(m_document.IsNewKey(section, name), "an appended key is a new key of its section");
        platform::Require(m_keys.insert(Folded(name)).second, "an appended key is given once");
        platform::Require(m_document.WhyNotWritable(section, name, value).empty(), "an appended key can be written");
    }
    void Section(std::string_view name, std::string_view key, std::string_view value)
    {
        platform::Require(m_document.IsNewSection(name), "an appended section is a new section");
        // Each call writes a header and one key line, so a second key for the same appended
        // section fails here as a repeat.
        platform::Require(m_sections.insert(Folded(name)).second, "an appended section is given once");
        platform::Require(m_document.WhyNotWritable(name, key, value).empty(), "an appended section can be written");
    }

private:
    // Lowers the case first, so that the sets' exact comparison catches "port" given after "Port".
    static std::string Folded(std::string_view name)
    {
        std::string folded;
        for (const char c : name)
            folded += AsciiLower(c);
        return folded;
    }

    const Document& m_document;
    std::unordered_set<std::string> m_keys;
    std::unordered_set<std::string> m_sections;
};

}  // namespace

bool Document::WriteWith(const AppendedLines& appended, const std::function<bool(std::string_view)>& write) const
{
    const Impl& d = *m_impl;
    AppendedText text;
    text.sections = appended.sections;
    AppendedChecks checks(*this);
    // The checks sit between the caller's generator and the writer, so the lines are neither
    // gathered nor generated twice. Capturing by reference holds because `checks` and `appended`
    // outlive the ApplyEdits calls below.
    if (platform::kChecked && appended.sections) {
        text.sections = [&](const auto& section) {
            appended.sections([&](std::string_view name, std::string_view key, std::string_view value) {
                checks.Section(name, key, value);
                section(name, key, value);
            });
        };
    }
    // With an empty keysSection no keys are appended, even if `appended.keys` is set. The section
    // must be in the text as read: one added only by Set is not found, and false comes back before
    // `write` is called.
    if (!appended.keysSection.empty()) {
        const size_t s = d.index.FindSection(appended.keysSection);
        if (s == TextIndex::npos)
            return false;  // not what the caller was to see to: nothing is written rather than a guess
        // The offset counts in the text as read, not in the edited text; ApplyEdits merges it with
        // the patches, which count the same way.
        const InsertPoint at = d.index.InsertPointOf(s);
        text.keysAt = at.offset;
        text.keysNeedBreak = at.needsBreak;
        text.keys = appended.keys;
        if (platform::kChecked && appended.keys) {
            text.keys = [&](const auto& key) {
                appended.keys([&](std::string_view name, std::string_view value) {
                    checks.Key(appended.keysSection, name, value);
                    key(name, value);
                });
            };
        }
    }
    switch (d.encoding) {
    case Encoding::Bytes:
    case Encoding::Utf8Mark: {
        // The text is the file's bytes after its mark: it goes out as it is made.
        if (d.encoding == Encoding::Utf8Mark && !write(EncodeFile(d.encoding, std::string(), d.oddByte)))
            return false;
        // Once `write` returns false, TextOut sends it nothing more. ApplyEdits still runs to its
        // end, and Flush then reports the failure.
        TextOut out(write);
        ApplyEdits(d.text, d.edits, d.lineBreak, out, &text);
        return out.Flush();
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    // EncodeFile takes UTF-16 text as a whole, so the pieces are gathered here and `write` is
    // called once with everything.
    std::string whole;
    TextOut out([&whole](std::string_view piece) {
        whole += piece;
        return true;
    });
    ApplyEdits(d.text, d.edits, d.lineBreak, out, &text);
    // Brings over what is still in the buffer, less than one 1 MiB piece; without it the end of
    // the text would be lost.
    out.Flush();
    return write(EncodeFile(d.encoding, std::move(whole), d.oddByte));
}

// Made anew from the decoded text, its encoding and the odd byte; pending edits play no part.
std::string Document::OriginalBytes() const
{
    const Impl& d = *m_impl;
    return EncodeFile(d.encoding, d.text, d.oddByte);
}

std::optional<std::string> Document::Get(std::string_view section, std::string_view key) const
{
    const Impl& d = *m_impl;
    // Patches come first because the index knows only the text as read and would answer with the
    // old value.
    if (const Patch* patch = d.edits.Find(d.text, section, key))
        return std::string(patch->value);
    const size_t s = d.index.FindSection(section);
    if (s == TextIndex::npos)
        return std::nullopt;
    const KeyLine* line = d.index.FindKey(s, key);
    // A key line without '=' has no value to give, so it answers just as a missing key does.
    if (!line || line->equals == std::string_view::npos)
        return std::nullopt;
    return std::string(ReadValue(d.text, line->line, line->equals));
}

bool Document::Set(std::string_view section, std::string_view key, std::string_view value, std::string* error)
{
    Impl& d = *m_impl;
    // Everything is checked before the first change, so a refused Set leaves no trace in the
    // edits.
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
            // Changing the patch in place keeps one patch per key, and its kind and offsets still
            // fit because the text has not changed. The old value's bytes stay in the store.
            existing->value = d.edits.Store(value);
            return true;
        }
    }

    Patch patch;
    // A patch holds views, so key and value are copied into the edits' store; the caller's strings
    // may go after the call.
    patch.key = d.edits.Store(key);
    patch.value = d.edits.Store(value);
    if (s != TextIndex::npos) {
        const std::string_view name = d.index.SectionName(s);
        // The name is a view into d.text, so the pointer difference is its offset: 1, with size 3,
        // for a text starting "[Net]". Unlike a pointer, an offset also holds in a copied
        // document. An empty name may point nowhere and gets 0.
        patch.sectionAt = name.empty() ? 0 : static_cast<size_t>(name.data() - d.text.data());
        patch.sectionSize = name.size();
        if (const KeyLine* line = d.index.FindKey(s, key)) {
            if (line->equals != std::string_view::npos) {
                patch.kind = PatchKind::ReplaceValue;
                // For a line "Port=80" starting at offset 10, the patch covers 15 to 17, so the
                // key's spelling, the '=' and the line break stay as they are.
                patch.offset = ValueStart(d.text, line->line, line->equals);
                patch.end = line->line.end;
            } else {
                patch.kind = PatchKind::AppendValue;
                // Nothing is replaced, so offset and end are equal; ApplyEdits puts the missing
                // '=' and the value there.
                patch.offset = patch.end = line->line.end;
            }
        } else {
            // New keys of one section share this offset, as the index does not see earlier
            // inserts; ApplyEdits keeps them in the order they were set.
            const InsertPoint at = d.index.InsertPointOf(s);
            patch.kind = PatchKind::InsertKey;
            patch.offset = patch.end = at.offset;
            patch.needsBreak = at.needsBreak;
        }
    } else {
        patch.kind = PatchKind::NewSectionKey;
        patch.offset = patch.end = d.text.size();
        // NewSection gives the same number for a name it already holds, so keys set later for that
        // section land under the same header.
        patch.newSection = d.edits.NewSection(section);
    }
    // Add hashes the section's name, which it finds through the kind and the section fields, so
    // those must be filled in by now.
    d.edits.Add(d.text, std::move(patch));
    return true;
}

bool Document::HoldsValue(std::string_view section, std::string_view key) const
{
    return LookUpKey(section, key).holdsValue;
}

Document::KeyLook Document::LookUpKey(std::string_view section, std::string_view key) const
{
    const Impl& d = *m_impl;
    // A patched key is not new, even if no line of the text has it, and it holds a value unless it
    // was set to an empty one.
    if (const Patch* patch = d.edits.Find(d.text, section, key))
        return {!patch->value.empty(), false};
    const size_t s = d.index.FindSection(section);
    if (s == TextIndex::npos)
        return {};
    const KeyLine* line = d.index.FindKey(s, key);
    if (!line)
        return {false, true};
    // Only asks whether anything stands between the value's start and the line's end, which spares
    // building the value's string as Get does.
    return {line->equals != std::string_view::npos && ValueStart(d.text, line->line, line->equals) < line->line.end,
            false};
}

std::string Document::WhyNotWritable(std::string_view section, std::string_view key, std::string_view value) const
{
    return m_impl->CheckWritable(section, key, value);
}

// Leaves out sections that only Set has added; IsNewSection looks at both.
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

// Does nothing when the text has no such section.
void Document::IndexKeys(std::string_view section) const
{
    if (const size_t s = m_impl->index.FindSection(section); s != TextIndex::npos)
        m_impl->index.IndexAllKeys(s);
}

// Only the index is replaced, text and edits stay; a later lookup has to scan again.
void Document::DropLookups() const
{
    // Where the new keys of each section go stays known: the write that follows asks it.
    m_impl->index = m_impl->index.WithInsertPointsOnly();
}

// Lists the text as read, without pending edits. Repeated keys appear each time, and keys before
// the first header get an empty section name.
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

// The view points into this document's Impl, so it ends when the document is destroyed or assigned
// to. Pending edits are not in it.
std::string_view Document::text() const
{
    return m_impl->text;
}

std::optional<size_t> Document::SectionBody(std::string_view section) const
{
    const Impl& d = *m_impl;
    const size_t s = d.index.FindSection(section);
    if (s == TextIndex::npos)
        return std::nullopt;
    // An offset into text(), so it stays right while edits are pending.
    return d.index.BodyStart(s);
}

// Set does not compare values before adding a patch, so setting a key to the value it already has
// counts as a modification too.
bool Document::Modified() const
{
    return !m_impl->edits.patches.empty();
}

}  // namespace profile
