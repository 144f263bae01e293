// What copy's command line asks for, read the same way with and without --all-languages: the
// overwrite mode and the identifiers selected.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/console.h"
#include "cli/project_side.h"
#include "transfer/transfer.h"

namespace cli {

// --mode skip (or none given), overwrite or ask.
OverwriteMode ModeFrom(const std::optional<std::string>& mode);

// The identifiers named, all of `source`'s with --all (taken from it: its list is left empty), or
// those of --ids-from, in the source's list order (see SelectInListOrder). Throws CliError as SelectInListOrder and ReadIdentifierFile do.
std::vector<CString> SelectedIdentifiers(const Arguments& args, ProjectSide& source, Console& console);

}  // namespace cli
