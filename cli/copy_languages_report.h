// What copy --all-languages prints: per identifier its outcome and what happens in each shared
// language, the counts, and the languages only one project has; as text or one JSON document.
#pragma once

#include <iosfwd>

#include "cli/json_writer.h"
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

// Both lists of the languages one project has and the other lacks, as text lines (none when
// both are empty), and as the JSON members "languages", "onlySource" and "onlyTarget".
void PrintOneSidedLanguages(std::ostream& out, const AllLanguagesRequest& request);
void WriteLanguageMembers(JsonWriter& json, const AllLanguagesRequest& request);

}  // namespace cli
