/*
 * Picks a reader from the content of a text, lets it fill the units, then checks the identifiers
 * across all of them. DetectFormat runs first because its result chooses the reader, and
 * CheckIdentifiers runs only once a reader has succeeded. For the way out, MakeFileWriter turns a
 * format into its writer.
 */
#include "exchange/translation_file.h"

#include <memory>

#include "exchange/csv_format.h"
#include "exchange/file_writer.h"
#include "exchange/po_format.h"
#include "exchange/text_position.h"
#include "exchange/xliff_format.h"
#include "profile/nocase_index.h"

namespace exchange {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool StartsPo(std::string_view line)
{
    return line.starts_with('#') || line.starts_with("msgctxt") || line.starts_with("msgid");
}

bool CheckIdentifiers(const TranslationFile& file, std::string* error)
{
    // Maps an identifier to the index of the unit that first had it. Insert refuses one already
    // held, and Find then leads to the earlier unit's line for the message.
    profile::NoCaseIndex first;
    first.Reserve(file.units.size());
    for (std::size_t i = 0; i < file.units.size(); ++i) {
        const ReadUnit& unit = file.units[i];
        std::string why;
        if (unit.identifier.empty())
            why = "the unit names no identifier";
        else if (!first.Insert(unit.identifier, i))
            why = "the identifier \"" + unit.identifier + "\" is given twice (first at line " +
                  std::to_string(file.units[*first.Find(unit.identifier)].line) + ")";
        if (!why.empty()) {
            if (error)
                *error = Where({unit.line, 0}, false) + ": " + why;
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Format> DetectFormat(std::string_view bytes)
{
    // The UTF-32 marks need no test of their own: the little-endian one starts with FF FE, and the
    // big-endian one holds NUL bytes.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") || bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && IsBlank(bytes[at]))
        ++at;
    if (at < bytes.size() && bytes[at] == '<')
        return Format::Xliff;
    if (StartsPo(bytes.substr(at)))
        return Format::Po;
    return Format::Csv;
}

bool ReadTranslationFile(std::string_view bytes, TranslationFile& file, std::string* error)
{
    const std::optional<Format> format = DetectFormat(bytes);
    if (!format) {
        if (error)
            *error = "the file is not UTF-8 (it holds NUL bytes, or is UTF-16 or UTF-32); save it as UTF-8 and "
                     "import it again";
        return false;
    }
    bool read = false;
    switch (*format) {
    case Format::Xliff:
        read = ReadXliff(bytes, file, error);
        break;
    case Format::Po:
        read = ReadPo(bytes, file, error);
        break;
    case Format::Csv:
        read = ReadCsv(bytes, file, error);
        break;
    }
    // The reader has filled file by the time the identifiers are checked, so after a refusal here
    // the units are still in it.
    return read && CheckIdentifiers(file, error);
}

// Only the CSV writer is told of byteOrderMark; for the other two formats it has no effect.
std::unique_ptr<FileWriter> MakeFileWriter(Format format, bool byteOrderMark)
{
    switch (format) {
    case Format::Xliff:
        return std::make_unique<XliffWriter>();
    case Format::Po:
        return std::make_unique<PoWriter>();
    case Format::Csv:
        break;
    }
    return std::make_unique<CsvWriter>(byteOrderMark);
}

}  // namespace exchange
