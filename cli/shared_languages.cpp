/*
 * Builds the transfer request for the languages the two sides share and turns an empty pairing
 * into an error, so a caller that gets a request back has at least one language to work on.
 */
#include "cli/shared_languages.h"

#include "cli/cli_error.h"
#include "cli/quoted.h"
#include "transfer/transfer.h"

using namespace transfer;

namespace cli {

TransferRequest SharedLanguagesRequest(const SourceAndTarget& sides)
{
    TransferRequest request = EveryLanguageRequest(sides.source.directory, sides.target.directory);
    if (request.languages.empty())
        throw CliError(ExitCode::Project, "the source " + Quoted(sides.source.directory) + " and the target " +
                                              Quoted(sides.target.directory) +
                                              " have no language folder in common; nothing was written");
    return request;
}

}  // namespace cli
