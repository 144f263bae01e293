/*
 * Breaks help text into lines by counting characters, not bytes. Wrapped, Item and Synopsis cut
 * their text into unbreakable pieces (words, or bracketed parts) and hand them to Fill, which
 * decides where a line ends; they write what stands before the first piece themselves and tell
 * Fill the column to go on from.
 */
#include "cli/text_layout.h"

#include <vector>

namespace cli {

std::size_t Columns(std::string_view text)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing, so a two-byte letter
    // counts as one column.
    std::size_t columns = 0;
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

namespace {

// `words` laid out from column `first` on the first line (after what it already holds) and from
// `indent` on the others.
std::string Fill(const std::vector<std::string_view>& words, std::size_t first, std::size_t indent)
{
    std::string out;
    std::size_t column = first;
    bool lineStarted = false;
    for (const std::string_view word : words) {
        const std::size_t width = Columns(word);
        // The 1 is the blank before the word: at column 75 a word of 3 still fits (79), one of 4
        // moves down. A word that opens a line is not moved, however wide.
        if (lineStarted && column + 1 + width > kLineWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStarted = false;
        }
        if (lineStarted) {
            out += ' ';
            ++column;
        }
        out += word;
        column += width;
        lineStarted = true;
    }
    return out + '\n';
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

}  // namespace

std::string Wrapped(std::string_view text, std::size_t indent)
{
    return std::string(indent, ' ') + Fill(Words(text), indent, indent);
}

std::string Item(std::string_view label, std::string_view text, std::size_t column)
{
    std::string out = "  " + std::string(label);
    const std::size_t used = 2 + Columns(label);
    // At least two blanks must part label and text: with `column` 20, a label of 16 stays on the
    // line with its text, one of 17 does not.
    if (used + 2 > column) {
        out += '\n';
        return out + Wrapped(text, column);
    }
    out.append(column - used, ' ');
    return out + Fill(Words(text), column, column);
}

std::string Synopsis(std::string_view head, std::string_view rest)
{
    // The parts: blanks inside brackets do not divide them.
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    // Runs one step past the end, where a made-up blank closes the last part; the brackets in
    // `rest` must balance for the depth to be 0 there.
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        const char c = i < rest.size() ? rest[i] : ' ';
        depth += (c == '(' || c == '[') - (c == ')' || c == ']');
        if (c == ' ' && depth == 0) {
            if (i > start)
                parts.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }
    const std::size_t indent = Columns(head) + 1;
    return std::string(head) + " " + Fill(parts, indent, indent);
}

}  // namespace cli
