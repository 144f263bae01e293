// The target's identifiers as the run found them, for membership tests that ignore ASCII letter
// case, as the target list's exact-string search does.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/cstring.h"

class IdentifierSet {
public:
    explicit IdentifierSet(const std::vector<CString>& identifiers);
    bool Contains(const CString& identifier) const;

private:
    std::unordered_set<std::string> m_folded;
};
