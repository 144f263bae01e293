// The line-level rules of profile files: where lines end, which bytes are blanks, what a
// header or a key line is, how a value reads, and how a value is written so that it reads back.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "platform/byte_scan.h"

namespace profile {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

inline std::string_view TrimBlanks(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// One line of the text: [start, end) is its content, `next` is where the following line
// starts (after one CR, LF or CR LF; equal to `end` on the last line without a break).
struct LineSpan {
    size_t start = 0;
    size_t end = 0;
    size_t next = 0;
    bool hasBreak() const { return next > end; }
};

// Walks the lines of a text in one pass, eight bytes per step, whatever the line breaks.
class LineCursor {
public:
    explicit LineCursor(std::string_view text, size_t pos = 0) : m_text(text), m_pos(pos) {}
    inline bool Next(LineSpan& line);
    // Next, and whether the line's content holds a NUL byte, found in the same pass.
    inline bool Next(LineSpan& line, bool& holdsNul);
    size_t position() const { return m_pos; }

private:
    // Ends `line`, whose content ends at `end`, and moves past its break.
    inline void EndLine(LineSpan& line, size_t end);

    std::string_view m_text;
    size_t m_pos;
};

enum class LineKind { Blank, Header, Key };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string_view name;                   // the header's section name, or the key name
    size_t equals = std::string_view::npos;  // offset of the key line's first '=', npos: none
};

inline ParsedLine ParseLine(std::string_view text, const LineSpan& line);

// The value of a key line with '=' as it reads (blanks, NUL and quote rules applied).
std::string_view ReadValue(std::string_view text, const LineSpan& line, size_t equals);
// ReadValue of a line whose content holds no NUL byte.
inline std::string_view ReadNulFreeValue(std::string_view text, const LineSpan& line, size_t equals);
// Where a key line's value starts: after its '=' and the blanks that follow.
size_t ValueStart(std::string_view text, const LineSpan& line, size_t equals);

// Appends `value` as it must stand in the file to read back as itself.
void AppendValueForWrite(std::string& out, std::string_view value);

// Whether a section name, a key or a value can be written (the checks below, without a reason).
bool IsWritableSectionName(std::string_view name);
bool IsWritableKeyName(std::string_view name);
bool IsWritableValue(std::string_view value);

// "" when a section name, a key or a value can be written; else why not.
std::string CheckSectionName(std::string_view name);
std::string CheckKeyName(std::string_view name);
std::string CheckValue(std::string_view value);

// The file's first line break, or CR LF when it has none.
std::string_view LineBreakOf(std::string_view text);

// Defined here so that the scans over every line of a large file inline them.

inline void LineCursor::EndLine(LineSpan& line, size_t end)
{
    line.start = m_pos;
    line.end = end;
    line.next = line.end;
    if (line.end < m_text.size()) {
        ++line.next;
        if (m_text[line.end] == '\r' && line.next < m_text.size() && m_text[line.next] == '\n')
            ++line.next;
    }
    m_pos = line.next;
}

inline bool LineCursor::Next(LineSpan& line)
{
    if (m_pos >= m_text.size())
        return false;
    EndLine(line, m_pos + platform::FindEither(m_text.data() + m_pos, m_text.size() - m_pos, '\r', '\n'));
    return true;
}

inline bool LineCursor::Next(LineSpan& line, bool& holdsNul)
{
    if (m_pos >= m_text.size())
        return false;
    size_t end = m_pos + platform::FindAny(m_text.data() + m_pos, m_text.size() - m_pos, '\r', '\n', '\0');
    holdsNul = end < m_text.size() && m_text[end] == '\0';
    if (holdsNul)
        end += platform::FindEither(m_text.data() + end, m_text.size() - end, '\r', '\n');
    EndLine(line, end);
    return true;
}

inline ParsedLine ParseLine(std::string_view text, const LineSpan& line)
{
    constexpr size_t npos = std::string_view::npos;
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
            std::string_view name = content.substr(first + 1, close - first - 1);
            if (const void* nul = std::memchr(name.data(), '\0', name.size()))
                name = name.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - name.data()));
            parsed.name = TrimBlanks(name);
            return parsed;
        }
    }
    parsed.kind = LineKind::Key;
    // One scan finds the '=' and, when it comes first, the NUL that ends the name.
    size_t at = first + platform::FindEither(content.data() + first, content.size() - first, '=', '\0');
    const size_t nameEnd = at;
    if (at < content.size() && content[at] == '\0') {
        const void* eq = std::memchr(content.data() + at, '=', content.size() - at);
        at = eq ? static_cast<size_t>(static_cast<const char*>(eq) - content.data()) : content.size();
    }
    if (at < content.size())
        parsed.equals = line.start + at;
    parsed.name = TrimBlanks(content.substr(first, nameEnd - first));
    return parsed;
}

// `afterEquals`, the bytes after a key line's '=' up to the line's end or its first NUL, as they
// read: the blanks around them dropped, then a pair of quotes around what is left.
inline std::string_view ValueAsRead(std::string_view afterEquals)
{
    std::string_view value = TrimBlanks(afterEquals);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

inline std::string_view ReadNulFreeValue(std::string_view text, const LineSpan& line, size_t equals)
{
    return ValueAsRead(text.substr(equals + 1, line.end - equals - 1));
}

}  // namespace profile
