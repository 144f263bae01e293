// Turning the 8-bit text of the files into text a person can read. Files carry bytes in
// whatever code page their project used: valid UTF-8 is shown as such, anything else is taken
// as Windows-1252. Only for showing: the bytes read, compared and copied stay as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

bool IsValidUtf8(std::string_view bytes);

// The character Windows-1252 reads `byte` as (the five bytes it leaves undefined as the C1
// controls of the same value, as the platform's own conversion does).
char32_t Windows1252Character(unsigned char byte);

// The length (2 to 4) of the UTF-8 sequence that starts at bytes[at], a non-ASCII byte, or 0
// when the bytes there are no UTF-8 (a stray continuation byte, a cut, overlong or surrogate
// form, a value past U+10FFFF).
size_t Utf8SequenceAt(std::string_view bytes, size_t at);

// How the non-ASCII bytes of a text divide between UTF-8 sequences and bytes that are not UTF-8,
// with the offset of the first of each (npos: none).
struct Utf8Census {
    size_t utf8Characters = 0;
    size_t otherBytes = 0;
    size_t firstUtf8 = std::string_view::npos;
    size_t firstOther = std::string_view::npos;
};
Utf8Census CountUtf8(std::string_view bytes);

// UTF-8 for display: `bytes` itself when it is valid UTF-8, else its Windows-1252 reading.
std::string DisplayUtf8(std::string_view bytes);
// DisplayUtf8 for a name inside a one-line message (a file or folder name, say): its control
// characters escaped, so that none can break or disguise the line. Tab, line feed and carriage
// return are written \t, \n and \r, the other C0 controls and DEL \xHH, the C1 controls \u00HH.
std::string DisplayEscaped(std::string_view bytes);

// `text` for a message of one line: each control character (a byte below 0x20, and 0x7F) shown
// as \n, \r, \t or \xNN, so that a name holding a line break or an escape sequence can neither
// break the message nor act on the terminal. Everything else stays as it is.
std::string EscapeControls(std::string_view text);

// A size for a person, in units of 1024 with one decimal: "17 bytes", "1.5 KB", "20.0 GB".
std::string ByteSizeText(std::uint64_t bytes);

}  // namespace platform
