// Text output shared by the commands: file text shown as UTF-8, and the pieces of their JSON
// documents and summaries.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "cli/json_output.h"
#include "cli/project_side.h"
#include "platform/cstring.h"

namespace cli {

std::string Display(const CString& fileText);
// Display(fileText) appended to `out`, without a string made when the text is UTF-8 already.
void AppendDisplay(std::string& out, std::string_view fileText);

// Adds the members "folder" and "language" of a side to the JSON object `object`.
void AddSideMembers(Json& object, const ProjectSide& side);

// "1 new, 2 same" from (count, word) pairs.
std::string CountSummary(const std::vector<std::pair<std::size_t, std::string>>& counts);

}  // namespace cli
