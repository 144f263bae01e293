#include "cli/copy_options.h"

#include <utility>

#include "cli/selection.h"

namespace cli {

OverwriteMode ModeFrom(const std::optional<std::string>& mode)
{
    if (mode == "overwrite")
        return OverwriteMode::Overwrite;
    if (mode == "ask")
        return OverwriteMode::Prompt;
    return OverwriteMode::Skip;
}

std::vector<CString> SelectedIdentifiers(const Arguments& args, ProjectSide& source, Console& console)
{
    if (args.all)
        return std::exchange(source.identifiers, {});
    const auto names = args.idsFrom ? ReadIdentifierFile(*args.idsFrom, console.in)
                                    : std::vector<std::string>(args.operands.begin() + 2, args.operands.end());
    return SelectInListOrder(source.identifiers, names, source.defaultFile.str());
}

}  // namespace cli
