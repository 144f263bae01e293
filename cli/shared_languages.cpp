#include "cli/shared_languages.h"

#include "cli/cli_error.h"
#include "platform/display_text.h"

namespace cli {

AllLanguagesRequest SharedLanguagesRequest(const SourceAndTarget& sides)
{
    AllLanguagesRequest request = AllLanguagesRequestFor(sides.source.directory, sides.target.directory);
    if (request.languages.empty())
        throw CliError(ExitCode::Project, "the source \"" + platform::DisplayUtf8(sides.source.directory.view()) +
                                              "\" and the target \"" +
                                              platform::DisplayUtf8(sides.target.directory.view()) +
                                              "\" have no language folder in common; nothing was written");
    return request;
}

}  // namespace cli
