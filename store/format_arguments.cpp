#include "store/format_arguments.h"

#include <array>
#include <cstdint>

namespace format_arguments {

namespace {

constexpr std::size_t npos = std::string_view::npos;

enum : std::uint8_t { kArgument = 1, kAccelerator = 2, kEscape = 4 };

constexpr std::array<std::uint8_t, 256> MarkerTable()
{
    std::array<std::uint8_t, 256> table{};
    table['%'] = table['{'] = table['['] = kArgument;
    table['&'] = kAccelerator;
    table['\\'] = kEscape;
    return table;
}
constexpr std::array<std::uint8_t, 256> kMarkers = MarkerTable();

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsOneOf(char c, std::string_view set)
{
    return set.find(c) != npos;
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
    while (IsOneOf(at(pos), "-+#0") && at(pos) != '\0')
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
    for (const std::string_view length : {"I64", "I32", "hh", "ll", "h", "l", "L", "z", "j", "t", "w", "I"})
        if (text.substr(pos, length.size()) == length) {
            pos += length.size();
            break;
        }
    const char conversion = at(pos);
    if (conversion == '\0' || !IsOneOf(conversion, "diouxXfFeEgGaAcCsSpn"))
        return npos;
    return pos + 1;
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

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

}  // namespace

Markers FindMarkers(std::string_view text)
{
    std::uint8_t seen = 0;
    for (const char c : text)
        seen |= kMarkers[static_cast<unsigned char>(c)];
    return {(seen & kArgument) != 0, (seen & kAccelerator) != 0, (seen & kEscape) != 0};
}

void Scan(std::string_view text, Arguments& found)
{
    found.inOrder.clear();
    found.anyOrder.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '%' && c != '{' && c != '[') {
            ++i;
            continue;
        }
        const bool doubled = i + 1 < text.size() && text[i + 1] == c && c != '[';
        if (doubled) {
            i += 2;
            continue;
        }
        Found argument;
        if (c == '%')
            argument = PercentArgument(text, i);
        else
            argument = {c == '{' ? BraceEnd(text, i) : PropertyEnd(text, i), true};
        if (argument.end == npos) {
            ++i;
            continue;
        }
        (argument.positional ? found.anyOrder : found.inOrder).push_back(text.substr(i, argument.end - i));
        i = argument.end;
    }
}

void FindAccelerators(std::string_view text, std::vector<std::size_t>& at)
{
    at.clear();
    for (std::size_t i = text.find('&'); i != npos && i + 1 < text.size(); i = text.find('&', i)) {
        if (text[i + 1] == '&') {
            i += 2;
            continue;
        }
        if (!IsBlankByte(text[i + 1]))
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

}  // namespace format_arguments
