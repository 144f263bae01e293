// Writing a translation file unit by unit, so that a million units never stand in memory
// together: each format's writer appends its text to a string the caller hands on in pieces.
#pragma once

#include <memory>
#include <string>

#include "exchange/exchange_unit.h"

namespace exchange {

class FileWriter {
public:
    virtual ~FileWriter() = default;
    // The file's beginning, appended to `out`.
    virtual void Begin(const ExportHeader& header, std::string& out) = 0;
    // `unit` appended to `out`; false, with nothing appended and *why saying why, when the format
    // cannot hold it (the unit is then left out of the file).
    virtual bool Unit(const ExportUnit& unit, std::string& out, std::string* why) = 0;
    // The file's end, appended to `out`.
    virtual void End(std::string& out) = 0;
};

// The writer of `format`; `byteOrderMark` starts a CSV file with one (for spreadsheets that
// take a file without it for their own code page), and is not used by the other formats.
std::unique_ptr<FileWriter> MakeFileWriter(Format format, bool byteOrderMark = false);

}  // namespace exchange
