#include "store/format_arguments.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "profile/line_syntax.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace store::format_arguments {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Classes of bytes, for scans that ask one table instead of a string of candidates.
enum : std::uint8_t {
    kArgument = 1,     // '%', '{', '['
    kAccelerator = 2,  // '&'
    kEscape = 4,       // '\'
    kFlag = 8,         // a printf flag
    kConversion = 16,  // a printf conversion
};

constexpr std::array<std::uint8_t, 256> ByteClasses()
{
    std::array<std::uint8_t, 256> table{};
    table['%'] = table['{'] = table['['] = kArgument;
    table['&'] = kAccelerator;
    table['\\'] = kEscape;
    for (const char c : std::string_view("-+#0"))
        table[static_cast<unsigned char>(c)] |= kFlag;
    for (const char c : std::string_view("diouxXfFeEgGaAcCsSpn"))
        table[static_cast<unsigned char>(c)] |= kConversion;
    return table;
}
constexpr std::array<std::uint8_t, 256> kClasses = ByteClasses();

bool Is(char c, std::uint8_t byteClass)
{
    return (kClasses[static_cast<unsigned char>(c)] & byteClass) != 0;
}

constexpr std::uint8_t kMarker = kArgument | kAccelerator | kEscape;

#if defined(__SSE2__)
// The marker bytes of the sixteen at `p`, as bits.
unsigned MarkerMask16(const char* p)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('%')), _mm_cmpeq_epi8(x, _mm_set1_epi8('{'))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('[')), _mm_cmpeq_epi8(x, _mm_set1_epi8('&'))),
                     _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The bytes of text[from, from + 64) that can begin a part, as bits (bit k: text[from + k]); none
// past the text's end. Sixteen bytes a step where the processor has SSE2 (a check of a million
// entries in three languages scans four million texts), the last step reading the last sixteen
// bytes again rather than a byte at a time; elsewhere, and for texts under sixteen bytes, a byte
// at a time.
std::uint64_t MarkerBits(std::string_view text, std::size_t from)
{
    const std::size_t n = std::min<std::size_t>(text.size() - from, 64);
    const char* data = text.data() + from;
    std::uint64_t bits = 0;
    std::size_t k = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        for (; k + 16 <= n; k += 16)
            bits |= static_cast<std::uint64_t>(MarkerMask16(data + k)) << k;
        if (k < n)  // the rest: the last sixteen bytes, of which those before k are already known
            bits |= static_cast<std::uint64_t>(MarkerMask16(data + n - 16) >> (16 - (n - k))) << k;
        return bits;
    }
#endif
    for (; k < n; ++k)
        if (Is(data[k], kMarker))
            bits |= std::uint64_t{1} << k;
    return bits;
}

