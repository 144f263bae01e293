// The hidden command the shell completions run (`vellomar-cli __complete WHAT DIR PREFIX`): the
// identifiers or language folders of a project that start with what was typed, read without
// recovering or changing anything, so that pressing TAB on someone else's project is harmless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"
#include "cli/exit_codes.h"

namespace cli {

// The first word that selects the completion helper instead of a command; --help leaves it out.
inline constexpr std::string_view kCompleteCommand = "__complete";

// `words` after kCompleteCommand: "identifiers" or "languages", the project folder as the shell
// reads it (unquoted, a leading "~" expanded), and the typed prefix (absent: empty). Prints every
// identifier of the first [Data] section of "Default.shl", or every language folder, that starts
// with the prefix byte for byte, or when none does, every one that starts with it in other ASCII
// letter case; one a line, in the project's order, nothing else (a name holding a line break is
// left out: no identifier can hold one, and the list could not say where it ends). A folder that
// is no project prints nothing and is no error. The project's shared lock is taken when it is free
// at once, and the files are read as they stand otherwise: an interrupted copy is left for the
// next command to complete, no file is created, renamed or removed. Throws CliError (Usage) for
// words it does not know, ReadFailed for a Default.shl that exists but cannot be read.
ExitCode RunComplete(const std::vector<std::string>& words, Console& console);

}  // namespace cli
