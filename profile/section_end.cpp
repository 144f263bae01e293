#include "profile/section_end.h"

#include <algorithm>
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
        m_resume = 0;
        m_inside = false;
    }
    m_seen = text.size();
    // The lines before the first header form a section with an empty name, which this finder
    // does not track: such a read takes the whole file.
    if (m_section.empty())
        return npos;

    const char* data = text.data();
    size_t from = m_resume;
    while (from < text.size()) {
        const void* hit = std::memchr(data + from, '[', text.size() - from);
        if (!hit)
            break;
        const auto at = static_cast<size_t>(static_cast<const char*>(hit) - data);
        size_t start = at;
        while (start > 0 && IsBlank(data[start - 1]) && !IsBreak(data[start - 1]))
            --start;
        if (start != 0 && !IsBreak(data[start - 1])) {
            // A '[' inside a line: the rest of that line holds no header.
            const size_t end = at + platform::FindEither(data + at, text.size() - at, '\r', '\n');
            if (end == text.size()) {
                m_resume = at;
                return npos;
            }
            from = end;
            continue;
        }
        LineSpan line;
        LineCursor(text, start).Next(line);
        if (!line.hasBreak()) {
            // The line may go on in bytes not read yet, and its name with it.
            m_resume = start;
            return npos;
        }
        const ParsedLine parsed = ParseLine(text, line);
        if (parsed.kind == LineKind::Header) {
            if (m_inside)
                return line.start;
            m_inside = EqualsNoCase(parsed.name, m_section);
        }
        from = line.next;
    }
    // No '[' after `from`; but the last line, while it is blanks so far, may still become a header.
    size_t lastLine = text.size();
    while (lastLine > from && !IsBreak(data[lastLine - 1]))
        --lastLine;
    m_resume = std::max(from, lastLine);
    return npos;
}

}  // namespace profile
