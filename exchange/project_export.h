// The export of one language of a project: one unit per identifier, in the order given, with its
// comment, its reference-language text and its text in the language, written as one translation
// file piece by piece. The caller opens the files under the project's lock; nothing here writes
// a project.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_unit.h"
#include "exchange/file_writer.h"
#include "exchange/import_records.h"
#include "platform/cstring.h"
#include "platform/fs/file_ops.h"
#include "store/table_file.h"

namespace exchange {

// Which identifiers a file gets: those with no text in the language (the default), those whose
// reference text changed since the language's last import recorded it and the missing ones, or
// every one.
enum class ExportOnly { Missing, Changed, All };
// "missing", "changed", "all".
std::optional<ExportOnly> ExportOnlyNamed(std::string_view name);

// The three files an export reads, each read whole and holding no edits.
struct ExportTables {
    const store::TableFile& defaultFile;
    const store::TableFile& referenceFile;
    const store::TableFile& languageFile;
};

struct LeftOut {
    std::string identifier;  // UTF-8
    std::string why;
};

struct ExportResult {
    std::size_t units = 0;         // written
    std::vector<LeftOut> leftOut;  // taken, but not written: the format cannot hold them
    std::size_t repeated = 0;      // identifiers listed again (letter case aside), written once
    bool written = true;           // false: `write` refused a piece, and the file is incomplete
};

// Writes the file for `identifiers` (in their order; each one after its first in any letter case
// is left out) through `writer`, handing the text to `write` in pieces of about a mebibyte. The
// project's texts go out as UTF-8: a marked file's as they are, an 8-bit file's as UTF-8 where
// they are valid UTF-8, else read as Windows-1252. `records` (for ExportOnly::Changed) are the
// language's import records; an identifier with a text and no record counts as not changed.
ExportResult ExportLanguage(const ExportTables& tables, const std::vector<CString>& identifiers, ExportOnly only,
                            const ImportRecords* records, const ExportHeader& header, FileWriter& writer,
                            const platform::fs::ContentWriter& write);

// A text of `file` as UTF-8: a view of itself when it is UTF-8 already, else `scratch` holding
// its Windows-1252 reading. nullopt for a marked file's text that is not UTF-8.
std::optional<std::string_view> TextAsUtf8(const store::TableFile& file, std::string_view text, std::string& scratch);

}  // namespace exchange
