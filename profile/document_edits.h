// The pending edits of a Document: patches against the text as read, applied in one pass when
// the file is written, and an overlay through which reads see the values already set.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "profile/nocase_index.h"

namespace profile {

enum class PatchKind {
    ReplaceValue,   // [offset, end) is an existing value
    AppendValue,    // "=value" at the end of a key line without '='
    InsertKey,      // a new key line at offset
    NewSectionKey,  // a key of a section added at the end of the file
};

struct Patch {
    PatchKind kind = PatchKind::ReplaceValue;
    size_t offset = 0;
    size_t end = 0;
    bool needsBreak = false;  // InsertKey after a last line without a break
    size_t newSection = 0;    // NewSectionKey: index into DocumentEdits::newSections
    // Any other kind: the name of the section it edits, [sectionAt, sectionAt + sectionSize) of
    // the text (offsets, so that a copy of the document refers to its own text).
    size_t sectionAt = 0;
    size_t sectionSize = 0;
    std::string_view key;    // held by the DocumentEdits' TextStore
    std::string_view value;  // as asked for; quoted when written
};

// Append-only storage for the names and values of edits: a view of a stored string stays valid
// as long as the store, and a million edits are freed as a few large blocks instead of one
// allocation each.
class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    TextStore(TextStore&&) noexcept = default;
    TextStore& operator=(TextStore&&) noexcept = default;
    // A view of a copy of `text`.
    std::string_view Store(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
    size_t m_room = 0;
};

// The edits of one document as one flat table: a patch per (section, key) set, found by a hash
// of both names that folds their letter case as it reads them, so that neither a lower-cased
// copy of a name nor a table per section is ever made.
class DocumentEdits {
public:
    DocumentEdits() = default;
    // A copy stores its own names and values.
    DocumentEdits(const DocumentEdits& other);
    DocumentEdits& operator=(const DocumentEdits&) = delete;
    DocumentEdits(DocumentEdits&&) noexcept = default;
    DocumentEdits& operator=(DocumentEdits&&) noexcept = default;

    std::deque<Patch> patches;                  // a deque: adding one moves none of the others
    std::vector<std::string_view> newSections;  // names held by the store

    // A view of a copy of `text` that lives as long as these edits: for a patch's key and value.
    std::string_view Store(std::string_view text) { return m_store.Store(text); }

    // The patch of (section, key), names compared without regard to case; nullptr when none.
    const Patch* Find(std::string_view text, std::string_view section, std::string_view key) const;
    Patch* Find(std::string_view text, std::string_view section, std::string_view key);
    // Adds `patch`, whose (section, key) has none yet.
    void Add(std::string_view text, Patch patch);
    // The number of the new section named `name` (in any case), added when there is none.
    size_t NewSection(std::string_view name);
    // Whether a new section named `name` (in any case) was added: when not, and the text has no
    // such section either, no patch of that section exists.
    bool HasNewSection(std::string_view name) const { return m_newSectionByName.Find(name) != nullptr; }
    // The section name `patch` edits.
    std::string_view SectionOf(std::string_view text, const Patch& patch) const;

private:
    struct Slot {
        std::uint32_t tag = 0;  // 0: empty; else the hash's high half, which also gives the home
        std::uint32_t patch = 0;
    };
    size_t FindSlot(std::string_view text, std::string_view section, std::string_view key, std::uint32_t tag) const;
    void Grow();

    TextStore m_store;
    std::vector<Slot> m_slots;
    NoCaseIndex m_newSectionByName;
};

// The new text, handed on in pieces of about a megabyte so that a large file is never held whole
// a second time; it remembers its last byte, which decides whether a line break goes first.
class TextOut {
public:
    using Sink = std::function<bool(std::string_view)>;
    explicit TextOut(Sink sink);
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    void Append(std::string_view text);
    void Append(char c);
    // value as it must stand in the file to read back as itself (see AppendValueForWrite).
    void AppendValue(std::string_view value);
    bool Empty() const { return m_total == 0 && m_buffer.empty(); }
    bool EndsWithBreak() const;
    // Hands on what is buffered; false once the sink has refused a piece (nothing more is sent).
    bool Flush();

private:
    void MaybeFlush();
    Sink m_sink;
    std::string m_buffer;
    size_t m_total = 0;  // bytes handed on
    char m_last = 0;     // the last byte handed on
    bool m_failed = false;
};

// New lines written after every patch, for runs that add a great many keys at once (see
// Document::WriteWith): keys at one section's insert point, after the keys patches insert there,
// and sections at the end of the file, after the patches' new sections.
struct AppendedText {
    size_t keysAt = 0;  // the insert point of the keys' section
    bool keysNeedBreak = false;
    std::function<void(const std::function<void(std::string_view, std::string_view)>&)> keys;
    std::function<void(const std::function<void(std::string_view, std::string_view, std::string_view)>&)> sections;
};

// The text with every patch applied, in one pass, and `appended` (when given) after them.
void ApplyEdits(std::string_view text, const DocumentEdits& edits, std::string_view lineBreak, TextOut& out,
                const AppendedText* appended = nullptr);
std::string ApplyEdits(std::string_view text, const DocumentEdits& edits, std::string_view lineBreak);

}  // namespace profile
