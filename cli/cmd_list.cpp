// list DIR: the identifiers of "Default.shl" in entry order.
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/report.h"

namespace cli {

ExitCode RunList(const Arguments& args, Console& console)
{
    const ProjectSide side = OpenProjectSide(args.operands.at(0), args.language);
    if (args.json) {
        Json document = Json::object();
        AddSideMembers(document, side);
        Json& identifiers = document["identifiers"] = Json::array();
        for (const auto& identifier : side.identifiers)
            identifiers.push_back(JsonText(identifier.view()));
        document["count"] = side.identifiers.size();
        console.out << JsonDocument(document);
        return ExitCode::Ok;
    }
    for (const auto& identifier : side.identifiers)
        console.out << Display(identifier) << '\n';
    return ExitCode::Ok;
}

}  // namespace cli
