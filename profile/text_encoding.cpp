/*
 * Converts a file's bytes to the text the engine edits and back, keeping what is needed to restore
 * the bytes. DecodeFile picks the encoding from the byte-order mark: UTF-16 becomes UTF-8, other
 * content stays as it is, less a UTF-8 mark. EncodeFile reverses this, given the same encoding and
 * odd byte. Lone surrogates pass through both ways as three-byte sequences, so CheckEncodable must
 * refuse text that UTF-16 would not give back unchanged.
 */
#include "profile/text_encoding.h"

#include <cstdint>

namespace profile {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool IsHighSurrogate(std::uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Surrogates are not rejected: they take the three-byte branch, which NextCodePoint reads back.
// U+00E9 gives C3 A9. The caller keeps cp at or below 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// `pos` must be below text.size(). A malformed sequence advances it by one byte only, so the next
// call tries the following byte and a loop over the text always ends. A U+FFFD really in the text
// comes back with valid true, so only the flag tells an error.
CodePoint NextCodePoint(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    std::uint32_t cp = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return {lead, true};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07u, minimum = 0x10000;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return {0xFFFD, false};
    }
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[pos + i]);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return {0xFFFD, false};
        }
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // Refuses overlong forms and values past Unicode's end: E0 80 80 gives 0, below the 0x800 of
    // three bytes, and F4 90 80 80 gives 0x110000. Surrogates are let through on purpose of the
    // round trip.
    if (cp < minimum || cp > 0x10FFFF) {
        ++pos;
        return {0xFFFD, false};
    }
    pos += length;
    return {cp, true};
}

namespace {

std::string DecodeUtf16(std::string_view body, bool bigEndian)
{
    std::string out;
    out.reserve(body.size());
    const size_t units = body.size() / 2;
    auto unit = [&](size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(body[2 * i]);
        const auto b = static_cast<unsigned char>(body[2 * i + 1]);
        return bigEndian ? (static_cast<std::uint32_t>(a) << 8 | b) : (static_cast<std::uint32_t>(b) << 8 | a);
    };
    for (size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        if (IsHighSurrogate(u) && i + 1 < units && IsLowSurrogate(unit(i + 1))) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The pair used two units,
            // hence the extra step of i.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string EncodeUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    // Enough for any text: one byte becomes at most two, and a four-byte sequence becomes four.
    out.reserve(text.size() * 2);
    auto put = [&](std::uint32_t u) {
        const auto hi = static_cast<char>((u >> 8) & 0xFF);
        const auto lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        // The valid flag is not looked at, so a malformed byte is written as U+FFFD;
        // CheckEncodable is what tells such text beforehand.
        const std::uint32_t cp = NextCodePoint(text, pos).value;
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

}  // namespace

DecodedText DecodeFile(std::string bytes)
{
    DecodedText decoded;
    const std::string_view view = bytes;
    if (view.starts_with(kUtf8Mark)) {
        decoded.encoding = Encoding::Utf8Mark;
        // In place: a copy would hold the file twice.
        bytes.erase(0, kUtf8Mark.size());
        decoded.text = std::move(bytes);
    } else if (view.starts_with(kUtf16LeMark) || view.starts_with(kUtf16BeMark)) {
        const bool big = view.starts_with(kUtf16BeMark);
        decoded.encoding = big ? Encoding::Utf16Be : Encoding::Utf16Le;
        std::string_view body = view.substr(2);
        if (body.size() % 2 != 0) {
            // A last byte that fills no unit is kept apart and EncodeFile puts it back at the very
            // end, after any text added since.
            decoded.oddByte.assign(1, body.back());
            body.remove_suffix(1);
        }
        decoded.text = DecodeUtf16(body, big);
    } else {
        decoded.text = std::move(bytes);
    }
    return decoded;
}

std::string EncodeFile(Encoding encoding, std::string text, std::string_view oddByte)
{
    switch (encoding) {
    case Encoding::Bytes:
        return text;
    case Encoding::Utf8Mark: {
        std::string out;
        out.reserve(kUtf8Mark.size() + text.size());
        out += kUtf8Mark;
        out += text;
        return out;
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: {
        const bool big = encoding == Encoding::Utf16Be;
        std::string out(big ? kUtf16BeMark : kUtf16LeMark);
        out += EncodeUtf16(text, big);
        out += oddByte;
        return out;
    }
    }
    return text;
}

// The two byte encodings write the text as it stands, so they take anything. For UTF-16, ED A0 80
// followed by ED B0 80 is refused: it would be written as D800 DC00 and read back as the single
// U+10000.
std::string CheckEncodable(Encoding encoding, std::string_view text)
{
    if (encoding != Encoding::Utf16Le && encoding != Encoding::Utf16Be)
        return "";
    size_t pos = 0;
    bool afterHigh = false;
    while (pos < text.size()) {
        const CodePoint cp = NextCodePoint(text, pos);
        if (!cp.valid)
            return "the text is not UTF-8, which a UTF-16 file cannot hold";
        // A lone high surrogate followed by a lone low one would be read back as one character.
        if (afterHigh && IsLowSurrogate(cp.value))
            return "the text holds a split surrogate pair, which a UTF-16 file cannot keep apart";
        afterHigh = IsHighSurrogate(cp.value);
    }
    return "";
}

}  // namespace profile
