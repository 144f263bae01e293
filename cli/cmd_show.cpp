// show DIR ID...: each named identifier with its comment and its text.
#include <ostream>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/project_side.h"
#include "cli/report.h"
#include "cli/selection.h"

namespace cli {

ExitCode RunShow(const Arguments& args, Console& console)
{
    const ProjectSide side = OpenProjectSide(args.operands.at(0), args.language);
    const std::vector<std::string> names(args.operands.begin() + 1, args.operands.end());
    const auto selected = SelectInListOrder(side.identifiers, names, side.defaultTable.path().str());

    JsonWriter json;
    json.BeginObject();
    WriteSideMembers(json, side);
    json.Key("entries").BeginArray();
    for (const auto& identifier : selected) {
        const CString comment = ReadComment(side.defaultTable, identifier);
        const CString text = ReadValue(side.valueTable, identifier);
        if (args.json) {
            json.BeginObject()
                .Key("identifier")
                .String(identifier.view())
                .Key("comment")
                .String(comment.view())
                .Key("text")
                .String(text.view())
                .EndObject();
        } else {
            console.out << Display(identifier) << "\n    comment: " << Display(comment)
                        << "\n    text: " << Display(text) << '\n';
        }
    }
    if (args.json)
        console.out << json.EndArray().EndObject().Finish();
    return ExitCode::Ok;
}

}  // namespace cli
