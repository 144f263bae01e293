/*
 * Holds the single hook that the file layer's steps ask before each call; while none is set the
 * answer is 0, go on.
 */
#include "platform/fs/system_step.h"

namespace platform::fs {

namespace {

std::function<int(WriteStep)>& FaultHook()
{
    static std::function<int(WriteStep)> hook;
    return hook;
}

}  // namespace

void SetWriteFault(std::function<int(WriteStep)> fault)
{
    FaultHook() = std::move(fault);
}

int FaultAt(WriteStep step)
{
    const auto& hook = FaultHook();
    return hook ? hook(step) : 0;
}

bool FaultSeamSet()
{
    return static_cast<bool>(FaultHook());
}

}  // namespace platform::fs
