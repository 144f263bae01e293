// XLIFF 1.2: one <file> whose source-language and target-language are the two languages' tags
// and whose attributes in our own namespace name their folders, one <trans-unit> per identifier.
// Written as a stream; read with pugixml.
#pragma once

#include <string>
#include <string_view>

#include "exchange/exchange_unit.h"
#include "exchange/file_writer.h"

namespace exchange {

inline constexpr std::string_view kXliffNamespace = "urn:oasis:names:tc:xliff:document:1.2";
// Our own attributes (the folder names) live in this namespace.
inline constexpr std::string_view kVellomarNamespace = "urn:x-vellomar-utility:xliff:1";

class XliffWriter : public FileWriter {
public:
    void Begin(const ExportHeader& header, std::string& out) override;
    // Refuses a unit holding a character XML 1.0 cannot carry (a control character other than
    // tab, U+FFFE, U+FFFF).
    bool Unit(const ExportUnit& unit, std::string& out, std::string* why) override;
    void End(std::string& out) override;
};

// Reads an XLIFF 1.2 (or 1.1) document. A unit's identifier is its resname, else the location
// Translate Toolkit's po2xliff carries over from a PO entry's "#:" line, else its id; a unit that
// holds a PO header (restype "x-gettext-domain-header") gives the languages instead. False when
// the document is no XLIFF or not well-formed: *error says why, with the line and column.
bool ReadXliff(std::string_view bytes, TranslationFile& file, std::string* error);

}  // namespace exchange
