/*
 * Chooses what a transfer does with one identifier; the mode counts only when the target already
 * lists it.
 */
#include "transfer/action_table.h"

TransferStep StepFor(bool listedInTarget, OverwriteMode mode)
{
    if (!listedInTarget)
        return TransferStep::AddNewEntry;
    switch (mode) {
    case Overwrite:
        return TransferStep::OverwriteEntry;
    case Prompt:
        return TransferStep::Ask;
    case Skip:
        break;
    }
    return TransferStep::Leave;
}
