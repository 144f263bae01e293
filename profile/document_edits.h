// The pending edits of a Document: patches against the text as read, applied in one pass when
// the file is written, and an overlay through which reads see the values already set.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    std::string key;
    std::string value;  // as asked for; quoted when written
};

struct DocumentEdits {
    std::vector<Patch> patches;
    std::vector<std::string> newSections;
    // Lower-cased section, then lower-cased key, to the patch that set it.
    std::unordered_map<std::string, std::unordered_map<std::string, size_t>> overlay;
    std::unordered_map<std::string, size_t> newSectionByName;  // lower-cased

    const Patch* Find(std::string_view section, std::string_view key) const;
};

std::string LowerAscii(std::string_view s);

// The text with every patch applied, in one pass.
std::string ApplyEdits(std::string_view text, const DocumentEdits& edits, std::string_view lineBreak);

}  // namespace profile
