// The answers a person or a script gives to copy's questions, read from the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/console.h"
#include "transfer/transfer_types.h"

namespace cli {

// y/yes (overwrite this one), n/no (keep it), a/all (overwrite it and the rest), d/none (keep
// it and the rest), q/quit, and the older o/overwrite and k/keep; any letter case, blanks
// around ignored; nullopt for anything else.
std::optional<transfer::OverwriteAnswer> ParseOverwriteAnswer(std::string_view text);
// "yes", "no", "y" or "n" the same way.
std::optional<bool> ParseYesNo(std::string_view text);

// Asks on the console's error stream until an answer is understood. On a terminal a wrong
// answer is asked again; from piped input it throws CliError (Usage), since a script that
// answers wrongly has lost its place. "?" lists the answers and asks again. The end of input is
// Quit. `byLanguage`: the question of the copy across languages, which names each differing
// language with its texts; else the texts of the one language.
transfer::OverwriteAnswer AskOverwriteAnswer(Console& console, const transfer::OverwriteQuestion& question,
                                             bool byLanguage);
// Runs `request` (see transfer::RunTransfer), each question asked on the console as
// AskOverwriteAnswer asks it. Throws the CliError of an answer not understood, or Cancelled for a
// quit (nothing written either way); a failed run is the caller's to report.
transfer::TransferResult RunAsking(const transfer::TransferRequest& request, Console& console, bool byLanguage);

// The same question after `whatDiffers` (whole lines, each ending in a line break).
transfer::OverwriteAnswer AskOverwriteAbout(Console& console, const std::string& whatDiffers);
// The languages question ("The Source and Target languages are different!  Proceed?"). The end
// of input is no.
bool AskProceed(Console& console, std::string_view question);

}  // namespace cli
