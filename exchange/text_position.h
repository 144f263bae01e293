// Where in a file's text a reader found something: line and column from a byte offset, for the
// messages of every format's reader, and the check that a text is UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// Lines and columns count from 1; a column counts characters (UTF-8 sequences), not bytes. A line
// ends at LF, CR LF or CR.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
TextPosition PositionOf(std::string_view text, std::size_t offset);

// The lines of a text, for the line of many offsets in it: one pass to build, a search for each.
class LineIndex {
public:
    explicit LineIndex(std::string_view text);
    std::size_t LineOf(std::size_t offset) const;  // from 1

private:
    std::vector<std::size_t> m_starts;  // the offset each line after the first starts at
};

// "line 3, column 5", or "line 3" without the column.
std::string Where(const TextPosition& position, bool withColumn = true);

// The offset of the first byte of `text` that is not part of a UTF-8 sequence, or npos.
std::size_t FirstNonUtf8(std::string_view text);

// "" when `text` is UTF-8; else the reason a reader refuses it, saying where and which byte.
std::string NonUtf8Reason(std::string_view text);

}  // namespace exchange
