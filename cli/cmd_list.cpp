// list DIR: the identifiers of "Default.shl" in entry order.
#include <ostream>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/project_side.h"
#include "cli/report.h"

namespace cli {

ExitCode RunList(const Arguments& args, Console& console)
{
    const ProjectSide side = OpenProjectSide(args.operands.at(0), args.language);
    if (args.json) {
        JsonWriter json;
        json.BeginObject();
        WriteSideMembers(json, side);
        json.Key("identifiers").BeginArray();
        for (const auto& identifier : side.identifiers)
            json.String(identifier.view());
        json.EndArray().Key("count").Number(static_cast<long long>(side.identifiers.size()));
        console.out << json.EndObject().Finish();
        return ExitCode::Ok;
    }
    for (const auto& identifier : side.identifiers)
        console.out << Display(identifier) << '\n';
    return ExitCode::Ok;
}

}  // namespace cli
