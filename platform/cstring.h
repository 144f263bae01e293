// CString: the framework's 8-bit string, a thin value type over std::string.
// Bytes are carried as they are; nothing here assumes an encoding.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}  // NOLINT(google-explicit-constructor): implicit, as in the framework
    CString(std::string text) : m_text(std::move(text)) {}   // NOLINT(google-explicit-constructor)
    CString(std::string_view text) : m_text(text) {}         // NOLINT(google-explicit-constructor)

    // Replaces the text, reusing the room the string has: a loop filling one CString makes no
    // allocation for each item.
    void SetString(std::string_view text) { m_text.assign(text); }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    const char* GetString() const { return m_text.c_str(); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    // printf-style formatting; replaces the content.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Loads string resource `id` from the program's string table; FALSE (content unchanged) when absent.
    BOOL LoadString(UINT id);

    // Byte-wise comparison, and one that folds ASCII letters (A-Z = a-z) first: <0, 0, >0.
    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;

    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }

    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    friend CString operator+(CString a, const CString& b)
    {
        a += b;
        return a;
    }
    friend bool operator==(const CString& a, const CString& b) = default;
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) = default;

private:
    std::string m_text;
};

// ASCII-only case folding, as profile names and list-box searches use it.
char AsciiLower(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
