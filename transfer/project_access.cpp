/*
 * Tells whether two paths lead to one folder by device and inode rather than by spelling, and maps
 * lock answers to failures.
 */
#include "transfer/project_access.h"

#include "platform/fs/file_stamp.h"

bool SameProject(const std::string& sourceTables, const std::string& targetTables)
{
    const platform::fs::FileStamp a = platform::fs::StampOf(sourceTables.empty() ? "." : sourceTables);
    const platform::fs::FileStamp b = platform::fs::StampOf(targetTables.empty() ? "." : targetTables);
    // Two folders that are both missing never count as one, whatever their stamps hold.
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

TransferFailure FailureOf(ProjectAccess access)
{
    switch (access) {
    case ProjectAccess::Ready:
        return TransferFailure::None;
    case ProjectAccess::Busy:
        return TransferFailure::Busy;
    case ProjectAccess::Failed:
        break;
    }
    return TransferFailure::Read;
}
