#include "transfer/source_reads.h"

#include <new>
#include <system_error>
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
    if (m_ahead) {
        platform::Require(position == m_ahead->NextPlanned(),
                          "a pass run ahead is asked its planned positions in order");
        const std::optional<profile::InOrderAnswer> answer = m_ahead->Take(position);
        return answer ? Answered(*answer, identifier) : LookedUp(identifier);
    }
    if (m_part == Part::Comment) {
        if (!m_comments)
            m_comments.emplace(m_file.textAsRead(), table_names::kCommentKey, m_mayBeAsked);
        return Answered(m_comments->Read(identifier.view()), identifier);
    }
    if (!m_texts)
        m_texts.emplace(m_file.textAsRead(), table_names::kDataSection, m_mayBeAsked);
    return Answered(m_texts->Read(identifier.view()), identifier);
}

SourceReads::Read SourceReads::Answered(const profile::InOrderAnswer& answer, const CString& identifier)
{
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

void SourceReads::RunAhead(const std::vector<bool>& planned, size_t window)
{
    // A pass already begun here, or one that has asked, would not give the answers a fresh one does.
    platform::Require(!m_ahead && !m_comments && !m_texts, "a pass runs ahead from its start");
    std::vector<bool> passed(m_identifiers.size());
    for (size_t i = 0; i < passed.size(); ++i)
        passed[i] = i < planned.size() && planned[i] && i < m_repeated.size() && !m_repeated[i];
    // Made in the worker: finding the section of the texts is a scan too.
    PassAhead::MakePass make = [text = m_file.textAsRead(), part = m_part,
                                mayBeAsked = m_mayBeAsked]() -> PassAhead::Pass {
        if (part == Part::Comment)
            return [reader = profile::SectionsInOrder(text, table_names::kCommentKey, mayBeAsked)](
                       std::string_view name) mutable { return reader.Read(name); };
        return [reader = profile::KeysInOrder(text, table_names::kDataSection, mayBeAsked)](
                   std::string_view name) mutable { return reader.Read(name); };
    };
    try {
        m_ahead = std::make_unique<PassAhead>(std::move(make), m_identifiers, std::move(passed), window);
    } catch (const std::system_error&) {
        m_ahead.reset();  // no thread to be had: the pass is made here as it is asked
    } catch (const std::bad_alloc&) {
        m_ahead.reset();  // nor its window: the same
    }
}

SourceReads::Read SourceReads::LookedUp(const CString& identifier)
{
    m_looked = m_part == Part::Comment ? ReadComment(m_file, identifier) : ReadValue(m_file, identifier);
    return {m_looked.view(), false};
}

}  // namespace transfer
