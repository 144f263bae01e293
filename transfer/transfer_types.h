// What the entry transfer is asked to do and what it did: the request (the files, the language
// pairs, the selection, the mode), the result (one outcome per selected identifier and one
// action per language) and the question it asks about an identifier the target holds with other
// texts. Both copies, of the chosen language and of every language, are one run over these.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/checked.h"
#include "platform/cstring.h"
#include "platform/fs/file_stamp.h"
#include "store/project_transaction.h"
#include "store/undo_record.h"
#include "transfer/language_match.h"
#include "transfer/transfer_observer.h"

namespace transfer {

// The three states of the check box "&Overwrite Target Strings  (Grayed=Prompt)", by their values.
enum class OverwriteMode { Skip = 0, Overwrite = 1, Prompt = 2 };

// What a language whose source text is empty (missing, or empty) gives the target.
enum class EmptySourceText {
    Copied,   // the copy of the chosen language: written like any text, so a new entry gets an
              // empty text and an overwrite empties the target's
    LeftOut,  // the copy across every language: never written and never a reason to ask, so a
              // translation the source merely lacks is kept
};

// What a run writes of each selected identifier.
enum class Carried {
    Entries,        // a copy: an identifier the target lacks is appended with its comment and its
                    // texts; one it lists is skipped, overwritten (comment and texts) or asked about,
                    // as the mode says
    TextsOfListed,  // an import: only texts, of identifiers the target lists; never an entry, a
                    // comment or "Default.shl". A language where the target has no text gets the
                    // source's whatever the mode; where both have texts that differ the mode decides
                    // (Skip keeps the target's, Overwrite writes the source's, Prompt asks once for
                    // all such languages). An identifier the target does not list is skipped.
};

// A file of the target project a run writes in its transaction beside the string tables.
struct AlsoWritten {
    std::string path;  // inside the project's "String Tables" (see store::project_names)
    std::string bytes;
    platform::fs::FileStamp expected;  // the version read (exists false: to be created)
};

struct TransferResult;

// One language of a run: the folder on each side and its "value.shl" there.
struct LanguageFiles {
    LanguagePair language;
    CString sourceValueFile;
    CString targetValueFile;
    // The version of the target's "value.shl" the caller's target list was read beside: a run
    // whose locked read finds another fails (TargetChanged) before it decides anything.
    std::optional<platform::fs::FileStamp> targetVersion;
};

// Who and what a copy kept for undo names (see TransferRequest::keepForUndo).
struct UndoOrigin {
    std::string program;       // who runs the copy: "vellomar-cli 1.1.0.0", "vellomar 1.1.0.0"
    store::UndoSource source;  // its path "" for the source project's folder
};

// When the pass over a source file runs in a worker thread ahead of the run's decisions (see
// transfer/pass_ahead.h): when the file holds at least `fromBytes`, and at least `bytesPerAsk`
// for each position the run will ask it. Below either, the thread or the hand-over of an answer
// costs more than the scan it takes off the run (measured with plans of 1,000 to 100,000
// entries). What is read and written is the same either way. Debug and sanitizer builds run
// every pass they can ahead, so that each test there checks the positions a run announces
// against those it asks (see SourceReads::RunAhead).
struct ReadsAhead {
    size_t fromBytes = platform::kChecked ? 0 : size_t{1} << 20;
    size_t bytesPerAsk = platform::kChecked ? 0 : 128;
};
inline constexpr ReadsAhead kEveryPassAhead{0, 0};
inline constexpr ReadsAhead kNoPassAhead{SIZE_MAX, 0};

struct TransferRequest {
    CString sourceDefaultFile;
    CString targetDefaultFile;
    // The languages carried, in the source's order: one for the copy of the chosen language (the
    // names may differ), the shared ones for the copy across every language.
    std::vector<LanguageFiles> languages;
    std::vector<CString> onlySource;  // reported only: never read, never created
    std::vector<CString> onlyTarget;  // reported only: never read or written
    EmptySourceText emptySourceText = EmptySourceText::Copied;
    // The target list the caller decided from, read from version `targetDefaultVersion` of the
    // target's "Default.shl". A run whose locked read finds another version fails (TargetChanged)
    // before it decides anything. Without a version, the run lists the target itself and this
    // list is not used. Either way, identifiers under an "Entry%d" key past a gap in the numbers,
    // which a list leaves out, count as listed too.
    std::vector<CString> targetIdentifiers;
    std::optional<platform::fs::FileStamp> targetDefaultVersion;
    std::vector<CString> selectedIdentifiers;  // the selected source items, ascending list order
    OverwriteMode mode = OverwriteMode::Skip;
    int nextEntry = 0;  // g_nNextEntry
    // With it, nextEntry is not used: the run takes the number of entries the target's list holds
    // as it reads the target under its lock, which is what a caller that had read the list would
    // give, without a read of it before the run.
    bool nextEntryFromTarget = false;
    // How long the run waits for a project another run is changing before it gives up (Busy).
    std::chrono::milliseconds lockWait = store::kProjectLockTimeout;
    // Which source files are read in worker threads ahead of the run's decisions.
    ReadsAhead readsAhead;
    // Keep every text read, for a report that shows them all: the source's texts of an added
    // entry and both texts of an unchanged one too (otherwise only those an overwrite or a
    // question compared).
    bool keepsEveryText = false;
    // Told the run's progress and asked whether to go on (see TransferObserver); may be null.
    TransferObserver* observer = nullptr;
    Carried carried = Carried::Entries;
    // The source's texts held in memory instead of read from a project (an import's translation
    // file): one "value.shl" per language, in the order of `languages`. With them no source project
    // is opened or locked; sourceDefaultFile and each sourceValueFile only name the source in
    // messages, and the source has no comments.
    std::vector<std::string> sourceTables;
    // Other files the run writes in its transaction (an import's records), made from the result
    // once every entry is decided, under the target's lock, right before the commit; never for a
    // plan, nor after a quit, a stop or a failure. May be empty.
    std::function<std::vector<AlsoWritten>(const TransferResult&)> alsoWrites;
    // With a value, the commit keeps what it replaces for undo (store/undo_folder.h), with a
    // record naming the program, the source, the languages written and each entry written
    // (appended as entry n, or overwritten, and in which files); a run that writes nothing keeps
    // nothing. Without one (vellomar-cli copy --no-undo, import --no-undo), nothing is kept.
    std::optional<UndoOrigin> keepForUndo;
};

enum class EntryAction {
    Added,        // appended as entry `entryNumber`; of an import (Carried::TextsOfListed), a text
                  // given where the target had none, in no entry of its own (entryNumber -1)
    Overwritten,  // comment and texts rewritten
    Skipped,      // listed in the target, mode Skip
    Kept,         // listed, texts differ, the answer kept the target's
    Unchanged,    // listed, mode Prompt, texts equal: nothing to ask
    Ask,          // only in a plan: would be asked about
};

// What happened to an identifier's text in one language.
enum class LanguageAction {
    Added,        // the new entry got its text here
    NoText,       // the source has no text here, which is left out: none written, the target's kept
    Overwritten,  // text rewritten with the source's
    Same,         // listed, texts equal: left alone
    Ask,          // only in a plan: texts differ, would be asked about
    Kept,         // listed, texts differ, the target's kept
    Skipped,      // listed, mode Skip: not even read
};

// The source and target texts of one language, as compared.
struct ComparedTexts {
    CString source;
    CString target;
};

// What was decided for one selected identifier, which the outcome does not hold: entry i of a
// result is about request.selectedIdentifiers[i].
struct EntryOutcome {
    EntryAction action = EntryAction::Skipped;
    int entryNumber = -1;  // for Added
    // One per language of the request where texts were kept (Overwritten, Kept, Ask; every
    // entry but a skipped one with keepsEveryText); null otherwise.
    std::shared_ptr<const std::vector<ComparedTexts>> texts;

