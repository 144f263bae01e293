#include "transfer/selection_match.h"

#include <algorithm>
#include <cstdint>

namespace transfer {

SelectionMatcher::SelectionMatcher(const std::vector<CString>& identifiers)
    : m_identifiers(identifiers), m_filter(identifiers.size()), m_seen(identifiers.size(), false)
{
    // A name given twice shares the position of its first occurrence.
    m_first.Reserve(identifiers.size());
    profile::BatchedInserts add(&m_first);
    for (size_t i = 0; i < identifiers.size(); ++i) {
        add.Add(identifiers[i].view(), i);
        m_filter.Add(profile::NoCaseQuickHash(identifiers[i].view()));
    }
}

void SelectionMatcher::See(std::string_view listedName)
{
    if (!m_filter.MayHold(profile::NoCaseQuickHash(listedName)))
        return;
    if (const size_t* at = m_first.Find(listedName)) {
        m_seen[*at] = true;
        m_anySeen = true;
    }
}

std::vector<bool> SelectionMatcher::Seen() const
{
    std::vector<bool> result(m_identifiers.size(), false);
    if (!m_anySeen)
        return result;  // a run of new identifiers: a million of them need no lookup each
    for (size_t i = 0; i < m_identifiers.size(); ++i)
        result[i] = m_seen[*m_first.Find(m_identifiers[i].view())];
    return result;
}

std::vector<bool> SelectionMatcher::Repeated() const
{
    std::vector<bool> result(m_identifiers.size(), false);
    if (m_first.size() == m_identifiers.size())
        return result;  // every name once: the index holds them all
    for (size_t i = 0; i < m_identifiers.size(); ++i)
        result[i] = *m_first.Find(m_identifiers[i].view()) != i;
    return result;
}

std::vector<bool> RepeatedIdentifiers(const std::vector<CString>& identifiers)
{
    std::vector<bool> repeated(identifiers.size(), false);
    profile::NoCaseIndex first;
    first.Reserve(identifiers.size());
    constexpr size_t kBatch = 16;
    profile::NamedValue batch[kBatch];
    bool added[kBatch];
    for (size_t base = 0; base < identifiers.size(); base += kBatch) {
        const size_t n = std::min(kBatch, identifiers.size() - base);
        for (size_t k = 0; k < n; ++k)
            batch[k] = {identifiers[base + k].view(), base + k};
        first.InsertAll(batch, n, added);
        for (size_t k = 0; k < n; ++k)
            repeated[base + k] = !added[k];
    }
    return repeated;
}

std::vector<bool> WhichListed(const std::vector<CString>& identifiers, const std::vector<CString>& listed,
                              std::vector<bool>* repeated)
{
    if (listed.empty())
        return std::vector<bool>(identifiers.size(), false);
    if (!repeated) {
        // Two lists of one project's identifiers mostly agree place by place (a table compared
        // with its own copy, say): those are listed without an index, and only the rest is looked
        // for, when it is the smaller part.
        std::vector<bool> result(identifiers.size(), false);
        std::vector<size_t> restAt;
        for (size_t i = 0; i < identifiers.size(); ++i) {
            if (i < listed.size() && EqualsNoCase(identifiers[i].view(), listed[i].view()))
                result[i] = true;
            else
                restAt.push_back(i);
        }
        if (restAt.empty())
            return result;
        if (restAt.size() <= identifiers.size() / 2) {
            std::vector<CString> rest;
            rest.reserve(restAt.size());
            for (const size_t i : restAt)
                rest.push_back(identifiers[i]);
            const std::vector<bool> restListed = WhichListed(rest, listed);
            for (size_t j = 0; j < rest.size(); ++j)
                result[restAt[j]] = restListed[j];
            return result;
        }
    }
    SelectionMatcher matcher(identifiers);
    for (const CString& name : listed)
        matcher.See(name.view());
    if (repeated)
        *repeated = matcher.Repeated();
    return matcher.Seen();
}

}  // namespace transfer