// Calls visit(i) for each byte text[i] that can begin a part, in order; visit returns where the
// walk goes on (after i: a part it takes in whole is not looked into).
template <typename Visit>
void ForEachMarker(std::string_view text, Visit visit)
{
    std::size_t next = 0;
    for (std::size_t from = 0; from < text.size(); from += 64) {
        if (next >= from + 64)
            continue;
        std::uint64_t bits = MarkerBits(text, from);
        if (next > from)
            bits &= ~std::uint64_t{0} << (next - from);
        while (bits != 0) {
            next = visit(from + static_cast<std::size_t>(__builtin_ctzll(bits)));
            bits = next >= from + 64 ? 0 : bits & (~std::uint64_t{0} << (next - from));
        }
    }
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the digits from `pos` on end.
std::size_t SkipDigits(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

// The end of a printf conversion whose flags start at `pos` (after the '%', or after "N$"):
// flags, width, precision, length and conversion, or npos when none stands there. A precision
// of a bare "." is taken for no precision, so that "%1.txt" stays the argument "%1" before ".txt".
std::size_t PrintfEnd(std::string_view text, std::size_t pos)
{
    const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    while (Is(at(pos), kFlag))
        ++pos;
    if (at(pos) == '*')
        ++pos;
    else
        pos = SkipDigits(text, pos);
    if (at(pos) == '.') {
        ++pos;
        if (at(pos) == '*')
            ++pos;
        else if (IsDigit(at(pos)))
            pos = SkipDigits(text, pos);
        else
            return npos;
    }
    // The length: "h", "hh", "l", "ll", "L", "z", "j", "t", "w", "I", "I32" or "I64".
    switch (at(pos)) {
    case 'h':
    case 'l':
        pos += at(pos + 1) == at(pos) ? 2 : 1;
        break;
    case 'L':
    case 'z':
    case 'j':
    case 't':
    case 'w':
        ++pos;
        break;
    case 'I':
        ++pos;
        if ((at(pos) == '6' && at(pos + 1) == '4') || (at(pos) == '3' && at(pos + 1) == '2'))
            pos += 2;
        break;
    default:
        break;
    }
    return Is(at(pos), kConversion) ? pos + 1 : npos;
}

// At a '%': the argument that begins there and whether it is positional; end npos: none.
struct Found {
    std::size_t end = npos;
    bool positional = false;
};

Found PercentArgument(std::string_view text, std::size_t i)
{
    const std::size_t digitsEnd = SkipDigits(text, i + 1);
    if (digitsEnd > i + 1) {
        if (digitsEnd < text.size() && text[digitsEnd] == '$') {
            const std::size_t end = PrintfEnd(text, digitsEnd + 1);
            return {end, true};
        }
        if (digitsEnd < text.size() && text[digitsEnd] == '!') {
            const std::size_t close = text.find('!', digitsEnd + 1);
            if (close != npos)
                return {close + 1, true};
        }
        // "%5d" is printf with a width; "%1" followed by anything else a positional argument.
        if (const std::size_t end = PrintfEnd(text, i + 1); end != npos)
            return {end, false};
        if (text[i + 1] == '0')
            return {};
        return {digitsEnd, true};
    }
    return {PrintfEnd(text, i + 1), false};
}

// At a '{' not doubled: "{N}", "{N,ALIGN}", "{N:FORMAT}" or "{N,ALIGN:FORMAT}"; npos: none.
std::size_t BraceEnd(std::string_view text, std::size_t i)
{
    std::size_t pos = SkipDigits(text, i + 1);
    if (pos == i + 1)
        return npos;
    if (pos < text.size() && text[pos] == ',') {
        ++pos;
        if (pos < text.size() && text[pos] == '-')
            ++pos;
        const std::size_t width = SkipDigits(text, pos);
        if (width == pos)
            return npos;
        pos = width;
    }
    if (pos < text.size() && text[pos] == ':') {
        while (++pos < text.size() && text[pos] != '}')
            if (text[pos] == '{')
                return npos;
    }
    return pos < text.size() && text[pos] == '}' ? pos + 1 : npos;
}

// At a '[': "[Name]", "[%Name]" or "[#Name]"; npos: none.
std::size_t PropertyEnd(std::string_view text, std::size_t i)
{
    std::size_t pos = i + 1;
    if (pos < text.size() && (text[pos] == '%' || text[pos] == '#'))
        ++pos;
    if (pos >= text.size() || !(IsLetter(text[pos]) || text[pos] == '_'))
        return npos;
    while (pos < text.size() && (IsLetter(text[pos]) || IsDigit(text[pos]) || text[pos] == '_' || text[pos] == '.'))
        ++pos;
    return pos < text.size() && text[pos] == ']' ? pos + 1 : npos;
}

}  // namespace

Markers FindMarkers(std::string_view text)
{
    unsigned seen = 0;
    ForEachMarker(text, [&](std::size_t i) {
        seen |= kClasses[static_cast<unsigned char>(text[i])];
        return i + 1;
    });
    return Markers(seen & kMarker);
}

Markers Scan(std::string_view text, Arguments& found)
{
    found.inOrder.clear();
    found.anyOrder.clear();
    unsigned seen = 0;
    ForEachMarker(text, [&](std::size_t i) {
        const char c = text[i];
        seen |= kClasses[static_cast<unsigned char>(c)];
        if (!Is(c, kArgument))
            return i + 1;
        if (i + 1 < text.size() && text[i + 1] == c && c != '[')  // "%%", "{{": literal
            return i + 2;
        Found argument;
        if (c == '%')
            argument = PercentArgument(text, i);
        else
            argument = {c == '{' ? BraceEnd(text, i) : PropertyEnd(text, i), true};
        if (argument.end == npos)
            return i + 1;
        (argument.positional ? found.anyOrder : found.inOrder).push_back(text.substr(i, argument.end - i));
        return argument.end;
    });
    return Markers(seen & kMarker);
}

void FindAccelerators(std::string_view text, std::vector<std::size_t>& at)
{
    at.clear();
    for (std::size_t i = text.find('&'); i != npos && i + 1 < text.size(); i = text.find('&', i)) {
        if (text[i + 1] == '&') {
            i += 2;
            continue;
        }
        if (!profile::IsBlank(text[i + 1]))
            at.push_back(i);
        ++i;
    }
}

EscapeCounts CountEscapes(std::string_view text)
{
    EscapeCounts counts;
    for (std::size_t i = text.find('\\'); i != npos && i + 1 < text.size(); i = text.find('\\', i)) {
        switch (text[i + 1]) {
        case 'n':
            ++counts.newline;
            break;
        case 't':
            ++counts.tab;
            break;
        case 'r':
            ++counts.ret;
            break;
        case '\\':
            break;
        default:
            ++i;
            continue;
        }
        i += 2;
    }
    return counts;
}

}  // namespace store::format_arguments
