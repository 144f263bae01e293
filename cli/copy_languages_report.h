// What copy --all-languages prints: per identifier its outcome and what happens in each shared
// language, the counts, and the languages only one project has; as text or one JSON document.
#pragma once

#include <iosfwd>

#include "cli/json_output.h"
#include "cli/project_side.h"
#include "transfer/multi_language.h"

namespace cli {

struct CopyLanguagesReport {
    const ProjectSide& source;
    const ProjectSide& target;
    const AllLanguagesRequest& request;
    bool dryRun;
    const AllLanguagesResult& result;
};

void PrintCopyLanguagesText(std::ostream& out, const CopyLanguagesReport& report);
void PrintCopyLanguagesJson(std::ostream& out, const CopyLanguagesReport& report);

// The languages one project has and the other lacks, as text lines (none when both lists are
// empty); and the members "languages" (the pairs), "onlySource" and "onlyTarget" of `document`.
void PrintOneSidedLanguages(std::ostream& out, const AllLanguagesRequest& request);
void AddLanguageMembers(Json& document, const AllLanguagesRequest& request);

}  // namespace cli
