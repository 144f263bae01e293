// Turning the 8-bit text of the files into text a person can read. Files carry bytes in
// whatever code page their project used: valid UTF-8 is shown as such, anything else is taken
// as Windows-1252. Only for showing: the bytes read, compared and copied stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsValidUtf8(std::string_view bytes);

// The character Windows-1252 reads `byte` as (the five bytes it leaves undefined as the C1
// controls of the same value, as the platform's own conversion does).
char32_t Windows1252Character(unsigned char byte);

// UTF-8 for display: `bytes` itself when it is valid UTF-8, else its Windows-1252 reading.
std::string DisplayUtf8(std::string_view bytes);

}  // namespace platform
