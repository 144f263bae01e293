// The program's string table.
#include <array>
#include <utility>

#include "platform/string_resources.h"
#include "res/resource.h"

namespace {

struct StringResource {
    UINT id;
    const char* text;
};

constexpr std::array kStrings{
    StringResource{IDS_APP_CAPTION, "Vellomar"},
    StringResource{IDS_SELECT_ITEM, "You have to select at least one item before copying"},
    StringResource{IDS_SELECT_PROJECT_DIR, "You must select the directory where the .ipr file is located."},
    StringResource{IDS_LANGUAGES_DIFFER, "The Source and Target languages are different!  Proceed?"},
    // %s: the file, then the reason the system gave.
    StringResource{IDS_WRITE_FAILED,
                   "Nothing was copied: the file \"%s\" could not be written (%s).\n\n"
                   "Both target files are as they were before."},
    StringResource{IDS_READ_FAILED,
                   "Nothing was copied: the file \"%s\" could not be read (%s).\n\n"
                   "Both target files are as they were before."},
    StringResource{IDS_WRITE_NOT_UNDONE,
                   "The copy failed: the file \"%s\" could not be written (%s).\n\n"
                   "The other target file had already been written and could not be put back "
                   "as it was. Please check both target files."},
};

}  // namespace

namespace platform {

std::optional<std::string_view> FindStringResource(UINT id)
{
    for (const auto& s : kStrings)
        if (s.id == id)
            return std::string_view(s.text);
    return std::nullopt;
}

}  // namespace platform
