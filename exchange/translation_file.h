// A translation file read whole, whatever its format: the format told by the content (never by
// the file's name), the units read by that format's reader, and each identifier once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/exchange_unit.h"

namespace exchange {

// The format `bytes` are in: XLIFF when the first character past a UTF-8 byte-order mark and
// blanks is '<'; PO when the first line that is not blank is a comment ('#') or starts with
// msgctxt or msgid; otherwise CSV. nullopt for text in UTF-16 or UTF-32 (a byte-order mark of
// theirs, or NUL bytes), which no reader takes.
std::optional<Format> DetectFormat(std::string_view bytes);

// Reads `bytes` into `file`. False, *error saying why (the line, and the column where the
// format's reader gives one), when the file is in no format we read, its reader refuses it, an
// identifier is empty, or an identifier stands twice (letter case aside), naming both lines.
bool ReadTranslationFile(std::string_view bytes, TranslationFile& file, std::string* error);

}  // namespace exchange
