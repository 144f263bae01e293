// Watching a transfer as it runs: which phase it is in, how many entries it has decided out of
// all, the moment its commit starts; and, between entries and before the commit, whether it is
// to go on. A run stopped before its commit writes nothing.
#pragma once

#include <cstddef>

namespace transfer {

enum class TransferPhase {
    Reading,   // the projects opened and their files read
    Deciding,  // each selected identifier decided (asked about, where the mode says)
    Writing,   // the commit: from here on the run is not stopped
};

class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    // The run enters `phase` (a plan reads and decides, and never writes).
    virtual void PhaseStarts(TransferPhase /*phase*/) {}
    // `done` of the `total` selected identifiers are decided.
    virtual void EntriesDone(std::size_t /*done*/, std::size_t /*total*/) {}
    // Asked before each entry is decided and before the commit starts: false stops the run there,
    // with nothing written (TransferResult::stopped).
    virtual bool GoOn() { return true; }
};

}  // namespace transfer
