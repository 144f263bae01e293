// The encodings a profile file may be in, told by its byte-order mark, and the conversion of
// UTF-16 files to UTF-8 text and back. Untouched text converts back to the very same bytes:
// unpaired surrogates travel as their three-byte forms and an odd last byte is kept aside.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

enum class Encoding { Bytes, Utf8Mark, Utf16Le, Utf16Be };

struct DecodedText {
    Encoding encoding = Encoding::Bytes;
    std::string text;     // 8-bit bytes as they are, or UTF-8 for the UTF-16 files
    std::string oddByte;  // a UTF-16 file's last byte when its length is odd
};

DecodedText DecodeFile(std::string bytes);
std::string EncodeFile(Encoding encoding, std::string text, std::string_view oddByte);

// One code point of generalised UTF-8 (surrogates allowed alone) at `pos`, which it advances. A
// malformed sequence gives U+FFFD, not valid, for its first byte, so nothing can loop or overrun.
struct CodePoint {
    std::uint32_t value = 0;
    bool valid = false;
};
CodePoint NextCodePoint(std::string_view text, size_t& pos);

// "" when `text` can go into a file of `encoding` and read back as the same text; else why not.
std::string CheckEncodable(Encoding encoding, std::string_view text);

}  // namespace profile
