/*
 * Appends JSON text to one string as the calls arrive, with no tree in between. A stack of flags,
 * one for each open bracket, drives commas, line breaks and indentation: keys and values pass
 * through BeforeValue, which reads and updates it. Begin and End calls must pair up, and in an
 * object each value must follow its Key.
 */
#include "cli/json_writer.h"

#include "platform/display_text.h"

namespace cli {

std::string JsonQuote(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (const auto byte = static_cast<unsigned char>(c); byte < 0x20) {
                constexpr std::string_view kHex = "0123456789abcdef";
                out += "\\u00";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::BeforeValue()
{
    // A value stays on the line of its key; the comma and the indent were written before the key.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasMembers.empty())
        return;
    if (m_hasMembers.back())
        m_text += ',';
    m_hasMembers.back() = true;
    m_text += '\n';
    m_text.append(2 * m_hasMembers.size(), ' ');
}

void JsonWriter::Open(char bracket)
{
    // The bracket is itself a member of what encloses it, so it is placed before its own level is
    // pushed.
    BeforeValue();
    m_text += bracket;
    m_hasMembers.push_back(false);
}

void JsonWriter::Close(char bracket)
{
    const bool hadMembers = m_hasMembers.back();
    m_hasMembers.pop_back();
    // A container without members closes on the same line, as [] or {}.
    if (hadMembers) {
        m_text += '\n';
        m_text.append(2 * m_hasMembers.size(), ' ');
    }
    m_text += bracket;
}

JsonWriter& JsonWriter::BeginObject()
{
    Open('{');
    return *this;
}
JsonWriter& JsonWriter::EndObject()
{
    Close('}');
    return *this;
}
JsonWriter& JsonWriter::BeginArray()
{
    Open('[');
    return *this;
}
JsonWriter& JsonWriter::EndArray()
{
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name)
{
    BeforeValue();
    m_text += JsonQuote(name);
    m_text += ": ";
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view bytes)
{
    BeforeValue();
    m_text += JsonQuote(platform::DisplayUtf8(bytes));
    return *this;
}

JsonWriter& JsonWriter::Number(long long value)
{
    BeforeValue();
    m_text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    m_text += "null";
    return *this;
}

}  // namespace cli
