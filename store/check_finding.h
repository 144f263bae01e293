// What a check of a project's string tables reports: the kinds of finding and their names, a
// choice among the kinds, and one finding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cstring.h"

namespace store {

enum class FindingKind {
    // The files' faults.
    Unreadable,     // a file that exists but cannot be read
    MixedEncoding,  // a file whose non-ASCII bytes are partly UTF-8 and partly not
    Unstorable,     // a listed identifier the format cannot hold as a key or section name
    ListedTwice,    // an identifier listed under a second entry number
    AfterGap,       // an identifier under an entry number past the end of the list
    NoText,         // a listed identifier whose text in a language is missing or empty
    UnlistedText,   // a text in a language for an identifier the list does not hold
    // A translation's faults, each text judged against the reference language's.
    Placeholders,  // format arguments or bracketed properties the reference has and it lacks, or adds
    Accelerator,   // one "&" accelerator on one side only
    Blanks,        // leading or trailing blanks differ, as the texts read
    Escapes,       // a different count of literal "\n", "\t" or "\r"
    Punctuation,   // the reference ends in ":", "...", "…", "?" or "!", the translation in none
    TooLong,       // longer than the platform's reads keep (reference and one-language projects too)
    Untranslated,  // the same text as the reference, holding a letter (chosen only on request)
};

// Every kind, in the order summaries and counts give them: the files' kinds, then a translation's.
inline constexpr std::array kFindingKinds{
    FindingKind::AfterGap,    FindingKind::ListedTwice,   FindingKind::NoText,     FindingKind::UnlistedText,
    FindingKind::Unstorable,  FindingKind::MixedEncoding, FindingKind::Unreadable, FindingKind::Placeholders,
    FindingKind::Accelerator, FindingKind::Blanks,        FindingKind::Escapes,    FindingKind::Punctuation,
    FindingKind::TooLong,     FindingKind::Untranslated};

// "after-gap", "listed-twice", "no-text", "unlisted-text", "unstorable", "mixed-encoding",
// "unreadable", "placeholders", "accelerator", "blanks", "escapes", "punctuation", "too-long",
// "untranslated".
std::string_view FindingKindName(FindingKind kind);
// The kind named `name` exactly as FindingKindName gives it, or nullopt.
std::optional<FindingKind> FindingKindNamed(std::string_view name);
// Every kind's name in kFindingKinds order, joined by ", ": for messages that list them.
std::string FindingKindNames();

// A choice of kinds: which a check looks for and reports.
class KindSet {
public:
    static KindSet None() { return KindSet(0); }
    static KindSet All() { return KindSet(~std::uint32_t{0}); }
    // Every kind but untranslated, which brand names and numbers would fill.
    static KindSet Defaults();

    bool Has(FindingKind kind) const { return (m_bits & Bit(kind)) != 0; }
    void Add(FindingKind kind) { m_bits |= Bit(kind); }
    void Remove(FindingKind kind) { m_bits &= ~Bit(kind); }
    void Add(KindSet kinds) { m_bits |= kinds.m_bits; }
    void Remove(KindSet kinds) { m_bits &= ~kinds.m_bits; }
    // Whether a kind that compares a text with the reference language's is chosen: the kinds
    // from placeholders to untranslated, too-long aside.
    bool ComparesTexts() const;
    friend bool operator==(KindSet, KindSet) = default;

private:
    explicit KindSet(std::uint32_t bits) : m_bits(bits) {}
    static std::uint32_t Bit(FindingKind kind) { return std::uint32_t{1} << static_cast<unsigned>(kind); }
    std::uint32_t m_bits;
};

struct Finding {
    FindingKind kind;
    CString identifier;  // empty: the finding is about a whole file
    CString language;    // empty: about "Default.shl", which every language shares
    CString file;        // the file it is in, its path formed as the store forms it
    std::string entry;   // the entry number the identifier stands under, in decimal (as many
                         // digits as its key has); empty: none
    std::string detail;  // where and what, for a person, in UTF-8: "entry 7: after the gap at entry 5"
};

}  // namespace store
