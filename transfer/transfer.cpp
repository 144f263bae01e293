// The entry transfer core: decides every selected identifier against the target as it stood
// when the run began, asking where the mode says, and writes only after the last answer.
#include "transfer/transfer.h"

#include <optional>

#include "transfer/action_table.h"
#include "transfer/identifier_set.h"
#include "transfer/transfer_files.h"

namespace {

TransferResult& Failed(TransferResult& result, const TransferFiles& files, int nextEntry)
{
    result.failed = true;
    result.failure = files.failure();
    result.failedFile = files.failedFile();
    result.reason = files.reason();
    result.nextEntry = nextEntry;
    return result;
}

// `ask` null: a plan, which edits in memory (so that refusals show) but never asks or writes.
// An empty `ask` cannot confirm anything, so every question it would get keeps the target's.
TransferResult Execute(const TransferRequest& request, const AskOverwrite* ask)
{
    TransferResult result;
    result.nextEntry = request.nextEntry;
    TransferFiles files = TransferFiles::Open(request.sourceDefaultFile, request.sourceValueFile,
                                              request.targetDefaultFile, request.targetValueFile);
    if (!files.ok())
        return Failed(result, files, request.nextEntry);

    const IdentifierSet listed(request.targetIdentifiers);
    std::optional<bool> overwriteRest;   // set by OverwriteAll / KeepAll
    int next = request.nextEntry;
    result.entries.reserve(request.selectedIdentifiers.size());

    for (const CString& identifier : request.selectedIdentifiers) {
        EntryOutcome& outcome = result.entries.emplace_back();
        outcome.identifier = identifier;
        bool overwrite = false;
        switch (StepFor(listed.Contains(identifier), request.mode)) {
        case TransferStep::AddNewEntry:
            outcome.entryNumber = files.AddNewEntry(identifier, next);
            if (outcome.entryNumber < 0)
                return Failed(result, files, request.nextEntry);
            outcome.action = EntryAction::Added;
            next = outcome.entryNumber + 1;
            continue;
        case TransferStep::Leave:
            outcome.action = EntryAction::Skipped;
            continue;
        case TransferStep::OverwriteEntry:
            outcome.sourceText = files.SourceText(identifier);
            outcome.targetText = files.TargetText(identifier);
            overwrite = true;
            break;
        case TransferStep::Ask:
            outcome.sourceText = files.SourceText(identifier);
            outcome.targetText = files.TargetText(identifier);
            if (outcome.sourceText == outcome.targetText) {
                outcome.action = EntryAction::Unchanged;
                continue;
            }
            if (overwriteRest) {
                overwrite = *overwriteRest;
            } else if (!ask) {
                outcome.action = EntryAction::Ask;
                continue;
            } else if (*ask) {
                switch ((*ask)({identifier, outcome.sourceText, outcome.targetText})) {
                case OverwriteAnswer::Quit:
                    result.quit = true;
                    outcome.action = EntryAction::Kept;
                    return result;
                case OverwriteAnswer::OverwriteAll:
                    overwriteRest = true;
                    overwrite = true;
                    break;
                case OverwriteAnswer::Overwrite:
                    overwrite = true;
                    break;
                case OverwriteAnswer::KeepAll:
                    overwriteRest = false;
                    break;
                case OverwriteAnswer::Keep:
                    break;
                }
            }
            break;
        }
        if (!overwrite) {
            outcome.action = EntryAction::Kept;
            continue;
        }
        if (!files.OverwriteEntry(identifier))
            return Failed(result, files, request.nextEntry);
        outcome.action = EntryAction::Overwritten;
    }

    if (ask && !files.Commit())
        return Failed(result, files, request.nextEntry);
    result.nextEntry = next;
    return result;
}

}  // namespace

TransferResult RunTransfer(const TransferRequest& request, const AskOverwrite& ask)
{
    return Execute(request, &ask);
}

TransferResult PlanTransfer(const TransferRequest& request)
{
    return Execute(request, nullptr);
}
