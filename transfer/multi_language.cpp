// The copy across languages: decides every selected identifier against the target list as it
// stood when the run began, asking where the mode says, and writes only after the last answer.
#include "transfer/multi_language.h"

#include <optional>

#include "store/string_tables.h"
#include "transfer/multi_language_files.h"
#include "transfer/run_answers.h"
#include "transfer/target_membership.h"
#include "transfer/transfer_run.h"
#include "transfer/transfer_step.h"

namespace {

// false when a target cannot hold a source text (the files have failed).
bool ReadTexts(AllLanguagesFiles& files, const CString& identifier, AllLanguagesEntry& entry)
{
    // The source text arrives as the target would hold it, so comparing it with the target's text
    // later compares like with like. On failure the languages after this one stay unread.
    for (size_t i = 0; i < entry.languages.size(); ++i) {
        if (!files.SourceText(i, identifier, &entry.languages[i].sourceText))
            return false;
        entry.languages[i].targetText = files.TargetText(i, identifier);
    }
    return true;
}

// A language where the source has no text gives nothing to copy: writing its emptiness over the
// target's text would lose a translation the source merely lacks.
bool HasText(const LanguageOutcome& language)
{
    return !language.sourceText.IsEmpty();
}

// Ask serves as the mark for a text that differs; it is set just before this call and replaced
// once an answer is known.
bool AnyDiffers(const AllLanguagesEntry& entry)
{
    for (const LanguageOutcome& language : entry.languages)
        if (language.action == LanguageAction::Ask)
            return true;
    return false;
}

// The languages whose texts differ and would be written, as the question shows them.
LanguagesQuestion QuestionFor(const AllLanguagesRequest& request, const AllLanguagesEntry& entry)
{
    // The question holds references into `request` and `entry`, so it must not outlive them.
    LanguagesQuestion question{entry.identifier, {}};
    for (size_t i = 0; i < entry.languages.size(); ++i) {
        const LanguageOutcome& language = entry.languages[i];
        if (language.action == LanguageAction::Ask)
            question.differing.push_back(
                {request.languages[i].language.target, language.sourceText, language.targetText});
    }
    return question;
}

// `ask` null: a plan, which edits in memory (so that refusals show) but never asks or writes.
AllLanguagesResult Execute(const AllLanguagesRequest& request, const AskLanguagesOverwrite* ask)
{
    // The result starts with the caller's own number and takes the advanced one only at the end,
    // so a quit hands back the number it was given.
    AllLanguagesResult result;
    result.nextEntry = request.nextEntry;
    if (request.languages.empty()) {
        result.noSharedLanguage = true;
        return result;
    }
    // A plan opens the target for reading alone. The edits below stay in memory, and only Commit
    // at the end writes them.
    AllLanguagesFiles files = AllLanguagesFiles::Open(request, ask != nullptr);
    if (!files.ok())
        return MarkFailed(result, files, request.nextEntry);

    // Opening has already failed if the target's version differs from the one the caller listed,
    // so the caller's list can be relied on below when a version is given.
    files.Expect(request.selectedIdentifiers, request.nextEntry);
    // What the target lists comes from its files as read under its lock (see TransferFiles), and
    // past a gap in the numbers from its "Default.shl" either way.
    const std::vector<bool> listed = WhichInTarget(
        request.selectedIdentifiers,
        request.targetDefaultVersion ? request.targetIdentifiers : files.TargetIdentifiers(), files.TargetDefault());
    const size_t languageCount = request.languages.size();
    RunAnswers<LanguagesQuestion> answers(ask);
    // The next number to try for a new entry. Starting at 5 with 5 taken and 6 free, AddEntry
    // returns 6 and the following entry tries from 7, so numbers already passed are not tested
    // again.
    int next = request.nextEntry;
    result.entries.reserve(request.selectedIdentifiers.size());

    for (size_t i = 0; i < request.selectedIdentifiers.size(); ++i) {
        const CString& identifier = request.selectedIdentifiers[i];
        AllLanguagesEntry& entry = result.entries.emplace_back();
        entry.identifier = identifier;
        entry.languages.resize(languageCount);

        switch (StepFor(listed[i], request.mode)) {
        case TransferStep::AddNewEntry: {
            entry.entryNumber = files.AddEntry(identifier, next);
            if (entry.entryNumber < 0)
                return MarkFailed(result, files, request.nextEntry);
            entry.action = EntryAction::Added;
            next = entry.entryNumber + 1;
            for (size_t l = 0; l < languageCount; ++l) {
                LanguageOutcome& language = entry.languages[l];
                // The text is read before the action is set, since its emptiness decides between
                // NoText and Added. The entry stays listed even if it gets no text in this
                // language.
                if (!files.SourceText(l, identifier, &language.sourceText))
                    return MarkFailed(result, files, request.nextEntry);
                language.action = language.sourceText.IsEmpty() ? LanguageAction::NoText : LanguageAction::Added;
                if (language.action == LanguageAction::Added && !files.CopyText(l, identifier))
                    return MarkFailed(result, files, request.nextEntry);
            }
            continue;
        }
        case TransferStep::Skip:
            entry.action = EntryAction::Skipped;
            continue;
        case TransferStep::OverwriteEntry:
            if (!ReadTexts(files, identifier, entry) || !files.CopyComment(identifier))
                return MarkFailed(result, files, request.nextEntry);
            // This mode compares nothing: a language whose texts are already equal is written
            // again and reported as Overwritten. Only an empty source text holds a write back.
            for (size_t l = 0; l < languageCount; ++l) {
                LanguageOutcome& language = entry.languages[l];
                language.action = HasText(language) ? LanguageAction::Overwritten : LanguageAction::NoText;
                if (language.action == LanguageAction::Overwritten && !files.CopyText(l, identifier))
                    return MarkFailed(result, files, request.nextEntry);
            }
            entry.action = EntryAction::Overwritten;
            continue;
        case TransferStep::Ask:
            break;
        }

        if (!ReadTexts(files, identifier, entry))
            return MarkFailed(result, files, request.nextEntry);
        // The empty source is tested first, so a missing text is NoText even when the target's is
        // empty too, and raises no question. For example, "" against "Ja" is NoText, "Ja" against
        // "Ja" is Same, and "Ja" against "Nein" is Ask.
        for (LanguageOutcome& language : entry.languages)
            language.action = !HasText(language)                           ? LanguageAction::NoText
                              : language.sourceText == language.targetText ? LanguageAction::Same
                                                                           : LanguageAction::Ask;
        if (!AnyDiffers(entry)) {
            entry.action = EntryAction::Unchanged;
            continue;
        }
        const std::optional<OverwriteAnswer> answer = answers.For(QuestionFor(request, entry));
        if (!answer) {
            entry.action = EntryAction::Ask;
            continue;
        }
        // Quitting returns before Commit, so edits made in memory for earlier identifiers are
        // dropped with `files`, although their entries still say Added or Overwritten. The
        // languages still marked Ask become Kept, because their question was not answered with a
        // write.
        if (*answer == OverwriteAnswer::Quit) {
            result.quit = true;
            entry.action = EntryAction::Kept;
            for (LanguageOutcome& language : entry.languages)
                if (language.action == LanguageAction::Ask)
                    language.action = LanguageAction::Kept;
            return result;
        }
        const bool overwrite = *answer == OverwriteAnswer::Overwrite || *answer == OverwriteAnswer::OverwriteAll;
        entry.action = overwrite ? EntryAction::Overwritten : EntryAction::Kept;
        // The comment belongs to the identifier and not to a language, so it is copied once, and
        // only after some text was found to differ.
        if (overwrite && !files.CopyComment(identifier))
            return MarkFailed(result, files, request.nextEntry);
        // Only the differing languages are written: the others already hold the source's text.
        for (size_t l = 0; l < languageCount; ++l) {
            LanguageOutcome& language = entry.languages[l];
            if (language.action != LanguageAction::Ask)
                continue;
            language.action = overwrite ? LanguageAction::Overwritten : LanguageAction::Kept;
            if (overwrite && !files.CopyText(l, identifier))
                return MarkFailed(result, files, request.nextEntry);
        }
    }

    // A plan skips the commit but still returns the advanced number, the one a real run with the
    // same additions would end with.
    if (ask && !files.Commit())
        return MarkFailed(result, files, request.nextEntry);
    result.nextEntry = next;
    return result;
}

}  // namespace

