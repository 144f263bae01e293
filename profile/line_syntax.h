// The line-level rules of profile files: where lines end, which bytes are blanks, what a
// header or a key line is, how a value reads, and how a value is written so that it reads back.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace profile {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

std::string_view TrimBlanks(std::string_view s);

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
    bool Next(LineSpan& line);
    size_t position() const { return m_pos; }

private:
    std::string_view m_text;
    size_t m_pos;
};

enum class LineKind { Blank, Header, Key };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string_view name;                   // the header's section name, or the key name
    size_t equals = std::string_view::npos;  // offset of the key line's first '=', npos: none
};

ParsedLine ParseLine(std::string_view text, const LineSpan& line);

// The value of a key line with '=' as it reads (blanks, NUL and quote rules applied).
std::string_view ReadValue(std::string_view text, const LineSpan& line, size_t equals);
// Where a key line's value starts: after its '=' and the blanks that follow.
size_t ValueStart(std::string_view text, const LineSpan& line, size_t equals);

// `value` as it must stand in the file to read back as itself.
std::string ValueForWrite(std::string_view value);

// "" when a section name, a key or a value can be written; else why not.
std::string CheckSectionName(std::string_view name);
std::string CheckKeyName(std::string_view name);
std::string CheckValue(std::string_view value);

// The file's first line break, or CR LF when it has none.
std::string_view LineBreakOf(std::string_view text);

}  // namespace profile
