// What an import does with each unit of a translation file, decided before anything is written:
// the listed identifier it names, and whether its translation is to be written or why not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_unit.h"
#include "platform/cstring.h"
#include "store/table_file.h"

namespace exchange {

enum class UnitFate {
    Import,        // its translation is written (as the mode says)
    NotInProject,  // the project lists no such identifier: left out
    Empty,         // its translation is empty: left out
    Unfinished,    // a fuzzy PO entry, an XLIFF target in state new or needs-translation: left out
    Stale,         // its reference text is not the project's now: made for an older text, left out
};

// "not in the project", "empty", "fuzzy or not translated", "reference changed since export".
std::string_view UnitFateText(UnitFate fate);

inline constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);

struct UnitPlan {
    UnitFate fate = UnitFate::NotInProject;
    // For every fate but NotInProject: the listed identifier the unit names (the project's own
    // bytes) and its place in the entry list.
    CString identifier;
    std::size_t position = kNotListed;
};

// The plan of each unit of `file` (in its order) against the identifiers "Default.shl" lists
// (every numbered entry of `defaultFile`, which may hold the entry list alone) and the texts of
// the reference language's "value.shl". A unit names a listed identifier equal to its own without
// regard to ASCII letter case, or one that is no UTF-8 and reads as it in Windows-1252 (as "list"
// shows it); the first listed of such names. Its reference text is compared with the project's
// as UTF-8 (see TextAsUtf8). One pass over the entry list, holding nothing of the names that no
// unit names.
std::vector<UnitPlan> PlanUnits(const TranslationFile& file, const store::TableFile& defaultFile,
                                const store::TableFile& referenceFile);

}  // namespace exchange
