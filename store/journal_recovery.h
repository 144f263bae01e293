// Carrying out a journal of ours found in a project: forward (every new file renamed into place)
// or back (every original put back), then the journal and the files of ours removed. Every file is
// reached through the project's descriptors, and renamed or removed only while it carries the stamp
// the journal recorded for it and its string table still leads to it; a journal that cannot be
// carried out whole is not begun.
#pragma once

#include <string>
#include <vector>

#include "platform/fs/in_folder.h"
#include "store/project_journal.h"
#include "store/project_place.h"

namespace store {

// What one record finds on disk.
struct RecordState {
    bool leads = true;            // its string table still leads to its target
    bool tempOurs = false;        // the new file is there and carries its stamp
    bool tempThere = false;       // something is there under the new file's name
    bool targetNew = false;       // the target carries the new file's stamp: it was renamed into place
    bool targetAsBefore = false;  // the target is the original (or absent, for a file the copy created)
    bool backupOurs = false;      // the kept original is there and carries its stamp
    bool backupIsTarget = false;  // the kept original is a second name of the target as it is now
    std::string problem;          // "" when the record can be carried out; else why not
};

struct JournalAssessment {
    std::vector<RecordState> records;
    std::string problem;  // the first record's problem ("record N: ..."), "" when it can be carried out
};

// Looks at every file the journal names, changing nothing. False (*error says why) when looking
// fails.
bool AssessJournal(ProjectPlace& place, const Journal& journal, JournalAssessment& assessment, std::string* error);

// Carries the journal out, in its direction, and its step in the undo folder (CompleteUndoStep),
// and removes it, the new files left and the kept originals. Every step may have been done before (by a run that crashed midway through this very
// completion): each is done only when still needed. A target some other program has replaced
// since is left as that program made it when going back. False (*error says why) when the journal
// cannot be carried out whole (nothing done then) or a step fails; the journal then stays. Files
// of ours that cannot be removed once the journal is gone are added to *notRemoved (when given),
// each as its quoted path and why.
bool CompleteJournal(ProjectPlace& place, const Journal& journal, std::string* error,
                     std::vector<std::string>* notRemoved = nullptr);

}  // namespace store
