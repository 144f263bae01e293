// CSV (RFC 4180, UTF-8): a header row "Identifier,Comment,<reference folder>,<language folder>",
// then one row per identifier. Written and read by hand: the format is small.
#pragma once

#include <string>
#include <string_view>

#include "exchange/exchange_unit.h"
#include "exchange/file_writer.h"

namespace exchange {

class CsvWriter : public FileWriter {
public:
    // With `byteOrderMark`, the file begins with one, which tells spreadsheets it is UTF-8.
    explicit CsvWriter(bool byteOrderMark) : m_byteOrderMark(byteOrderMark) {}
    void Begin(const ExportHeader& header, std::string& out) override;
    // Holds every unit. Cells go out as they are, a formula-like one ("=...") too; fields are
    // quoted where they hold a comma, a quote, a line break or blanks at an end; rows end in CR LF.
    bool Unit(const ExportUnit& unit, std::string& out, std::string* why) override;
    void End(std::string& out) override;

private:
    bool m_byteOrderMark;
};

// Reads a CSV file: a UTF-8 byte-order mark is skipped; the separator is the first ',', ';' or
// tab of the header row (spreadsheets in some languages save with ';'); rows end in CR LF, LF or
// CR; blank lines are skipped. The header's first cell is "Identifier"; its third and fourth name
// the reference language and the language. False, *error saying why with the line (and column),
// for text that is not UTF-8, a quoted field not closed or followed by more text, a header of
// fewer than four fields, or a row whose number of fields is not the header's.
bool ReadCsv(std::string_view bytes, TranslationFile& file, std::string* error);

}  // namespace exchange
