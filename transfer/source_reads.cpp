#include "transfer/source_reads.h"

#include <utility>

#include "platform/checked.h"
#include "store/table_names.h"

using namespace store;

namespace transfer {

SourceReads::SourceReads(const TableFile& file, Part part, const std::vector<CString>& identifiers,
                         const std::vector<bool>& repeated, profile::MayBeAsked mayBeAsked)
    : m_file(file), m_part(part), m_identifiers(identifiers), m_repeated(repeated), m_mayBeAsked(std::move(mayBeAsked))
{
    // A pass reads the text as read: edits would not be seen.
    platform::Require(!file.Modified(), "a source read in passes holds no edits");
}

SourceReads::Read SourceReads::At(size_t position)
{
    if constexpr (platform::kChecked) {
        // A position asked again would be looked for past where the pass found it.
        if (m_asked.size() < m_identifiers.size())
            m_asked.resize(m_identifiers.size());
        platform::Require(position < m_asked.size() && !m_asked[position], "a source pass is asked a position once");
        m_asked[position] = true;
    }
    const CString& identifier = m_identifiers[position];
    if (position >= m_repeated.size() || m_repeated[position])
        return LookedUp(identifier);
    profile::InOrderAnswer answer;
    if (m_part == Part::Comment) {
        if (!m_comments)
            m_comments.emplace(m_file.textAsRead(), table_names::kCommentKey, m_mayBeAsked);
        answer = m_comments->Read(identifier.view());
    } else {
        if (!m_texts)
            m_texts.emplace(m_file.textAsRead(), table_names::kDataSection, m_mayBeAsked);
        answer = m_texts->Read(identifier.view());
    }
    switch (answer.kind) {
    case profile::InOrderAnswer::Kind::Value:
        return {answer.value, true};
    case profile::InOrderAnswer::Kind::Missing:
        return {{}, true};
    case profile::InOrderAnswer::Kind::Unknown:
        break;
    }
    return LookedUp(identifier);
}

SourceReads::Read SourceReads::LookedUp(const CString& identifier)
{
    m_looked = m_part == Part::Comment ? ReadComment(m_file, identifier) : ReadValue(m_file, identifier);
    return {m_looked.view(), false};
}

}  // namespace transfer
