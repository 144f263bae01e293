// The entry transfer core: decides every selected identifier against the target as read under
// its lock, asking where the mode says, and writes only after the last answer.
#include "transfer/transfer.h"

#include <memory>
#include <optional>
#include <utility>

#include "transfer/run_answers.h"
#include "transfer/target_membership.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_run.h"
#include "transfer/transfer_step.h"

namespace {

// `ask` null: a plan, which edits in memory (so that refusals show) but never asks or writes.
TransferResult Execute(const TransferRequest& request, const AskOverwrite* ask)
{
    TransferResult result;
    result.nextEntry = request.nextEntry;
    TransferFiles files =
        TransferFiles::Open(request.sourceDefaultFile, request.sourceValueFile, request.targetDefaultFile,
                            request.targetValueFile, request.targetVersion, ask != nullptr);
    if (!files.ok())
        return MarkFailed(result, files, request.nextEntry);

    // What the target lists comes from the files as read under its lock: the caller's list only
    // when the versions match, which the open has checked; past a gap, from the file either way.
    // Without the caller's list the file's every entry decides, so no list of them is made.
    std::vector<bool> repeated;
    const std::vector<bool> listed = WhichInTarget(
        request.selectedIdentifiers, request.targetVersion ? request.targetIdentifiers : std::vector<CString>(),
        files.TargetDefault(), &repeated);
    files.Expect(request.selectedIdentifiers, std::move(repeated), request.nextEntry);
    RunAnswers<OverwriteQuestion> answers(ask);
    int next = request.nextEntry;
    result.entries.reserve(request.selectedIdentifiers.size());

    for (size_t i = 0; i < request.selectedIdentifiers.size(); ++i) {
        const CString& identifier = request.selectedIdentifiers[i];
        EntryOutcome& outcome = result.entries.emplace_back();
        bool overwrite = false;
        switch (StepFor(listed[i], request.mode)) {
        case TransferStep::AddNewEntry:
            outcome.entryNumber = files.AddNewEntry(identifier, next);
            if (outcome.entryNumber < 0)
                return MarkFailed(result, files, request.nextEntry);
            outcome.action = EntryAction::Added;
            next = outcome.entryNumber + 1;
            continue;
        case TransferStep::Skip:
            outcome.action = EntryAction::Skipped;
            continue;
        case TransferStep::OverwriteEntry: {
            ComparedTexts texts;
            if (!files.SourceText(identifier, &texts.source))
                return MarkFailed(result, files, request.nextEntry);
            texts.target = files.TargetText(identifier);
            outcome.texts = std::make_shared<const ComparedTexts>(std::move(texts));
            overwrite = true;
            break;
        }
        case TransferStep::Ask: {
            ComparedTexts texts;
            if (!files.SourceText(identifier, &texts.source))
                return MarkFailed(result, files, request.nextEntry);
            texts.target = files.TargetText(identifier);
            // Equal texts are nothing to ask about, and an unchanged entry keeps no copy of them.
            if (texts.source == texts.target) {
                outcome.action = EntryAction::Unchanged;
                continue;
            }
            outcome.texts = std::make_shared<const ComparedTexts>(std::move(texts));
            const std::optional<OverwriteAnswer> answer =
                answers.For({identifier, outcome.texts->source, outcome.texts->target});
            if (!answer) {
                outcome.action = EntryAction::Ask;
                continue;
            }
            if (*answer == OverwriteAnswer::Quit) {
                result.quit = true;
                outcome.action = EntryAction::Kept;
                return result;
            }
            overwrite = *answer == OverwriteAnswer::Overwrite || *answer == OverwriteAnswer::OverwriteAll;
            break;
        }
        }
        if (!overwrite) {
            outcome.action = EntryAction::Kept;
            continue;
        }
        if (!files.OverwriteEntry(identifier))
            return MarkFailed(result, files, request.nextEntry);
        outcome.action = EntryAction::Overwritten;
    }

    if (ask && !files.Commit())
        return MarkFailed(result, files, request.nextEntry);
    result.nextEntry = next;
    return result;
}

}  // namespace

const CString& EntryOutcome::sourceText() const
{
    static const CString kNone;
    return texts ? texts->source : kNone;
}

const CString& EntryOutcome::targetText() const
{
    static const CString kNone;
    return texts ? texts->target : kNone;
}

TransferResult RunTransfer(const TransferRequest& request, const AskOverwrite& ask)
{
    return Execute(request, &ask);
}

TransferResult PlanTransfer(const TransferRequest& request)
{
    return Execute(request, nullptr);
}
