// show DIR ID...: each named identifier with its comment and its text.
#include <ostream>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/report.h"
#include "cli/selection.h"

namespace cli {

ExitCode RunShow(const Arguments& args, Console& console)
{
    const std::vector<std::string> names(args.operands.begin() + 1, args.operands.end());
    // The list keeps only the identifiers the names name, and their comments and texts are read
    // by one pass each over the files announced them: a few named in a million make no list of a
    // million, nor an index of every section.
    const GivenNames given(names);
    const ProjectSide side =
        OpenProjectSide(args.operands.at(0), args.language, LockWaitOf(args), {}, SideRead::Everything,
                        [&given](std::string_view identifier) { return given.Names(identifier); });
    const auto selected = SelectInListOrder(side.identifiers, names, side.defaultTable.path().str());
    ExpectComments(side.defaultTable, selected);
    ExpectValues(side.valueTable, selected);

    Json document = Json::object();
    AddSideMembers(document, side);
    Json& entries = document["entries"] = Json::array();
    for (const auto& identifier : selected) {
        const CString comment = ReadComment(side.defaultTable, identifier);
        const CString text = ReadValue(side.valueTable, identifier);
        if (args.json) {
            entries.push_back({{"identifier", JsonText(identifier.view())},
                               {"comment", JsonText(comment.view())},
                               {"text", JsonText(text.view())}});
        } else {
            console.out << Display(identifier) << "\n    comment: " << Display(comment)
                        << "\n    text: " << Display(text) << '\n';
        }
    }
    if (args.json)
        console.out << JsonDocument(document);
    return ExitCode::Ok;
}

}  // namespace cli
