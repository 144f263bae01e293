// Reading several files at once: each read in a thread of its own, so that a run waits for the
// longest read rather than for the sum of them.
#pragma once

#include <functional>
#include <vector>

namespace platform::fs {

// Runs every one of `reads` (jobs that read files through this layer and touch nothing else
// shared) and returns when all have finished: the first in the calling thread, each other in a
// thread of its own. While the fault seam is set (SetWriteFault) they run one after another in
// order instead, so that a test sees the layer's steps in the order it names them. An exception
// from a read is rethrown once all have finished (the first in order); where no thread can be
// had, the reads left run in the calling thread.
void RunReadsTogether(const std::vector<std::function<void()>>& reads);

}  // namespace platform::fs
