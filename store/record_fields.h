// The fields our small record files are made of (the journal, the undo records): a field of any
// bytes as "<length>:<bytes>\n", numbers and stamps one a line, read back by a reader that
// refuses anything else. Decoding says nothing of whether what is read is allowed.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "platform/fs/file_stamp.h"

namespace store::record_fields {

// A field as "<length>:<bytes>\n", so that any byte a file name or an identifier can hold is kept.
inline void PutField(std::string& out, std::string_view field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
    out += '\n';
}

template <class Number>
void PutNumber(std::string& out, Number n)
{
    out += std::to_string(n);
    out += '\n';
}

// A stamp without its device number, which a reboot or a new mount may change.
inline void PutStamp(std::string& out, const platform::fs::FileStamp& stamp)
{
    PutNumber(out, stamp.inode);
    PutNumber(out, stamp.size);
    PutNumber(out, stamp.mtimeNs);
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_rest(bytes) {}

    bool Literal(std::string_view text)
    {
        if (!m_rest.starts_with(text))
            return false;
        m_rest.remove_prefix(text.size());
        return true;
    }

    template <class Number>
    bool Read(Number& n)
    {
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), n);
        if (ec != std::errc() || end == m_rest.data())
            return false;
        m_rest.remove_prefix(static_cast<size_t>(end - m_rest.data()));
        return Literal("\n");
    }

    bool Field(std::string& field)
    {
        std::string_view view;
        if (!FieldView(view))
            return false;
        field.assign(view);
        return true;
    }

    // The same without a copy: the view lies in the bytes read.
    bool FieldView(std::string_view& field)
    {
        size_t length = 0;
        const auto [end, ec] = std::from_chars(m_rest.data(), m_rest.data() + m_rest.size(), length);
        if (ec != std::errc() || end == m_rest.data())
            return false;
        m_rest.remove_prefix(static_cast<size_t>(end - m_rest.data()));
        if (!Literal(":") || m_rest.size() < length + 1 || m_rest[length] != '\n')
            return false;
        field = m_rest.substr(0, length);
        m_rest.remove_prefix(length + 1);
        return true;
    }

    bool Stamp(platform::fs::FileStamp& stamp)
    {
        stamp = {};
        stamp.exists = true;
        return Read(stamp.inode) && Read(stamp.size) && Read(stamp.mtimeNs);
    }

    bool AtEnd() const { return m_rest.empty(); }
    size_t left() const { return m_rest.size(); }

private:
    std::string_view m_rest;
};

}  // namespace store::record_fields
