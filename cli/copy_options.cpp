/*
 * Turns copy's parsed arguments into an overwrite mode and the identifiers to copy; a nullopt from
 * NamesGiven tells SelectedIdentifiers to take everything.
 */
#include "cli/copy_options.h"

#include <utility>

#include "cli/selection.h"

using namespace transfer;

namespace cli {

OverwriteMode ModeFrom(const std::optional<std::string>& mode)
{
    // An empty optional equals neither word, so no --mode ends at Skip, as does any other word.
    if (mode == "overwrite")
        return OverwriteMode::Overwrite;
    if (mode == "ask")
        return OverwriteMode::Prompt;
    return OverwriteMode::Skip;
}

std::optional<std::vector<std::string>> NamesGiven(const Arguments& args, Console& console)
{
    if (args.all)
        return std::nullopt;
    // The operands must already hold both folders, or begin() + 2 would pass the end. With
    // --ids-from, names among the operands are not read.
    return args.idsFrom ? ReadIdentifierFile(*args.idsFrom, console.in)
                        : std::vector<std::string>(args.operands.begin() + 2, args.operands.end());
}

std::vector<CString> SelectedIdentifiers(const std::optional<std::vector<std::string>>& names, ProjectSide& source)
{
    if (!names)
        return std::exchange(source.identifiers, {});
    return SelectInListOrder(source.identifiers, *names, source.defaultFile.str());
}

}  // namespace cli
