// Helpers for the exchange tests: a file written by a format's writer from a list of units, and
// the external tools (gettext's, Translate Toolkit's) run on files as a user would run them.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "exchange/exchange_unit.h"

namespace exchange_test {

struct Unit {
    std::string identifier;
    std::string comment;
    std::string reference;
    std::string translation;
    bool operator==(const Unit&) const = default;
};
void PrintTo(const Unit& unit, std::ostream* out);

// The header the tests write: a project "demo", English to German.
exchange::ExportHeader GermanHeader();

// The file `format`'s writer makes of `units`, and the identifiers it left out.
std::string Written(exchange::Format format, const std::vector<Unit>& units,
                    std::vector<std::string>* leftOut = nullptr, bool byteOrderMark = false);

// The units read back, or the reader's error as the failure.
std::vector<Unit> UnitsOf(const exchange::TranslationFile& file);

// The full path of `program` on PATH, or nullopt when it is not installed.
std::optional<std::string> FindProgram(const std::string& program);

struct ToolRun {
    int status = -1;  // the exit status, -1 when it did not exit normally
    std::string out;  // standard output and standard error together
};
// Runs `args` (args[0] found on PATH) to its end, standard input empty.
ToolRun RunTool(const std::vector<std::string>& args);

}  // namespace exchange_test
