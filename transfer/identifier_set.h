// The target's identifiers as the run found them, for membership tests that ignore ASCII letter
// case, as the target list's exact-string search does.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "profile/nocase_index.h"

// For each of `identifiers`, whether `listed` holds it. Only `identifiers` (a selection, usually
// far shorter than the list) is indexed.
std::vector<bool> WhichListed(const std::vector<CString>& identifiers, const std::vector<CString>& listed);

// Refers to the given identifiers' text, which must outlive the set.
class IdentifierSet {
public:
    explicit IdentifierSet(const std::vector<CString>& identifiers);
    bool Contains(const CString& identifier) const { return m_index.Find(identifier.view()) != nullptr; }

private:
    profile::NoCaseIndex m_index;
};
