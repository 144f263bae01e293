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

// The shape of every document, its first member "format": raised when a member is taken away or
// changes meaning (members may be added within a format), so that a script can tell the versions
// apart. docs/json.md describes each document.
inline constexpr int kJsonFormat = 1;

// A document: an object of "format" and then the members of `members` (an object), in order.
Json NewDocument(Json members = Json::object());

// The document indented by two spaces, empty containers as [] and {}, non-ASCII UTF-8 as it is,
// and a final line break.
std::string JsonDocument(const Json& document);

}  // namespace cli
