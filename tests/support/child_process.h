// Work done in a forked child process, for tests of what survives a crash and of what another
// user may do: stopped at a chosen step of the file layer as kill -9 would stop it, or run as an
// unprivileged user.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/fs/system_step.h"

namespace testing_support {

// Runs `work` in a child that dies at the `crashAt`-th step of the file layer (1-based), before the
// step is taken, with no destructor and no clean-up; a child whose work ends first exits all the
// same.
void RunAndCrashAt(std::size_t crashAt, const std::function<void()>& work);
// The same, dying at the first step for which `crashHere` is true.
void RunAndCrashWhen(const std::function<bool(platform::fs::WriteStep)>& crashHere, const std::function<void()>& work);
// For RunAndCrashWhen: true at the step after the run's first rename, where a project commit's
// journal has just been written and none of its files renamed yet.
std::function<bool(platform::fs::WriteStep)> AfterTheFirstRename();

// The exit status of a child that could not become the user asked for.
inline constexpr int kCannotDropPrivileges = 77;

// Runs `work` in a child that has become `uid` with primary group `gid` and supplementary groups
// `groups` (no entry in /etc/passwd is needed); the child's exit status is what `work` returns
// (0 to 255), or kCannotDropPrivileges when the process may not change its user (not root).
int RunAs(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& work);

}  // namespace testing_support
