#include "profile/line_syntax.h"

#include "platform/byte_scan.h"

namespace profile {

namespace {

constexpr size_t npos = std::string_view::npos;

// A name or value ends at a NUL byte.
std::string_view CutAtNul(std::string_view s)
{
    // Values are short as a rule: a word at a time finds that none holds a NUL without a call.
    size_t i = 0;
    for (; i + 8 <= s.size() && i < 64; i += 8)
        if (platform::ZeroBytes(platform::Load8(s.data() + i)) != 0)
            break;
    if (i + 8 > s.size() && i < 64) {
        for (; i < s.size(); ++i)
            if (s[i] == '\0')
                return s.substr(0, i);
        return s;
    }
    if (i >= s.size())
        return s;
    const void* nul = std::memchr(s.data() + i, '\0', s.size() - i);
    return nul ? s.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - s.data())) : s;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

bool EndsInBlank(std::string_view s)
{
    return !s.empty() && (IsBlank(s.front()) || IsBlank(s.back()));
}

// Whether `s` holds CR, LF or NUL, in one pass over `s`, a word at a time: a name or text of a
// million entries is checked for each.
bool HasLineBreakOrNul(std::string_view s)
{
    using platform::kByteOnes;
    using platform::ZeroBytes;
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        const std::uint64_t x = platform::Load8(s.data() + i);
        if ((ZeroBytes(x) | ZeroBytes(x ^ (kByteOnes * '\r')) | ZeroBytes(x ^ (kByteOnes * '\n'))) != 0)
            return true;
    }
    for (const char c : s.substr(i)) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= '\r' && (b == '\r' || b == '\n' || b == 0))
            return true;
    }
    return false;
}

}  // namespace

std::string_view ReadValue(std::string_view text, const LineSpan& line, size_t equals)
{
    return ValueAsRead(CutAtNul(text.substr(equals + 1, line.end - equals - 1)));
}

size_t ValueStart(std::string_view text, const LineSpan& line, size_t equals)
{
    size_t pos = equals + 1;
    while (pos < line.end && IsBlank(text[pos]))
        ++pos;
    return pos;
}

void AppendValueForWrite(std::string& out, std::string_view value)
{
    const bool quotedLook = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    if (!EndsInBlank(value) && !quotedLook) {
        out += value;
        return;
    }
    out += '"';
    out += value;
    out += '"';
}

bool IsWritableSectionName(std::string_view name)
{
    return !HasLineBreakOrNul(name) && !EndsInBlank(name);
}

bool IsWritableKeyName(std::string_view name)
{
    return !name.empty() && !HasLineBreakOrNul(name) && !EndsInBlank(name) && name.find('=') == npos &&
           name.front() != '[';
}

bool IsWritableValue(std::string_view value)
{
    return !HasLineBreakOrNul(value);
}

std::string CheckSectionName(std::string_view name)
{
    if (HasLineBreakOrNul(name))
        return "the section name holds a line break or a NUL byte";
    if (EndsInBlank(name))
        return "the section name begins or ends with a blank";
    return "";
}

std::string CheckKeyName(std::string_view name)
{
    if (name.empty())
        return "the key name is empty";
    if (HasLineBreakOrNul(name))
        return "the key name holds a line break or a NUL byte";
    if (EndsInBlank(name))
        return "the key name begins or ends with a blank";
    if (name.find('=') != npos)
        return "the key name holds '='";
    if (name.front() == '[')
        return "the key name begins with '['";
    return "";
}

std::string CheckValue(std::string_view value)
{
    if (HasLineBreakOrNul(value))
        return "the value holds a line break or a NUL byte";
    return "";
}

std::string_view LineBreakOf(std::string_view text)
{
    // find_first_of would make a call for every byte: a file of one long line is read at the
    // speed of the scan for line breaks instead.
    const size_t at = platform::FindEither(text.data(), text.size(), '\r', '\n');
    if (at == text.size())
        return "\r\n";
    if (text[at] == '\n')
        return "\n";
    return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

}  // namespace profile
