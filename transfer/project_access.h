// What the transfers share about opening the two projects of a copy: whether they are one, and
// how an answer of the store's project lock reads as a transfer failure.
#pragma once

#include <string>

#include "platform/cstring.h"
#include "store/project_transaction.h"
#include "transfer/transfer.h"

// True when the two "String Tables" folders are one folder (a copy between languages of one
// project): its source is then read under the target's exclusive lock, never under a second lock
// that the first would wait for.
bool SameProject(const std::string& sourceTables, const std::string& targetTables);

// None for Ready; Busy, or Read for an interrupted copy that could not be completed.
TransferFailure FailureOf(ProjectAccess access);

// The reason given for a Busy project.
inline constexpr const char* kProjectBusy = "its project is being changed by another copy";