    // The two texts of `language` as kept; empty where none were.
    const CString& sourceText(size_t language = 0) const;
    const CString& targetText(size_t language = 0) const;
};
// A run over a whole project holds one outcome per entry, a million of them: no strings inline.
static_assert(sizeof(EntryOutcome) <= 24, "EntryOutcome is held once per selected identifier");

enum class TransferFailure {
    None,
    Read,            // failedFile could not be read, or an interrupted copy into its project could
                     // not be completed: nothing was written
    OutOfMemory,     // failedFile does not fit in memory, so it could not be read: nothing was written
    Write,           // failedFile could not be written: every target file is as it was
    WriteNotUndone,  // failedFile could not be written, and a target file already replaced could
                     // not be put back (reason says why): check the target files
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
    // What happened in each language of the request, entry by entry (see LanguageOf).
    std::vector<LanguageAction> languageActions;
    size_t languageCount = 0;
    bool quit = false;              // an answer was Quit: nothing written
    bool stopped = false;           // the observer stopped the run: nothing written
    bool noSharedLanguage = false;  // the request had no language: nothing read or written
    bool failed = false;            // failedFile could not be read or written; see failure
    TransferFailure failure = TransferFailure::None;
    CString failedFile;
    std::string reason;  // why, without the file's name
    int nextEntry = 0;   // after the run

    // What happened to entries[entry] in request.languages[language].
    LanguageAction LanguageOf(size_t entry, size_t language) const
    {
        return languageActions[entry * languageCount + language];
    }
};

// One question: an identifier the target lists whose texts differ in one language or more,
// each with both texts, in the request's language order.
struct LanguageTexts {
    const CString& language;  // the target's folder name
    const CString& sourceText;
    const CString& targetText;
};
struct OverwriteQuestion {
    const CString& identifier;
    std::vector<LanguageTexts> differing;  // never empty
};
enum class OverwriteAnswer { Overwrite, Keep, OverwriteAll, KeepAll, Quit };
using AskOverwrite = std::function<OverwriteAnswer(const OverwriteQuestion&)>;

}  // namespace transfer
