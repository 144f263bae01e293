// What a project's journal is, found before anything of it is done: none, one of ours to complete,
// or one that is foreign, damaged or unreadable; for the opens of the project and for a person
// who asks (vellomar-cli journal). A "String Tables" that is a link out of the project is looked
// after from here only with leave (AllowOutsideLinks), and only when it holds a journal; so is a
// journal that was written through links out of the project.
#pragma once

#include <string>

#include "store/project_journal.h"
#include "store/project_place.h"

namespace store {

struct JournalSurvey {
    ProjectPlace place;  // where the journal is (Kind::None: maybe nowhere)
    FoundJournal found;
    std::string journalPath;  // "" when there is no "String Tables" to look into
};

// Looks at the journal of the project whose "String Tables" folder is `tablesFolder`. A folder
// that cannot be opened or looked into holds no journal here: the reads there say why.
JournalSurvey SurveyJournal(const std::string& tablesFolder);

// Removes the journal the survey found (its name: a link there is removed itself). Nothing else
// is touched: files of ours it named are removed by the next open of the project.
bool DiscardJournal(JournalSurvey& survey, std::string* error);

}  // namespace store
