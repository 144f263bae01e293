// What copy prints: the outcome of each identifier and the counts, for a run that wrote or for
// a dry run's plan, as text or as one JSON document.
#pragma once

#include <iosfwd>
#include <vector>

#include "cli/project_side.h"
#include "transfer/transfer.h"

namespace cli {

struct CopyReport {
    const ProjectSide& source;
    const ProjectSide& target;
    OverwriteMode mode;
    bool dryRun;
    const TransferResult& result;
    const std::vector<CString>& identifiers;  // the selection the result is about, entry by entry
};

void PrintCopyText(std::ostream& out, const CopyReport& report);
void PrintCopyJson(std::ostream& out, const CopyReport& report);

}  // namespace cli
