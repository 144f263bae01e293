// What copy prints: the outcome of each identifier (and with --all-languages what happens in each
// language), the counts and, across languages, the languages only one project has; for a run that
// wrote or for a dry run's plan, as text or as one JSON document.
#pragma once

#include <iosfwd>

#include "cli/json_output.h"
#include "cli/project_side.h"
#include "transfer/transfer_types.h"

namespace cli {

struct CopyReport {
    // Null for an import, whose source is translation files: `importedFiles` stands for it.
    const ProjectSide* source;
    const ProjectSide& target;
    const transfer::TransferRequest& request;  // its selection is what the result is about, entry by entry
    bool allLanguages;                         // the copy across every language: a line for each language
    bool dryRun;
    const transfer::TransferResult& result;
    // An import's files, as the JSON document's "files" in place of "source".
    const Json* importedFiles = nullptr;
};

void PrintCopyText(std::ostream& out, const CopyReport& report);
void PrintCopyJson(std::ostream& out, const CopyReport& report);

// The languages one project has and the other lacks, as text lines (none when both lists are
// empty); and the members "languages" (the pairs), "onlySource" and "onlyTarget" of `document`.
// For the reports of copy and diff across languages.
void PrintOneSidedLanguages(std::ostream& out, const transfer::TransferRequest& request);
void AddLanguageMembers(Json& document, const transfer::TransferRequest& request);

}  // namespace cli
