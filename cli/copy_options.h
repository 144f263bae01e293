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
transfer::OverwriteMode ModeFrom(const std::optional<std::string>& mode);

// The names the command line gives (its operands after the two folders, or --ids-from's), or
// nullopt with --all. Throws CliError as ReadIdentifierFile does.
std::optional<std::vector<std::string>> NamesGiven(const Arguments& args, Console& console);

// The identifiers `names` name, or all of `source`'s without names (--all; taken from it, its
// list left empty), in the source's list order (see SelectInListOrder). Throws CliError as
// SelectInListOrder does.
std::vector<CString> SelectedIdentifiers(const std::optional<std::vector<std::string>>& names, ProjectSide& source);

}  // namespace cli
