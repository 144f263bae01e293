// The check of a project's string tables: what in "Default.shl" and the languages' "value.shl"
// the entry list, the dialog or a copy would get wrong. Reads each file once, writes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"

namespace store {

enum class FindingKind {
    Unreadable,     // a file that exists but cannot be read
    MixedEncoding,  // a file whose non-ASCII bytes are partly UTF-8 and partly not
    Unstorable,     // a listed identifier the format cannot hold as a key or section name
    ListedTwice,    // an identifier listed under a second entry number
    AfterGap,       // an identifier under an entry number past the end of the list
    NoText,         // a listed identifier whose text in a language is missing or empty
    UnlistedText,   // a text in a language for an identifier the list does not hold
};

inline constexpr std::array kFindingKinds{
    FindingKind::AfterGap,   FindingKind::ListedTwice,   FindingKind::NoText,    FindingKind::UnlistedText,
    FindingKind::Unstorable, FindingKind::MixedEncoding, FindingKind::Unreadable};

// "after-gap", "listed-twice", "no-text", "unlisted-text", "unstorable", "mixed-encoding",
// "unreadable".
std::string_view FindingKindName(FindingKind kind);

struct Finding {
    FindingKind kind;
    CString identifier;  // empty: the finding is about a whole file
    CString language;    // empty: about "Default.shl", which every language shares
    CString file;        // the file it is in, its path formed as the store forms it
    std::string entry;   // the entry number the identifier stands under, in decimal (as many
                         // digits as its key has); empty: none
    std::string detail;  // where and what, for a person: "entry 7: after the gap at entry 5"
};

struct ProjectCheck {
    std::vector<Finding> findings;  // "Default.shl" first, then each language in the order given;
                                    // within a file kind by kind, each in entry or in file order
    std::size_t identifiers = 0;    // listed by "Default.shl"
    bool anyFile = false;           // "Default.shl" or one of the "value.shl" files exists
    // Non-empty: the check stopped at this file, which does not fit in memory; what was found
    // before it is no verdict on the project.
    CString outOfMemory;
};

// Checks "Default.shl" of `directory` and the "value.shl" of each of `languages` (names of
// language folders). A missing file is no finding by itself: a missing "Default.shl" lists
// nothing, a missing "value.shl" holds no text. A file that does not fit in memory stops the
// check (ProjectCheck::outOfMemory).
ProjectCheck CheckProject(const CString& directory, const std::vector<CString>& languages);

}  // namespace store
