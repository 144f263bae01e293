// A small JSON writer for the --json output: one document, indented, strings taken from file
// bytes shown as UTF-8 the way the dialog would show them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// `utf8` as a JSON string literal: quotes, backslashes and control characters escaped.
std::string JsonQuote(std::string_view utf8);

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);
    // File text or any other bytes: shown through DisplayUtf8, so the document is valid UTF-8.
    JsonWriter& String(std::string_view bytes);
    JsonWriter& Number(long long value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // The finished document with a final line break.
    std::string Finish() const { return m_text + "\n"; }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);

    std::string m_text;
    std::vector<bool> m_hasMembers;  // one per open object or array
    bool m_afterKey = false;
};

}  // namespace cli
