#include "transfer/identifier_set.h"

namespace {

std::string Folded(const CString& text)
{
    std::string folded = text.str();
    for (char& c : folded)
        c = AsciiLower(c);
    return folded;
}

}  // namespace

IdentifierSet::IdentifierSet(const std::vector<CString>& identifiers)
{
    m_folded.reserve(identifiers.size());
    for (const CString& identifier : identifiers)
        m_folded.insert(Folded(identifier));
}

bool IdentifierSet::Contains(const CString& identifier) const
{
    return m_folded.contains(Folded(identifier));
}
