#include "profile/document_edits.h"

#include <algorithm>
#include <numeric>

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

bool EndsWithBreak(const std::string& s)
{
    return !s.empty() && (s.back() == '\r' || s.back() == '\n');
}

void AppendKeyLine(std::string& out, const Patch& patch, std::string_view lineBreak)
{
    out += patch.key;
    out += '=';
    out += ValueForWrite(patch.value);
    out += lineBreak;
}

}  // namespace

std::string LowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

const Patch* DocumentEdits::Find(std::string_view section, std::string_view key) const
{
    if (patches.empty())
        return nullptr;
    const auto s = overlay.find(LowerAscii(section));
    if (s == overlay.end())
        return nullptr;
    const auto k = s->second.find(LowerAscii(key));
    return k == s->second.end() ? nullptr : &patches[k->second];
}

std::string ApplyEdits(std::string_view text, const DocumentEdits& edits, std::string_view lineBreak)
{
    std::vector<size_t> order(edits.patches.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable: patches at one place keep the order they were made in; new sections keep theirs.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Patch& x = edits.patches[a];
        const Patch& y = edits.patches[b];
        if (x.offset != y.offset)
            return x.offset < y.offset;
        if (Rank(x.kind) != Rank(y.kind))
            return Rank(x.kind) < Rank(y.kind);
        return x.kind == PatchKind::NewSectionKey && x.newSection < y.newSection;
    });

    // Room for every added byte, so that the text is copied once: a key line is at most its key,
    // '=', its value quoted, a line break and one before it; a new section's header likewise.
    size_t extra = 0;
    for (const Patch& p : edits.patches)
        extra += p.key.size() + p.value.size() + 8;
    for (const std::string& section : edits.newSections)
        extra += section.size() + 8;
    std::string out;
    out.reserve(text.size() + extra);

    size_t pos = 0;
    size_t currentNewSection = static_cast<size_t>(-1);
    for (const size_t index : order) {
        const Patch& patch = edits.patches[index];
        out.append(text.substr(pos, patch.offset - pos));
        pos = patch.offset;
        switch (patch.kind) {
        case PatchKind::ReplaceValue:
            out += ValueForWrite(patch.value);
            pos = patch.end;
            break;
        case PatchKind::AppendValue:
            out += '=';
            out += ValueForWrite(patch.value);
            break;
        case PatchKind::InsertKey:
            if (patch.needsBreak && !EndsWithBreak(out))
                out += lineBreak;
            AppendKeyLine(out, patch, lineBreak);
            break;
        case PatchKind::NewSectionKey:
            if (patch.newSection != currentNewSection) {
                if (!out.empty() && !EndsWithBreak(out))
                    out += lineBreak;
                out += '[';
                out += edits.newSections[patch.newSection];
                out += ']';
                out += lineBreak;
                currentNewSection = patch.newSection;
            }
            AppendKeyLine(out, patch, lineBreak);
            break;
        }
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace profile
