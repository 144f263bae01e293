// The texts an import brings, as the string table the copy engine reads a source's texts from: a
// "value.shl" in memory, in UTF-8 with its mark, holding the translation of each unit to import
// under the project's own identifier. The engine then carries them into the language's file by
// the rules of any copy between a marked file and the target (characters, not bytes).
#pragma once

#include <string>
#include <vector>

#include "exchange/exchange_unit.h"
#include "exchange/import_plan.h"
#include "platform/cstring.h"

namespace exchange {

// The bytes of that table for the units of `file` whose plan is Import. False, *error saying why with the unit's line, when a
// translation holds what no string table can (a line break, a NUL) or an identifier cannot be a
// key; nothing is to be imported then.
bool ImportedTextsTable(const TranslationFile& file, const std::vector<UnitPlan>& plans, std::string& bytes,
                        std::string* error);

}  // namespace exchange
