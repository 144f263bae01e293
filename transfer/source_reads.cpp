#include "transfer/source_reads.h"

#include <utility>

#include "store/table_names.h"

SourceReads::SourceReads(const TableFile& file, Part part, const std::vector<CString>& identifiers,
                         const std::vector<bool>& repeated, profile::MayBeAsked mayBeAsked)
    : m_file(file), m_part(part), m_identifiers(identifiers), m_repeated(repeated), m_mayBeAsked(std::move(mayBeAsked))
{}

SourceReads::Read SourceReads::At(size_t position)
{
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
