// The entry transfer: copies chosen source identifiers, with their comments and texts, into the
// target side under an overwrite mode, as one transaction over the two target files.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/fs/file_stamp.h"

// The three states of the check box "&Overwrite Target Strings  (Grayed=Prompt)", by their values.
enum class OverwriteMode { Skip = 0, Overwrite = 1, Prompt = 2 };

// The versions of the two target files that a caller's target list was read from.
struct TargetVersion {
    platform::fs::FileStamp defaultFile;
    platform::fs::FileStamp valueFile;
};

struct TransferRequest {
    CString sourceDefaultFile;
    CString sourceValueFile;
    CString targetDefaultFile;
    CString targetValueFile;
    // The target list the caller decided from, read from `targetVersion`. A run whose locked read
    // of the target finds other versions fails (TargetChanged) before it decides anything. Without
    // a version, the run lists the target itself and this list is not used. Either way,
    // identifiers under an "Entry%d" key past a gap in the numbers, which a list leaves out, count
    // as listed too.
    std::vector<CString> targetIdentifiers;
    std::optional<TargetVersion> targetVersion;
    std::vector<CString> selectedIdentifiers;  // the selected source items, ascending list order
    OverwriteMode mode = OverwriteMode::Skip;
    int nextEntry = 0;  // g_nNextEntry
};

enum class EntryAction {
    Added,        // appended as entry `entryNumber`
    Overwritten,  // comment and text rewritten
    Skipped,      // listed in the target, mode Skip
    Kept,         // listed, texts differ, the answer kept the target's
    Unchanged,    // listed, mode Prompt, texts equal: nothing to ask
    Ask,          // only in a plan: would be asked about
};

// The source and target texts an overwrite or a question compared.
struct ComparedTexts {
    CString source;
    CString target;
};

// What was decided for one selected identifier, which the outcome does not hold: entry i of a
// result is about request.selectedIdentifiers[i].
struct EntryOutcome {
    EntryAction action = EntryAction::Skipped;
    int entryNumber = -1;                        // for Added
    std::shared_ptr<const ComparedTexts> texts;  // for Overwritten, Kept, Ask; null otherwise

    // The two texts compared; empty where none were (Added, Skipped, Unchanged).
    const CString& sourceText() const;
    const CString& targetText() const;
};
// A run over a whole project holds one outcome per entry, a million of them: no strings inline.
static_assert(sizeof(EntryOutcome) <= 24, "EntryOutcome is held once per selected identifier");

// One question: an identifier the target lists whose source and target texts differ.
struct OverwriteQuestion {
    const CString& identifier;
    const CString& sourceText;
    const CString& targetText;
};
enum class OverwriteAnswer { Overwrite, Keep, OverwriteAll, KeepAll, Quit };
using AskOverwrite = std::function<OverwriteAnswer(const OverwriteQuestion&)>;

enum class TransferFailure {
    None,
    Read,            // failedFile could not be read, or an interrupted copy into its project could
                     // not be completed: nothing was written
    OutOfMemory,     // failedFile does not fit in memory, so it could not be read: nothing was written
    Write,           // failedFile could not be written: both target files are as they were
    WriteNotUndone,  // failedFile could not be written, and the other target file, already
                     // replaced, could not be put back (reason says why): check both files
    Busy,            // failedFile's project was being changed by another run for the whole wait
                     // for its lock: nothing was read or written; try again
    TargetChanged,   // failedFile is not the version the caller's target list came from: nothing
                     // was written; the list is to be read again
};

struct TransferResult {
    // One per selected identifier, in order: entries[i] is about request.selectedIdentifiers[i].
    // After a quit or a failure: those decided up to the stop, a prefix of the selection (the
    // last one is where it stopped), none of them written.
    std::vector<EntryOutcome> entries;
    bool quit = false;    // an answer was Quit: nothing written
    bool failed = false;  // failedFile could not be read or written; see failure
    TransferFailure failure = TransferFailure::None;
    CString failedFile;
    std::string reason;  // why, without the file's name
    int nextEntry = 0;   // after the run
};

// Reads the source under its project's shared lock, then takes the target project's exclusive
// lock (completing any interrupted copy found there), reads the target, decides every identifier
// (asking where the mode says) and commits both target files as one transaction: after it, and
// after a crash at any instant of it, both are new or both as they were. A source file that does
// not exist fails the run (Read) before anything is asked.
// New entries take the first number from nextEntry on whose "Entry%d" key is absent or empty (a
// value that reads empty but holds bytes is kept). An empty
// `ask` keeps every entry it would have been asked about.
TransferResult RunTransfer(const TransferRequest& request, const AskOverwrite& ask);

// What RunTransfer would do, without asking or writing (EntryAction::Ask where it would ask).
// An unreadable file or an identifier the format cannot hold fails the plan as it would the run;
// a file that cannot be written shows only when the run writes.
TransferResult PlanTransfer(const TransferRequest& request);
