/*
 * Tells UTF-8 from other bytes and makes text fit to show. Utf8SequenceAt judges one sequence;
 * IsValidUtf8 and CountUtf8 walk a text with it, passing over ASCII runs first, and the former
 * stops at the first bad byte while the latter counts on. DisplayUtf8 decides for the whole text
 * at once, so a single invalid byte has all of it read as Windows-1252. DisplayEscaped runs
 * DisplayUtf8, then EscapeControls, then its own pass for the C1 controls, which needs the UTF-8
 * the earlier steps produce.
 */
#include "platform/display_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "platform/byte_scan.h"

namespace platform {

namespace {

// Windows-1252 0x80..0x9F; the five bytes it leaves undefined map to the C1 controls, as the
// platform's own conversion does.
constexpr std::array<char32_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, so c must be below 0x10000, as every value in kCp1252High is. U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t Windows1252Character(unsigned char byte)
{
    // Outside 0x80 to 0x9F, Windows-1252 and Unicode give a byte the same number.
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

// Needs at < bytes.size(). The lead byte sets the length and the top bits, and each continuation
// byte adds six more: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9. An ASCII byte also returns
// 0, which is why callers skip ASCII before asking.
size_t Utf8SequenceAt(std::string_view bytes, size_t at)
{
    const auto b = static_cast<std::uint8_t>(bytes[at]);
    size_t len;
    char32_t c;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        c = b & 0x07;
    } else {
        return 0;
    }
    // Refuses a sequence cut off by the end of the text before the loop could read past it.
    if (len > bytes.size() - at)
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto t = static_cast<std::uint8_t>(bytes[at + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        // C0 80 passes this loop with c = 0 and is refused below, since two bytes must carry at
        // least 0x80.
        c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000) ||
        (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return len;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        // ASCII in whole blocks, as most text is.
        i += AsciiRun(bytes.data() + i, n - i);
        // Text that ends in ASCII is finished here; Utf8SequenceAt must not be asked at n.
        if (i >= n)
            break;
        const size_t len = Utf8SequenceAt(bytes, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

Utf8Census CountUtf8(std::string_view bytes)
{
    Utf8Census census;
    const char* data = bytes.data();
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Whole blocks of ASCII at a time: most of a string table is.
        i += AsciiRun(data + i, n - i);
        if (i >= n)
            break;
        if (const size_t len = Utf8SequenceAt(bytes, i); len > 0) {
            // The test sees the count before the increment, so the offset is stored for the first
            // sequence alone.
            if (census.utf8Characters++ == 0)
                census.firstUtf8 = i;
            i += len;
        } else {
            if (census.otherBytes++ == 0)
                census.firstOther = i;
            // One byte on, not a whole supposed sequence: in E9 C3 A9 the stray E9 is counted and
            // C3 A9 is still found at offset 1.
            ++i;
        }
    }
    return census;
}

std::string DisplayUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    // Just a starting guess: a byte may turn into as many as three, and the string grows if
    // needed.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80)
            out += ch;
        else if (b < 0xA0)
            AppendUtf8(out, kCp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string EscapeControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<std::uint8_t>(ch);
        // Bytes from 0x80 up pass through, so UTF-8 sequences stay whole.
        if (b >= 0x20 && b != 0x7F) {
            out += ch;
            continue;
        }
        switch (ch) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            constexpr const char* kHex = "0123456789ABCDEF";
            // An escape character, 0x1B, comes out as \x1B.
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            break;
        }
        }
    }
    return out;
}

std::string DisplayEscaped(std::string_view bytes)
{
    // C0 controls and DEL by EscapeControls; the C1 controls, U+0080 to U+009F (UTF-8 C2 80 to
    // C2 9F), which the Windows-1252 reading gives for its five undefined bytes, as \u00HH.
    const std::string shown = EscapeControls(DisplayUtf8(bytes));
    std::string out;
    out.reserve(shown.size());
    constexpr const char* kHex = "0123456789ABCDEF";
    for (size_t i = 0; i < shown.size(); ++i) {
        if (static_cast<std::uint8_t>(shown[i]) == 0xC2 && i + 1 < shown.size() &&
            static_cast<std::uint8_t>(shown[i + 1]) < 0xA0) {
            const auto c = static_cast<std::uint8_t>(shown[++i]);
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += shown[i];
        }
    }
    return out;
}

std::string ByteSizeText(std::uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // 1536 bytes show as "1.5 KB"; 1048575 bytes are 1023.999 KB and so show as "1.0 MB". The
    // largest 64-bit count is about 16 EB, so the units suffice.
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    // 1023.96 KB would show as "1024.0 KB": it goes up a unit once it rounds to 1024.
    while (value >= 1023.95 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

}  // namespace platform
