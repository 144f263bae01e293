// The target's identifiers as the run found them, for membership tests that ignore ASCII letter
// case, as the target list's exact-string search does.
#pragma once

#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/cstring.h"

// Refers to the given identifiers' text, which must outlive the set.
class IdentifierSet {
public:
    explicit IdentifierSet(const std::vector<CString>& identifiers);
    bool Contains(const CString& identifier) const;

private:
    struct FoldedHash {
        size_t operator()(std::string_view text) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
    };
    std::unordered_set<std::string_view, FoldedHash, FoldedEqual> m_identifiers;
};
