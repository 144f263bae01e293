/*
 * Answers whether names occur in a list through indexes that ignore letter case, one kept for
 * repeated lookups and one built for a single pass.
 */
#include "transfer/identifier_set.h"

IdentifierSet::IdentifierSet(const std::vector<CString>& identifiers)
{
    m_index.Reserve(identifiers.size());
    profile::BatchedInserts listed(&m_index);
    for (size_t i = 0; i < identifiers.size(); ++i)
        listed.Add(identifiers[i].view(), i);
}

std::vector<bool> WhichListed(const std::vector<CString>& identifiers, const std::vector<CString>& listed)
{
    // Positions of the first of each name among `identifiers`; a name given twice shares one.
    profile::NoCaseIndex first;
    profile::NameFilter filter(identifiers.size());
    first.Reserve(identifiers.size());
    {
        profile::BatchedInserts add(&first);
        for (size_t i = 0; i < identifiers.size(); ++i) {
            add.Add(identifiers[i].view(), i);
            filter.Add(profile::NoCaseHash(identifiers[i].view()));
        }
    }
    std::vector<bool> seen(identifiers.size(), false);
    for (const CString& name : listed) {
        const std::uint64_t hash = profile::NoCaseHash(name.view());
        // The filter can only rule a name out; Find still decides each one it lets through.
        if (!filter.MayHold(hash))
            continue;
        if (const size_t* at = first.Find(name.view(), hash))
            seen[*at] = true;
    }
    // A repeated name reads the mark of its first position: for "ok" and "OK" with "Ok" listed,
    // only seen[0] is set, yet both results are true. Find has a hit for each, as all were added
    // above.
    std::vector<bool> result(identifiers.size(), false);
    for (size_t i = 0; i < identifiers.size(); ++i)
        result[i] = seen[*first.Find(identifiers[i].view())];
    return result;
}
