// languages DIR: the language folders in the order they are found, the default one marked.
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/report.h"
#include "store/string_tables.h"

using namespace store;

namespace cli {

// Prints a project's language folders as one name a line or as a single JSON document. The default
// language is held as an index into the same vector, so the list must keep its order once that
// index is taken.
ExitCode RunLanguages(const Arguments& args, Console& console)
{
    const std::string& directory = args.operands.at(0);
    const auto languages = ProjectLanguages(directory, LockWaitOf(args));
    const int defaultIndex = DefaultLanguageIndex(languages);

    if (args.json) {
        Json list = Json::array();
        // The position is compared as an int, so a negative defaultIndex marks no language.
        for (std::size_t i = 0; i < languages.size(); ++i)
            list.push_back({{"name", JsonText(languages[i].view())}, {"default", static_cast<int>(i) == defaultIndex}});
        // The sign is tested before the cast, as -1 would become a huge index.
        const Json defaultName =
            defaultIndex < 0 ? Json(nullptr) : JsonText(languages[static_cast<std::size_t>(defaultIndex)].view());
        console.out << JsonDocument({{"folder", JsonText(directory)}, {"languages", list}, {"default", defaultName}});
        return ExitCode::Ok;
    }
    for (std::size_t i = 0; i < languages.size(); ++i)
        console.out << Display(languages[i]) << (static_cast<int>(i) == defaultIndex ? "  (default)" : "") << '\n';
    return ExitCode::Ok;
}

}  // namespace cli
