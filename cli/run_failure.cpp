/*
 * Turns the failure kind of a transfer result into one CliError with its exit status and message.
 * Kinds that have their own status throw inside the switch; a plain write failure leaves it and is
 * sorted out afterwards, by asking `changedOnDisk` about the failed file.
 */
#include "cli/run_failure.h"

#include "cli/cli_error.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "store/project_transaction.h"

namespace cli {

void ThrowRunFailure(const transfer::TransferResult& result, const std::string& command,
                     const std::function<bool(const CString& file)>& changedOnDisk, const std::string& toCheck)
{
    using transfer::TransferFailure;
    const std::string file = Quoted(result.failedFile);
    const std::string changed =
        file + " changed on disk while " + command + " ran; nothing was written; run the " + command + " again";
    switch (result.failure) {
    case TransferFailure::Busy:
        // Relies on ThrowBusy not returning: there is no break, so control would run on into the
        // TargetChanged case.
        ThrowBusy(store::TablesFolderOf(result.failedFile));
    case TransferFailure::TargetChanged:
        throw CliError(ExitCode::TargetChanged, changed);
    case TransferFailure::Read:
        throw CliError(ExitCode::ReadFailed, "cannot read " + file + ": " + result.reason + "; nothing was written");
    case TransferFailure::OutOfMemory:
        throw CliError(ExitCode::ReadFailed, OutOfMemoryMessage(result.failedFile) + "; nothing was written");
    case TransferFailure::WriteNotUndone:
        throw CliError(ExitCode::WriteNotUndone, "cannot write " + file + ": " + result.reason + "; check " + toCheck);
    case TransferFailure::None:
    case TransferFailure::Write:
        break;
    }
    // An empty `changedOnDisk` skips the question, and the failure is then reported as WriteFailed
    // with the result's own reason.
    if (changedOnDisk && changedOnDisk(result.failedFile))
        throw CliError(ExitCode::TargetChanged, changed);
    throw CliError(ExitCode::WriteFailed, "cannot write " + file + ": " + result.reason + "; nothing was written");
}

}  // namespace cli
