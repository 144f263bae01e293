/*
 * Finds lines, columns and invalid bytes in a text and words them for error messages. PositionOf
 * scans from the start for each question, while LineIndex scans once and then answers by binary
 * search. Both end a line at "\n", "\r\n" or a lone "\r".
 */
#include "exchange/text_position.h"

#include <algorithm>

#include "platform/display_text.h"

namespace exchange {

TextPosition PositionOf(std::string_view text, std::size_t offset)
{
    TextPosition position;
    if (offset > text.size())
        offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        const char c = text[i];
        // In "\r\n" the '\n' alone counts, so the pair ends one line.
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++position.line;
            position.column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

// Keeps the start of each line after the first: "a\nb\r\nc" gives 2 and 5.
LineIndex::LineIndex(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            m_starts.push_back(i + 1);
    }
}

std::size_t LineIndex::LineOf(std::size_t offset) const
{
    return static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin()) + 1;
}

std::string Where(const TextPosition& position, bool withColumn)
{
    std::string where = "line " + std::to_string(position.line);
    if (withColumn)
        where += ", column " + std::to_string(position.column);
    return where;
}

std::size_t FirstNonUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        // A length of 0 means that no valid sequence begins here.
        const std::size_t length = platform::Utf8SequenceAt(text, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

// ReadPo cuts this text after its first ": ", so the position must stay in front.
std::string NonUtf8Reason(std::string_view text)
{
    const std::size_t bad = FirstNonUtf8(text);
    if (bad == std::string_view::npos)
        return {};
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(text[bad]);
    return Where(PositionOf(text, bad)) + ": the byte 0x" + kDigits[byte >> 4] + kDigits[byte & 0xF] +
           " is not UTF-8; save the file as UTF-8 and import it again";
}

}  // namespace exchange
