/*
 * Carries text between UTF-8 and 8-bit files. Reading is left to the platform's helpers. Writing
 * walks the code points, turning each into one Windows-1252 byte or, where UTF-8 is wanted, merely
 * checking it, and stops at the first that cannot go. That one is handed back as a
 * RefusedCharacter, which Describe puts into words.
 */
#include "profile/code_page.h"

#include <cstdio>

#include "platform/display_text.h"

namespace profile {

namespace {

bool IsSurrogate(std::uint32_t cp)
{
    return cp >= 0xD800 && cp <= 0xDFFF;
}

// The Windows-1252 byte of `cp`, or -1 when it has none.
int Windows1252Byte(std::uint32_t cp)
{
    // These code points equal their byte values, so only the 32 bytes from 0x80 need a search:
    // U+20AC is found at 0x80.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int b = 0x80; b < 0xA0; ++b)
        if (platform::Windows1252Character(static_cast<unsigned char>(b)) == cp)
            return b;
    return -1;
}

std::string Hex(const char* format, std::uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, format, static_cast<unsigned>(value));
    return digits;
}

}  // namespace

bool IsMarked(Encoding encoding)
{
    return encoding != Encoding::Bytes;
}

bool IsUtf8Text(std::string_view eightBitText)
{
    bool nonAscii = false;
    for (const char c : eightBitText) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    return nonAscii && platform::IsValidUtf8(eightBitText);
}

std::string EightBitToUtf8(std::string_view text)
{
    return platform::DisplayUtf8(text);
}

std::string Describe(const RefusedCharacter& refused)
{
    if (refused.isByte)
        return Hex("the byte 0x%02X", refused.value);
    const std::string code = Hex("U+%04X", refused.value);
    // Controls and halves of a surrogate pair are named by number only.
    if (refused.value < 0x20 || (refused.value >= 0x7F && refused.value < 0xA0) || IsSurrogate(refused.value))
        return code;
    std::string utf8;
    const std::uint32_t cp = refused.value;
    if (cp < 0x800) {
        utf8 += static_cast<char>(0xC0 | (cp >> 6));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // The lead byte carries 4 bits and the two after it 6 each: U+20AC becomes E2 82 AC.
        utf8 += static_cast<char>(0xE0 | (cp >> 12));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (cp >> 18));
        utf8 += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return "\"" + utf8 + "\" (" + code + ")";
}

bool Utf8ToEightBit(std::string_view utf8, bool asUtf8, std::string* out, RefusedCharacter* refused)
{
    std::string bytes;
    // Each character takes at least one byte of UTF-8 and gives one here, so this is room enough.
    if (!asUtf8)
        bytes.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        // NextCodePoint moves pos on, so the start is kept to name the byte where decoding failed.
        const size_t at = pos;
        const CodePoint cp = NextCodePoint(utf8, pos);
        RefusedCharacter why;
        if (!cp.valid)
            why = {static_cast<unsigned char>(utf8[at]), true};
        else if (IsSurrogate(cp.value))
            why = {cp.value, false};
        else if (asUtf8)
            continue;
        else if (const int b = Windows1252Byte(cp.value); b >= 0) {
            bytes += static_cast<char>(b);
            continue;
        } else {
            why = {cp.value, false};
        }
        // Reached only by a refusal, since accepted characters continue above; the bytes gathered
        // so far are dropped.
        if (refused)
            *refused = why;
        return false;
    }
    *out = asUtf8 ? std::string(utf8) : std::move(bytes);
    return true;
}

}  // namespace profile
