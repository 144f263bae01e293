/*
 * Formats, loads and compares 8-bit text. Format and LoadString build or find the new text first
 * and then put it in place of the held one. The case-blind comparisons fold ASCII letters alone,
 * and CString::CompareNoCase hands over to the free function of the same name.
 */
#include "platform/cstring.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/byte_scan.h"
#include "platform/string_resources.h"

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up the list it is given, so it gets a copy and args stays fresh for the
    // writing pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        m_text.clear();
    } else {
        // One byte more for the terminator: "abc" needs 3, gets 4 and is cut back to 3. Writing
        // into a separate string keeps an argument that points into m_text valid until it has been
        // read.
        std::string out(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(needed));
        m_text = std::move(out);
    }
    va_end(args);
}

BOOL CString::LoadString(UINT id)
{
    const auto text = platform::FindStringResource(id);
    if (!text)
        return FALSE;
    m_text.assign(*text);
    return TRUE;
}

int CString::Compare(const CString& other) const
{
    const int c = m_text.compare(other.m_text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const CString& other) const
{
    return ::CompareNoCase(m_text, other.m_text);
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Words that differ in more than their 0x20 bits differ in any letter case: most unequal
    // names are told so without folding them.
    constexpr std::uint64_t kBit5 = 0x2020202020202020ULL;
    const auto same = [](std::uint64_t x, std::uint64_t y) {
        // The first test is not enough alone: '@' (0x40) and '`' (0x60) differ just in bit 5 yet
        // are no letters.
        return ((x ^ y) & ~kBit5) == 0 && platform::FoldCase8(x) == platform::FoldCase8(y);
    };
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8)
        if (!same(platform::Load8(a.data() + i), platform::Load8(b.data() + i)))
            return false;
    // With 11 bytes the loop compares 0 to 7 and this compares 3 to 10.
    if (i != a.size() && a.size() >= 8)  // the last word, overlapping the one before it
        return same(platform::Load8(a.data() + a.size() - 8), platform::Load8(b.data() + b.size() - 8));
    for (; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
