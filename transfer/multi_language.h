// The entry transfer across every language two projects share: each selected identifier is
// decided once, by the target's list and the overwrite mode, and carried with its comment and
// its text in each shared language, as one transaction over "Default.shl" and every "value.shl"
// it touches. The dialog's ">>" with "Copy all &languages" and "vellomar-cli copy
// --all-languages" both run it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/fs/file_stamp.h"
#include "transfer/language_match.h"
#include "transfer/transfer.h"

struct LanguageFiles {
    LanguagePair language;
    CString sourceValueFile;
    CString targetValueFile;
};

struct AllLanguagesRequest {
    CString sourceDefaultFile;
    CString targetDefaultFile;
    std::vector<LanguageFiles> languages;  // the shared languages, in the source's order
    std::vector<CString> onlySource;       // reported only: never read, never created
    std::vector<CString> onlyTarget;       // reported only: never read or written
    // The target list the caller decided from, read from version `targetDefaultVersion` of the
    // target's "Default.shl"; a run whose locked read finds another version fails (TargetChanged).
    // Without a version the run lists the target itself and this list is not used.
    std::vector<CString> targetIdentifiers;
    std::optional<platform::fs::FileStamp> targetDefaultVersion;
    std::vector<CString> selectedIdentifiers;  // in the source list's order
    OverwriteMode mode = OverwriteMode::Skip;
    int nextEntry = 0;
};

// The paths and the language pairs of two project folders as the store forms and lists them;
// identifiers, mode and nextEntry are left for the caller.
AllLanguagesRequest AllLanguagesRequestFor(const CString& sourceDirectory, const CString& targetDirectory);

enum class LanguageAction {
    Added,        // the new entry got its text in this language
    NoText,       // the source has no text here: none written, the target's kept
    Overwritten,  // text rewritten with the source's
    Same,         // listed, texts equal: left alone
    Ask,          // only in a plan: texts differ, would be asked about
    Kept,         // listed, texts differ, the target's kept
    Skipped,      // listed, mode Skip: not even read
};

struct LanguageOutcome {
    LanguageAction action = LanguageAction::Skipped;
    CString sourceText;  // read for every action but Skipped
    CString targetText;  // read for listed identifiers (not for Added, NoText, Skipped)
};

struct AllLanguagesEntry {
    CString identifier;
    EntryAction action = EntryAction::Skipped;  // for the identifier as a whole
    int entryNumber = -1;                       // for Added
    std::vector<LanguageOutcome> languages;     // one per request.languages, in that order
};

struct AllLanguagesResult {
    // One per selected identifier, in order; after a quit or a failure those decided up to the
    // stop, none of them written.
    std::vector<AllLanguagesEntry> entries;
    bool quit = false;
    bool noSharedLanguage = false;  // the request had no language: nothing read or written
    bool failed = false;
    TransferFailure failure = TransferFailure::None;
    CString failedFile;
    std::string reason;  // why, without the file's name
    int nextEntry = 0;
};

// One question about one listed identifier: the languages whose texts differ, each with both.
struct LanguageTexts {
    const CString& language;  // the target's folder name
    const CString& sourceText;
    const CString& targetText;
};
struct LanguagesQuestion {
    const CString& identifier;
    std::vector<LanguageTexts> differing;  // never empty, in the request's language order
};
using AskLanguagesOverwrite = std::function<OverwriteAnswer(const LanguagesQuestion&)>;

// Decides every identifier, then writes. A language where the source has no text (it reads
// empty) is never written: a new entry gets no text there, a listed one keeps the target's
// (NoText), and it is never a reason to ask. Added: entry key and comment, and the text in every
// other shared language. Overwrite (the mode, or the answer in Prompt): the comment, and the
// text in every such language for the mode, in every differing one for the answer. Prompt asks
// once per listed identifier whose text differs in at least one of them; one equal everywhere
// is Unchanged, not even its comment written. An empty `ask` keeps.
// A request without a shared language does nothing (noSharedLanguage): an entry copied without
// any text would look copied and show empty.
AllLanguagesResult RunAllLanguagesTransfer(const AllLanguagesRequest& request, const AskLanguagesOverwrite& ask);

// What the run would do, without asking or writing.
AllLanguagesResult PlanAllLanguagesTransfer(const AllLanguagesRequest& request);
