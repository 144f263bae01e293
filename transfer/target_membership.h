// Which selected identifiers the target already holds. The target list stops at the first gap
// in the entry numbers, but an identifier listed past the gap is in the target all the same:
// appending it again would list it twice and replace its texts unasked.
#pragma once

#include <vector>

#include "platform/cstring.h"
#include "store/table_file.h"

namespace transfer {

// For each of `selected`, whether the target holds it: whether `targetList` (the list as the run
// began) or any "Entry%d" key of `targetDefault` (see ForEachNumberedEntry) names it, letter case aside.
// The file is read only when the list lacks one of `selected`. With `repeated`, also whether
// each of `selected` is the same as one before it, letter case aside (from the same index). With
// `listedCount`, also how many entries the file's list holds (see store::ForEachListedEntry),
// from the same pass where there is one.
std::vector<bool> WhichInTarget(const std::vector<CString>& selected, const std::vector<CString>& targetList,
                                const store::TableFile& targetDefault, std::vector<bool>* repeated = nullptr,
                                size_t* listedCount = nullptr);

}  // namespace transfer
