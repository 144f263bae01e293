#include "transfer/identifier_set.h"

IdentifierSet::IdentifierSet(const std::vector<CString>& identifiers)
{
    m_index.Reserve(identifiers.size());
    for (size_t i = 0; i < identifiers.size(); ++i)
        m_index.Insert(identifiers[i].view(), i);
}