AllLanguagesRequest AllLanguagesRequestFor(const CString& sourceDirectory, const CString& targetDirectory)
{
    AllLanguagesRequest request;
    request.sourceDefaultFile = DefaultFilePath(sourceDirectory);
    request.targetDefaultFile = DefaultFilePath(targetDirectory);
    LanguageMatch match = MatchLanguages(ListLanguages(sourceDirectory), ListLanguages(targetDirectory));
    // Each path is built from its own side's folder name, because a pair may differ in letter
    // case: "de" paired with "DE" reads under "de" and writes under "DE".
    for (LanguagePair& pair : match.shared) {
        LanguageFiles files{pair, ValueFilePath(sourceDirectory, pair.source),
                            ValueFilePath(targetDirectory, pair.target)};
        request.languages.push_back(std::move(files));
    }
    request.onlySource = std::move(match.onlySource);
    request.onlyTarget = std::move(match.onlyTarget);
    return request;
}

// The address passed on is never null, so even an empty `ask` makes a real run that opens for
// writing and commits.
AllLanguagesResult RunAllLanguagesTransfer(const AllLanguagesRequest& request, const AskLanguagesOverwrite& ask)
{
    return Execute(request, &ask);
}

AllLanguagesResult PlanAllLanguagesTransfer(const AllLanguagesRequest& request)
{
    return Execute(request, nullptr);
}
