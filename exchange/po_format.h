// GNU gettext PO: a header entry naming the language (its tag in "Language:", its folder in
// "X-Vellomar-Folder:"), then per identifier "#." the comment, "#:" and msgctxt the identifier,
// msgid the reference text and msgstr the translation. Written as a stream (gettext's own writer
// wants the whole catalog in memory and a file name); read with GNU gettext's libgettextpo.
#pragma once

#include <string>
#include <string_view>

#include "exchange/exchange_unit.h"
#include "exchange/file_writer.h"

namespace exchange {

inline constexpr std::string_view kPoFolderField = "X-Vellomar-Folder";
inline constexpr std::string_view kPoReferenceFolderField = "X-Vellomar-Reference-Folder";

class PoWriter : public FileWriter {
public:
    void Begin(const ExportHeader& header, std::string& out) override;
    // Refuses a unit whose reference text is empty: an empty msgid is the header's alone.
    bool Unit(const ExportUnit& unit, std::string& out, std::string* why) override;
    void End(std::string& out) override;
};

// The value of the field `field` ("Language") in a PO header's text ("Name: value" lines, names
// compared without regard to letter case), blanks around it dropped; "" when it has none.
std::string PoHeaderField(std::string_view header, std::string_view field);

// Reads a PO file through libgettextpo. Texts in another charset than UTF-8 are converted to
// UTF-8 when the system can (else refused). A unit's identifier is its msgctxt, else its "#:"
// location as Translate Toolkit writes a key there ("+" a blank, "%XX" a byte); obsolete entries
// are skipped. False, *error saying why with the line (and column where gettext gives one), for
// a syntax error, an entry with plural forms or without an identifier, a charset that cannot be
// converted, or text that is not UTF-8.
bool ReadPo(std::string_view bytes, TranslationFile& file, std::string* error);

}  // namespace exchange
