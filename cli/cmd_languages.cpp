// languages DIR: the language folders in the order they are found, the default one marked.
#include <ostream>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/project_side.h"
#include "cli/report.h"
#include "store/string_tables.h"

namespace cli {

ExitCode RunLanguages(const Arguments& args, Console& console)
{
    const std::string& directory = args.operands.at(0);
    const auto languages = ProjectLanguages(directory);
    const int defaultIndex = DefaultLanguageIndex(languages);

    if (args.json) {
        JsonWriter json;
        json.BeginObject().Key("folder").String(directory).Key("languages").BeginArray();
        for (std::size_t i = 0; i < languages.size(); ++i)
            json.BeginObject()
                .Key("name")
                .String(languages[i].view())
                .Key("default")
                .Bool(static_cast<int>(i) == defaultIndex)
                .EndObject();
        json.EndArray().Key("default");
        if (defaultIndex < 0)
            json.Null();
        else
            json.String(languages[static_cast<std::size_t>(defaultIndex)].view());
        console.out << json.EndObject().Finish();
        return ExitCode::Ok;
    }
    for (std::size_t i = 0; i < languages.size(); ++i)
        console.out << Display(languages[i]) << (static_cast<int>(i) == defaultIndex ? "  (default)" : "") << '\n';
    return ExitCode::Ok;
}

}  // namespace cli
