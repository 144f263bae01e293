#include "profile/line_syntax.h"

#include "platform/byte_scan.h"

namespace profile {

namespace {

constexpr size_t npos = std::string_view::npos;

// A name or value ends at a NUL byte.
std::string_view CutAtNul(std::string_view s)
{
    if (s.empty())
        return s;
    const void* nul = std::memchr(s.data(), '\0', s.size());
    return nul ? s.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - s.data())) : s;
}

std::string_view NameOf(std::string_view raw)
{
    return TrimBlanks(CutAtNul(raw));
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

bool EndsInBlank(std::string_view s)
{
    return !s.empty() && (IsBlank(s.front()) || IsBlank(s.back()));
}

bool HasAny(std::string_view s, std::string_view chars)
{
    return s.find_first_of(chars) != npos;
}

const std::string_view kLineBreakOrNul("\r\n\0", 3);

}  // namespace

std::string_view TrimBlanks(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool LineCursor::Next(LineSpan& line)
{
    if (m_pos >= m_text.size())
        return false;
    line.start = m_pos;
    line.end = m_pos + platform::FindEither(m_text.data() + m_pos, m_text.size() - m_pos, '\r', '\n');
    line.next = line.end;
    if (line.end < m_text.size()) {
        ++line.next;
        if (m_text[line.end] == '\r' && line.next < m_text.size() && m_text[line.next] == '\n')
            ++line.next;
    }
    m_pos = line.next;
    return true;
}

ParsedLine ParseLine(std::string_view text, const LineSpan& line)
{
    ParsedLine parsed;
    const std::string_view content = text.substr(line.start, line.end - line.start);
    size_t first = 0;
    while (first < content.size() && IsBlank(content[first]))
        ++first;
    if (first == content.size())
        return parsed;
    if (content[first] == '[') {
        const size_t close = content.rfind(']');
        if (close != npos) {
            parsed.kind = LineKind::Header;
            parsed.name = NameOf(content.substr(first + 1, close - first - 1));
            return parsed;
        }
    }
    parsed.kind = LineKind::Key;
    // One scan finds the '=' and, when it comes first, the NUL that ends the name.
    size_t at = first + platform::FindEither(content.data() + first, content.size() - first, '=', '\0');
    size_t nameEnd = at;
    if (at < content.size() && content[at] == '\0') {
        const void* eq = std::memchr(content.data() + at, '=', content.size() - at);
        at = eq ? static_cast<size_t>(static_cast<const char*>(eq) - content.data()) : content.size();
    }
    if (at < content.size())
        parsed.equals = line.start + at;
    parsed.name = TrimBlanks(content.substr(first, nameEnd - first));
    return parsed;
}

std::string_view ReadValue(std::string_view text, const LineSpan& line, size_t equals)
{
    std::string_view value = TrimBlanks(CutAtNul(text.substr(equals + 1, line.end - equals - 1)));
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

size_t ValueStart(std::string_view text, const LineSpan& line, size_t equals)
{
    size_t pos = equals + 1;
    while (pos < line.end && IsBlank(text[pos]))
        ++pos;
    return pos;
}

std::string ValueForWrite(std::string_view value)
{
    const bool quotedLook = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    if (!EndsInBlank(value) && !quotedLook)
        return std::string(value);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    out += value;
    out += '"';
    return out;
}

std::string CheckSectionName(std::string_view name)
{
    if (HasAny(name, kLineBreakOrNul))
        return "the section name holds a line break or a NUL byte";
    if (EndsInBlank(name))
        return "the section name begins or ends with a blank";
    return "";
}

std::string CheckKeyName(std::string_view name)
{
    if (name.empty())
        return "the key name is empty";
    if (HasAny(name, kLineBreakOrNul))
        return "the key name holds a line break or a NUL byte";
    if (EndsInBlank(name))
        return "the key name begins or ends with a blank";
    if (name.find('=') != npos)
        return "the key name holds '='";
    if (name.front() == '[')
        return "the key name begins with '['";
    return "";
}

std::string CheckValue(std::string_view value)
{
    if (HasAny(value, kLineBreakOrNul))
        return "the value holds a line break or a NUL byte";
    return "";
}

std::string_view LineBreakOf(std::string_view text)
{
    const size_t at = text.find_first_of("\r\n");
    if (at == npos)
        return "\r\n";
    if (text[at] == '\n')
        return "\n";
    return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

}  // namespace profile
