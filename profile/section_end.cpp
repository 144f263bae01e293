#include "profile/section_end.h"

#include <cstring>

#include "platform/byte_scan.h"
#include "platform/cstring.h"
#include "profile/line_syntax.h"

namespace profile {

namespace {

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

}  // namespace

size_t SectionEndFinder::Find(std::string_view text)
{
    if (text.size() <= m_seen) {
        m_pending = Pending::Search;
        m_pos = 0;
        m_inside = false;
    }
    m_seen = text.size();
    // The lines before the first header form a section with an empty name, which this finder
    // does not track: such a read takes the whole file.
    if (m_section.empty())
        return npos;

    // Each state goes on from m_pos, so a line that is still growing is never read again from its
    // start: a last line of hundreds of megabytes, read in pieces, costs one pass.
    const char* data = text.data();
    const size_t size = text.size();
    for (;;) {
        switch (m_pending) {
        case Pending::Search: {
            const void* hit = m_pos < size ? std::memchr(data + m_pos, '[', size - m_pos) : nullptr;
            if (!hit) {
                // A last line of blanks so far may still become a header: the '[' that would make
                // it one is looked back from when it comes.
                m_pos = size;
                return npos;
            }
            const auto at = static_cast<size_t>(static_cast<const char*>(hit) - data);
            // Only the blanks between this '[' and the previous one (or a break) are looked back
            // over, so no byte is looked back over twice.
            size_t start = at;
            while (start > 0 && IsBlank(data[start - 1]) && !IsBreak(data[start - 1]))
                --start;
            m_pos = at;
            if (start != 0 && !IsBreak(data[start - 1])) {
                m_pending = Pending::RestOfLine;  // a '[' inside a line: the rest of it holds no header
            } else {
                m_pending = Pending::HeaderLine;
                m_lineStart = start;
            }
            break;
        }
        case Pending::RestOfLine: {
            m_pos += platform::FindEither(data + m_pos, size - m_pos, '\r', '\n');
            if (m_pos == size)
                return npos;
            m_pending = Pending::Search;
            break;
        }
        case Pending::HeaderLine: {
            // The line may go on in bytes not read yet, and its name with it: it is judged once
            // its break is there.
            m_pos += platform::FindEither(data + m_pos, size - m_pos, '\r', '\n');
            if (m_pos == size)
                return npos;
            LineSpan line{m_lineStart, m_pos, m_pos + 1};
            if (data[m_pos] == '\r' && line.next < size && data[line.next] == '\n')
                ++line.next;
            const ParsedLine parsed = ParseLine(text, line);
            if (parsed.kind == LineKind::Header) {
                if (m_inside)
                    return line.start;
                m_inside = EqualsNoCase(parsed.name, m_section);
            }
            m_pos = line.next;
            m_pending = Pending::Search;
            break;
        }
        }
    }
}

}  // namespace profile
