/*
 * Small helpers for report output: file text made displayable, a side's folder and language as
 * JSON, and counts joined into a line.
 */
#include "cli/report.h"

#include <ostream>

#include "platform/display_text.h"

namespace cli {

std::string Display(const CString& fileText)
{
    return platform::DisplayUtf8(fileText.view());
}

void AppendDisplay(std::string& out, std::string_view fileText)
{
    // Valid text is appended as it stands, sparing a temporary string.
    if (platform::IsValidUtf8(fileText))
        out += fileText;
    else
        out += platform::DisplayUtf8(fileText);
}

void AddSideMembers(Json& object, const ProjectSide& side)
{
    object["folder"] = JsonText(side.directory.view());
    object["language"] = JsonText(side.language.view());
}

// Zero counts are listed too: 2 "added" and 0 "removed" give "2 added, 0 removed".
std::string CountSummary(const std::vector<std::pair<std::size_t, std::string>>& counts)
{
    std::string summary;
    for (const auto& [count, word] : counts)
        summary += (summary.empty() ? "" : ", ") + std::to_string(count) + " " + word;
    return summary;
}

}  // namespace cli
