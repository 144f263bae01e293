/*
 * Keeps one table with each format's option name, message title and file extension, and answers
 * every lookup from it: by format for the three texts, by name for the format.
 */
#include "exchange/exchange_unit.h"

#include <array>

namespace exchange {

namespace {

struct FormatNames {
    Format format;
    std::string_view name;
    std::string_view title;
    std::string_view extension;
};

constexpr std::array kFormats{
    FormatNames{Format::Xliff, "xliff", "XLIFF", "xlf"},
    FormatNames{Format::Po, "po", "PO", "po"},
    FormatNames{Format::Csv, "csv", "CSV", "csv"},
};

const FormatNames& NamesOf(Format format)
{
    for (const auto& names : kFormats)
        if (names.format == format)
            return names;
    // A format without a row would pass for XLIFF here, so a new enum value needs its own row in
    // the table.
    return kFormats.front();
}

}  // namespace

std::string_view FormatName(Format format)
{
    return NamesOf(format).name;
}

std::optional<Format> FormatNamed(std::string_view name)
{
    for (const auto& names : kFormats)
        if (names.name == name)
            return names.format;
    return std::nullopt;
}

std::string_view FormatTitle(Format format)
{
    return NamesOf(format).title;
}

std::string_view FormatExtension(Format format)
{
    return NamesOf(format).extension;
}

}  // namespace exchange
