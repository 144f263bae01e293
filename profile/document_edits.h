// The pending edits of a Document: patches against the text as read, applied in one pass when
// the file is written, and an overlay through which reads see the values already set.
#pragma once

#include <cstdint>
#include <deque>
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
    std::string key;
    std::string value;  // as asked for; quoted when written
};

// The edits of one document as one flat table: a patch per (section, key) set, found by a hash
// of both names that folds their letter case as it reads them, so that neither a lower-cased
// copy of a name nor a table per section is ever made.
class DocumentEdits {
public:
    std::deque<Patch> patches;            // a deque: adding one moves none of the others
    std::deque<std::string> newSections;  // a deque, so that views of its names stay valid

    // The patch of (section, key), names compared without regard to case; nullptr when none.
    const Patch* Find(std::string_view text, std::string_view section, std::string_view key) const;
    Patch* Find(std::string_view text, std::string_view section, std::string_view key);
    // Adds `patch`, whose (section, key) has none yet.
    void Add(std::string_view text, Patch patch);
    // The number of the new section named `name` (in any case), added when there is none.
    size_t NewSection(std::string_view name);
    // The section name `patch` edits.
    std::string_view SectionOf(std::string_view text, const Patch& patch) const;

private:
    struct Slot {
        std::uint32_t tag = 0;  // 0: empty; else the hash's high half, which also gives the home
        std::uint32_t patch = 0;
    };
    size_t FindSlot(std::string_view text, std::string_view section, std::string_view key, std::uint32_t tag) const;
    void Grow();

    std::vector<Slot> m_slots;
    NoCaseIndex m_newSectionByName;
};

// The text with every patch applied, in one pass.
std::string ApplyEdits(std::string_view text, const DocumentEdits& edits, std::string_view lineBreak);

}  // namespace profile
