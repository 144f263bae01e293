// What a run does with one selected identifier, from whether the target lists it and the
// overwrite mode. The dialog's copy and the command-line copy both decide through this table.
#pragma once

#include "transfer/transfer_types.h"

namespace transfer {

enum class TransferStep {
    AddNewEntry,     // the target does not list it
    Skip,            // listed, mode Skip: nothing written, nothing said
    OverwriteEntry,  // listed, mode Overwrite: rewritten even when unchanged
    Ask,             // listed, mode Prompt: asked when the texts differ
};

// A mode outside the three states leaves listed identifiers alone: no write is ever guessed.
TransferStep StepFor(bool listedInTarget, OverwriteMode mode);

}  // namespace transfer
