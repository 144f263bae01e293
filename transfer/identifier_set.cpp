#include "transfer/identifier_set.h"

IdentifierSet::IdentifierSet(const std::vector<CString>& identifiers)
{
    m_index.Reserve(identifiers.size());
    profile::BatchedInserts listed(&m_index);
    for (size_t i = 0; i < identifiers.size(); ++i)
        listed.Add(identifiers[i].view(), i);
}
