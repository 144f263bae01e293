// Text laid out for a terminal of 80 columns, as --help and each command's help print it:
// paragraphs wrapped at blanks, items with a hanging indent, synopses broken between their parts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The widest line: one column short of 80, so that no terminal of 80 wraps on its own.
inline constexpr std::size_t kLineWidth = 79;

// The columns `text` takes: its UTF-8 characters.
std::size_t Columns(std::string_view text);

// `text` wrapped into lines of at most kLineWidth columns, each after `indent` blanks, each ending
// in a line break. A word wider than a line stands on a line of its own.
std::string Wrapped(std::string_view text, std::size_t indent);

// `label` after two blanks and `text` wrapped from column `column` on; when the label reaches
// that column, the text starts on the next line.
std::string Item(std::string_view label, std::string_view text, std::size_t column);

// `head` and then `rest`, broken where a line would be too wide only at a blank outside (...)
// and [...], each further line indented to stand under the first word of `rest`.
std::string Synopsis(std::string_view head, std::string_view rest);

}  // namespace cli
