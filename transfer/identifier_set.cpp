#include "transfer/identifier_set.h"

#include <cstdint>

size_t IdentifierSet::FoldedHash::operator()(std::string_view text) const
{
    // FNV-1a over the folded bytes: names differing in letter case alone land together.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

IdentifierSet::IdentifierSet(const std::vector<CString>& identifiers)
{
    m_identifiers.reserve(identifiers.size());
    for (const CString& identifier : identifiers)
        m_identifiers.insert(identifier.view());
}

bool IdentifierSet::Contains(const CString& identifier) const
{
    return m_identifiers.contains(identifier.view());
}
