/*
 * Writes one key=value line for each unit planned as Import, in file order, and stops at the first
 * whose identifier or translation a table cannot hold. The plans must be those of this same file,
 * since both are walked by one index.
 */
#include "exchange/import_source.h"

#include "exchange/text_position.h"
#include "profile/line_syntax.h"

namespace exchange {

bool ImportedTextsTable(const TranslationFile& file, const std::vector<UnitPlan>& plans, std::string& bytes,
                        std::string* error)
{
    bytes = "\xEF\xBB\xBF[Data]\r\n";
    for (std::size_t u = 0; u < file.units.size(); ++u) {
        if (plans[u].fate != UnitFate::Import)
            continue;
        const ReadUnit& unit = file.units[u];
        const CString& identifier = plans[u].identifier;
        std::string why = profile::CheckKeyName(identifier.view());
        if (!why.empty())
            why = "the identifier \"" + unit.identifier + "\" cannot be written into a string table: " + why;
        else if (!profile::IsWritableValue(unit.translation))
            why = "the translation of \"" + unit.identifier +
                  "\" holds a line break or a NUL byte, which a string "
                  "table cannot hold";
        if (!why.empty()) {
            if (error)
                *error = Where({unit.line, 0}, false) + ": " + why;
            // The lines built before this unit are still in bytes, so it must not be used after a
            // false return.
            return false;
        }
        bytes += identifier.view();
        bytes += '=';
        profile::AppendValueForWrite(bytes, unit.translation);
        bytes += "\r\n";
    }
    return true;
}

}  // namespace exchange
