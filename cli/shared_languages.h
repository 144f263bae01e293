// The languages diff and copy take with --all-languages: every language folder both projects
// have, paired as the transfer core pairs them.
#pragma once

#include "cli/project_side.h"
#include "transfer/transfer_types.h"

namespace cli {

// The request's paths and language pairs for the two sides (see EveryLanguageRequest); throws
// CliError (Project) when the projects have no language in common. Identifiers, mode and
// nextEntry are left to the caller.
transfer::TransferRequest SharedLanguagesRequest(const SourceAndTarget& sides);

}  // namespace cli
