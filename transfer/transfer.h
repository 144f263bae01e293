// The entry transfer: copies chosen source identifiers, with their comments and their texts in
// the chosen language or in every language two projects share, into the target side under an
// overwrite mode, as one transaction over the target files. The dialog's ">>" and
// "vellomar-cli copy" run it; the types are in transfer/transfer_types.h.
#pragma once

#include "transfer/transfer_types.h"

namespace transfer {

// The request for the copy of the chosen language: the two sides' files and language folders
// (which may differ). Identifiers, mode and nextEntry are left for the caller.
TransferRequest OneLanguageRequest(const CString& sourceDefaultFile, const CString& sourceValueFile,
                                   const CString& targetDefaultFile, const CString& targetValueFile,
                                   const LanguagePair& language);
// The request for the copy across every language two project folders share (see
// MatchLanguages), with their paths as the store forms and lists them; a language whose source
// text is empty is left out. Identifiers, mode and nextEntry are left for the caller.
TransferRequest EveryLanguageRequest(const CString& sourceDirectory, const CString& targetDirectory);

// Reads the source under its project's shared lock, then takes the target project's exclusive
// lock (completing any interrupted copy found there), reads the target, decides every identifier
// once (asking where the mode says) and commits every target file it changed as one
// transaction: after it, and after a crash at any instant of it, all are new or all as they were.
// A source file that does not exist fails the run (Read) before anything is asked.
// Added: the entry key and the comment, and the text in each language; Overwrite (the mode, or
// the answer in Prompt): the comment, and the text in every language for the mode, in every
// differing one for the answer. Prompt asks once per listed identifier whose text differs in at
// least one language; one equal everywhere is Unchanged, not even its comment written. A
// language whose source text is empty is copied or left out as request.emptySourceText says.
// New entries take the first number from nextEntry on whose "Entry%d" key is absent or empty (a
// value that reads empty but holds bytes is kept). An empty `ask` keeps every entry it would
// have been asked about. A request without a language does nothing (noSharedLanguage): an entry
// copied without any text would look copied and show empty.
TransferResult RunTransfer(const TransferRequest& request, const AskOverwrite& ask);

// What RunTransfer would do, without asking or writing (EntryAction::Ask where it would ask).
// An unreadable file or an identifier the format cannot hold fails the plan as it would the run;
// a file that cannot be written shows only when the run writes.
TransferResult PlanTransfer(const TransferRequest& request);

}  // namespace transfer
