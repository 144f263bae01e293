// The --json output: documents built as nlohmann::ordered_json values, their strings taken from
// file bytes shown as UTF-8 the way the dialog would show them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace cli {

// Members stay in the order they are added, so a document reads in the order of the text output.
using Json = nlohmann::ordered_json;

// File text or any other bytes as a JSON string: shown through DisplayUtf8, so the document is
// always valid UTF-8 (the library refuses anything else).
Json JsonText(std::string_view bytes);

// The document indented by two spaces, empty containers as [] and {}, non-ASCII UTF-8 as it is,
// and a final line break.
std::string JsonDocument(const Json& document);

}  // namespace cli
