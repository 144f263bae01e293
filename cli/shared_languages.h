// The languages diff and copy take with --all-languages: every language folder both projects
// have, paired as the transfer core pairs them.
#pragma once

#include "cli/project_side.h"
#include "transfer/multi_language.h"

namespace cli {

// The request's paths and language pairs for the two sides; throws CliError (Project) when the
// projects have no language in common. Identifiers, mode and nextEntry are left to the caller.
AllLanguagesRequest SharedLanguagesRequest(const SourceAndTarget& sides);

}  // namespace cli
