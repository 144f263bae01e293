/*
 * A pure decision: an unlisted identifier is added in every mode, as the mode is looked at only
 * for listed ones.
 */
#include "transfer/transfer_step.h"

namespace transfer {

TransferStep StepFor(bool listedInTarget, OverwriteMode mode)
{
    if (!listedInTarget)
        return TransferStep::AddNewEntry;
    switch (mode) {
    case OverwriteMode::Overwrite:
        return TransferStep::OverwriteEntry;
    case OverwriteMode::Prompt:
        return TransferStep::Ask;
    case OverwriteMode::Skip:
        break;
    }
    // Reached for Skip and for a value outside the enum.
    return TransferStep::Skip;
}

}  // namespace transfer
