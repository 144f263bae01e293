// The one mapping from a failed run of the copy engine (a copy or an import) to its message and
// exit status.
#pragma once

#include <functional>
#include <string>

#include "platform/cstring.h"
#include "transfer/transfer_types.h"

namespace cli {

// Throws the CliError for `result`, which has failed, of the command `command` ("copy"). With
// `changedOnDisk`, it says whether a file the run could not write is no longer the version the
// command saw before the run (then the target changed, status 7); `toCheck` ends the message of a
// write that could not be undone ("both target files").
[[noreturn]] void ThrowRunFailure(const transfer::TransferResult& result, const std::string& command,
                                  const std::function<bool(const CString& file)>& changedOnDisk,
                                  const std::string& toCheck);

}  // namespace cli
