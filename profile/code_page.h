// The characters of a text between files of different encodings: an 8-bit file's bytes read as
// the platform's code page reads them, and characters written as an 8-bit file's bytes. A marked
// file (UTF-8 with its mark, or UTF-16) holds its text as UTF-8 here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "profile/text_encoding.h"

namespace profile {

bool IsMarked(Encoding encoding);

// An 8-bit file's text is UTF-8 when it is valid UTF-8 holding at least one non-ASCII byte.
bool IsUtf8Text(std::string_view eightBitText);

// The characters of an 8-bit text as UTF-8: the text itself where it is valid UTF-8, else its
// Windows-1252 reading. Every byte reads as some character, so this never fails.
std::string EightBitToUtf8(std::string_view text);

// What an 8-bit file cannot hold: a character, or a byte of a marked file's text that is no UTF-8.
struct RefusedCharacter {
    std::uint32_t value = 0;  // the code point, or the byte
    bool isByte = false;
};
// `"é" (U+00E9)`, `U+D800` for what cannot be shown, `the byte 0xC3`.
std::string Describe(const RefusedCharacter& refused);

// A marked file's text (UTF-8) as the bytes of an 8-bit file: Windows-1252, or with `asUtf8` the
// UTF-8 itself. false when one of its characters has no such bytes, or it is not UTF-8 (an
// unpaired surrogate of a UTF-16 file included): *refused says which, *out is left as it was.
bool Utf8ToEightBit(std::string_view utf8, bool asUtf8, std::string* out, RefusedCharacter* refused);

}  // namespace profile
