// What a run's commit keeps for undo: the record of the copy from its request (the program, the
// source) and its outcomes (the languages written in, each entry appended or overwritten and the
// files it was written in; for an import, which writes only texts, each entry overwritten in the
// language files alone).
#pragma once

#include <string>
#include <vector>

#include "store/undo_record.h"
#include "transfer/transfer_types.h"

namespace transfer {

// The keeping for `request` (whose keepForUndo has a value) and `result`, which the keeping reads
// when the commit hands its entries over: both must outlive the commit. `tables` are the target's
// tables as its transaction names them: "Default.shl", then each language's in the request's order.
store::UndoKeeping UndoKeepingFor(const TransferRequest& request, const TransferResult& result,
                                  std::vector<std::string> tables);

}  // namespace transfer
