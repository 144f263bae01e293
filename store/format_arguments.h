// The parts of a text that a program acts on when it shows the text: format arguments (printf,
// positional and brace style), installer properties in brackets, "&" accelerators and the
// escape sequences "\n", "\t", "\r". Every such part is ASCII, so texts are scanned as bytes,
// whatever their encoding.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace store::format_arguments {

// Which of the bytes that can begin a part a text holds, found in one pass: most texts hold none,
// and need no further scan.
class Markers {
public:
    Markers() = default;
    explicit Markers(unsigned bits) : m_bits(bits) {}
    bool arguments() const { return (m_bits & 1) != 0; }    // '%', '{' or '['
    bool accelerator() const { return (m_bits & 2) != 0; }  // '&'
    bool escape() const { return (m_bits & 4) != 0; }       // '\'

private:
    unsigned m_bits = 0;  // one word, so that a scan's result is no three bytes to gather
};
Markers FindMarkers(std::string_view text);

// The format arguments of a text, as views into it, each as it stands. "%%", "{{" and "}}" are
// literal characters, no arguments.
struct Arguments {
    // printf arguments without a position, which a program fills in the order given: "%s", "%d",
    // "%5.2f", "%-8ls", "%I64u".
    std::vector<std::string_view> inOrder;
    // Arguments that name what fills them, in any order: positional ones ("%1", "%1!s!",
    // "%2$d", "{0}", "{0,-8:N2}") and bracketed properties ("[ProductName]", "[%TEMP]",
    // "[#file.txt]"; a letter or "_" first, then letters, digits, "_" and ".").
    std::vector<std::string_view> anyOrder;
};
// Replaces `found` with the arguments of `text`; the markers the same pass found.
Markers Scan(std::string_view text, Arguments& found);

// The offsets of the text's accelerators: each "&" before a character other than "&" or a blank
// ("&&" stands for an ampersand; a "&" at the end or before a blank marks nothing).
void FindAccelerators(std::string_view text, std::vector<std::size_t>& at);

// The count of each literal escape sequence; "\\" is a backslash, and escapes nothing after it.
struct EscapeCounts {
    std::size_t newline = 0;  // "\n"
    std::size_t tab = 0;      // "\t"
    std::size_t ret = 0;      // "\r"
    friend bool operator==(const EscapeCounts&, const EscapeCounts&) = default;
};
EscapeCounts CountEscapes(std::string_view text);

}  // namespace store::format_arguments
