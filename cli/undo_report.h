// The words and JSON that undo and history both name a copy kept for undo with.
#pragma once

#include <string>

#include "cli/json_output.h"
#include "store/undo_record.h"

namespace cli {

// "the copy of 3 entries made 2026-12-26 14:03 from "<source>""
std::string TheCopy(const store::UndoRecord& record);

// {"number", "made", "time", "program", "source": {"kind", "path"}, "languages", "appended",
// "overwritten"}
Json KeptCopyJson(const store::UndoRecord& record);

}  // namespace cli
