/*
 * Answers a position from one forward pass where it can, and by a keyed read of the file
 * otherwise.
 */
#include "transfer/values_in_order.h"

#include <utility>

#include "store/table_names.h"

ValuesInOrder::ValuesInOrder(const TableFile& valueFile, const std::vector<CString>& identifiers,
                             std::vector<bool> repeated)
    : m_valueFile(valueFile), m_identifiers(identifiers), m_repeated(std::move(repeated))
{}

CString ValuesInOrder::Read(size_t position)
{
    const CString& identifier = m_identifiers[position];
    // A position past the end of m_repeated counts as a repeat and bypasses the pass.
    if (position < m_repeated.size() && !m_repeated[position]) {
        if (!m_pass)
            m_pass.emplace(m_valueFile.textAsRead(), table_names::kDataSection);
        const profile::InOrderAnswer answer = m_pass->Read(identifier.view());
        if (answer.kind == profile::InOrderAnswer::Kind::Value)
            return CString(answer.value);
        if (answer.kind == profile::InOrderAnswer::Kind::Missing)
            return CString();
    }
    // Taken for repeats and for any answer of the pass but Value or Missing.
    return ReadValue(m_valueFile, identifier);
}
