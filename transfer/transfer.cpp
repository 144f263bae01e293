// The entry transfer: decides every selected identifier against the target as read under its
// lock, language by language, asking where the mode says, and writes only after the last answer.
#include "transfer/transfer.h"

#include <memory>
#include <optional>
#include <utility>

#include "store/string_tables.h"
#include "transfer/run_answers.h"
#include "transfer/target_membership.h"
#include "transfer/transfer_files.h"
#include "transfer/transfer_run.h"
#include "transfer/transfer_step.h"
#include "transfer/undo_keeping.h"

using namespace store;

namespace transfer {

namespace {

// One run's decisions, entry by entry, over files already open. `ask` null: a plan, which edits
// in memory (so that refusals show) but never asks or writes.
class EntryRun {
public:
    EntryRun(const TransferRequest& request, int nextEntry, TransferFiles& files, TransferResult& result,
             const AskOverwrite* ask)
        : m_request(request), m_files(files), m_result(result), m_answers(ask), m_languages(request.languages.size()),
          m_written(m_languages), m_next(nextEntry)
    {}

    // Decides request.selectedIdentifiers[i]; false when the run stops there (a quit or a failure).
    bool Decide(size_t i, bool listed);
    int next() const { return m_next; }

private:
    const CString& Identifier(size_t i) const { return m_request.selectedIdentifiers[i]; }
    LanguageAction& Action(size_t i, size_t language) { return m_result.languageActions[i * m_languages + language]; }
    // Whether a language is written when its source text is `sourceText`.
    bool Writes(const CString& sourceText) const
    {
        return m_request.emptySourceText == EmptySourceText::Copied || !sourceText.IsEmpty();
    }

    bool Add(size_t i);
    bool Overwrite(size_t i);
    bool Ask(size_t i);
    // The import's decision (Carried::TextsOfListed): texts only, language by language.
    bool Texts(size_t i, bool listed);
    // Asks about the languages marked Ask and marks each Overwritten or Kept as answered (Kept
    // after a quit, which also marks the run quit). Unanswered in a plan, which asks nothing.
    enum class Asked { Overwrite, Keep, Quit, Unanswered };
    Asked AskDiffering(size_t i);
    // Both texts of each language into m_texts; false when a target cannot hold a source text.
    bool ReadTexts(size_t i);
    // The texts read kept with the outcome.
    void KeepTexts(EntryOutcome& outcome)
    {
        outcome.texts = std::make_shared<const std::vector<ComparedTexts>>(m_texts);
    }
    // The question about the languages marked Ask.
    OverwriteQuestion QuestionFor(size_t i);

    const TransferRequest& m_request;
    TransferFiles& m_files;
    TransferResult& m_result;
    RunAnswers<OverwriteQuestion> m_answers;
    const size_t m_languages;
    std::vector<bool> m_written;         // scratch: which languages an edit writes
    std::vector<ComparedTexts> m_texts;  // scratch: the texts of the entry at hand
    int m_next;
};

bool EntryRun::Decide(size_t i, bool listed)
{
    m_result.entries.emplace_back();
    m_result.languageActions.resize(m_result.languageActions.size() + m_languages, LanguageAction::Skipped);
    if (m_request.carried == Carried::TextsOfListed)
        return Texts(i, listed);
    switch (StepFor(listed, m_request.mode)) {
    case TransferStep::AddNewEntry:
        return Add(i);
    case TransferStep::Skip:
        m_result.entries.back().action = EntryAction::Skipped;
        return true;
    case TransferStep::OverwriteEntry:
        return Overwrite(i);
    case TransferStep::Ask:
        break;
    }
    return Ask(i);
}

bool EntryRun::Add(size_t i)
{
    const CString& identifier = Identifier(i);
    for (size_t l = 0; l < m_languages; ++l)
        m_written[l] = m_request.emptySourceText == EmptySourceText::Copied || m_files.SourceHasText(l, identifier);
    EntryOutcome& outcome = m_result.entries.back();
    outcome.entryNumber = m_files.AddNewEntry(identifier, m_next, m_written);
    if (outcome.entryNumber < 0)
        return false;
    outcome.action = EntryAction::Added;
    m_next = outcome.entryNumber + 1;
    for (size_t l = 0; l < m_languages; ++l)
        Action(i, l) = m_written[l] ? LanguageAction::Added : LanguageAction::NoText;
    if (m_request.keepsEveryText) {
        m_texts.assign(m_languages, {});
        for (size_t l = 0; l < m_languages; ++l)
            if (!m_files.SourceText(l, identifier, &m_texts[l].source))
                return false;
        KeepTexts(outcome);
    }
    return true;
}

bool EntryRun::ReadTexts(size_t i)
{
    const CString& identifier = Identifier(i);
    m_texts.assign(m_languages, {});
    for (size_t l = 0; l < m_languages; ++l) {
        if (!m_files.SourceText(l, identifier, &m_texts[l].source))
            return false;
        m_texts[l].target = m_files.TargetText(l, identifier);
    }
    return true;
}

bool EntryRun::Overwrite(size_t i)
{
    if (!ReadTexts(i))
        return false;
    for (size_t l = 0; l < m_languages; ++l) {
        m_written[l] = Writes(m_texts[l].source);
        Action(i, l) = m_written[l] ? LanguageAction::Overwritten : LanguageAction::NoText;
    }
    EntryOutcome& outcome = m_result.entries.back();
    KeepTexts(outcome);
    if (!m_files.OverwriteEntry(Identifier(i), m_written))
        return false;
    outcome.action = EntryAction::Overwritten;
    return true;
}

OverwriteQuestion EntryRun::QuestionFor(size_t i)
{
    OverwriteQuestion question{Identifier(i), {}};
    const std::vector<ComparedTexts>& texts = *m_result.entries.back().texts;
    for (size_t l = 0; l < m_languages; ++l)
        if (Action(i, l) == LanguageAction::Ask)
            question.differing.push_back({m_request.languages[l].language.target, texts[l].source, texts[l].target});
    return question;
}

bool EntryRun::Ask(size_t i)
{
    if (!ReadTexts(i))
        return false;
    bool differs = false;
    for (size_t l = 0; l < m_languages; ++l) {
        const ComparedTexts& texts = m_texts[l];
        Action(i, l) = !Writes(texts.source)          ? LanguageAction::NoText
                       : texts.source == texts.target ? LanguageAction::Same
                                                      : LanguageAction::Ask;
        differs = differs || Action(i, l) == LanguageAction::Ask;
    }
    EntryOutcome& outcome = m_result.entries.back();
    // Equal texts are nothing to ask about, and an unchanged entry keeps no copy of them.
    if (!differs) {
        outcome.action = EntryAction::Unchanged;
        if (m_request.keepsEveryText)
            KeepTexts(outcome);
        return true;
    }
    KeepTexts(outcome);
    const Asked asked = AskDiffering(i);
    if (asked == Asked::Unanswered) {
        outcome.action = EntryAction::Ask;
        return true;
    }
    outcome.action = asked == Asked::Overwrite ? EntryAction::Overwritten : EntryAction::Kept;
    if (asked == Asked::Quit)
        return false;
    // Only the differing languages are written: the others already hold the source's text.
    for (size_t l = 0; l < m_languages; ++l)
        m_written[l] = Action(i, l) == LanguageAction::Overwritten;
    return asked != Asked::Overwrite || m_files.OverwriteEntry(Identifier(i), m_written);
}

EntryRun::Asked EntryRun::AskDiffering(size_t i)
{
    const std::optional<OverwriteAnswer> answer = m_answers.For(QuestionFor(i));
    if (!answer)
        return Asked::Unanswered;
    const bool overwrite = *answer == OverwriteAnswer::Overwrite || *answer == OverwriteAnswer::OverwriteAll;
    for (size_t l = 0; l < m_languages; ++l)
        if (Action(i, l) == LanguageAction::Ask)
            Action(i, l) = overwrite ? LanguageAction::Overwritten : LanguageAction::Kept;
    if (*answer == OverwriteAnswer::Quit) {
        m_result.quit = true;
        return Asked::Quit;
    }
    return overwrite ? Asked::Overwrite : Asked::Keep;
}

bool EntryRun::Texts(size_t i, bool listed)
{
    EntryOutcome& outcome = m_result.entries.back();
    // Never an entry of its own: an identifier the target does not list is left alone.
    if (!listed) {
        outcome.action = EntryAction::Skipped;
        return true;
    }
    if (!ReadTexts(i))
        return false;
    bool differs = false;
    for (size_t l = 0; l < m_languages; ++l) {
        const ComparedTexts& texts = m_texts[l];
        LanguageAction& action = Action(i, l);
        action = !Writes(texts.source)          ? LanguageAction::NoText
                 : texts.target.IsEmpty()       ? LanguageAction::Added
                 : texts.source == texts.target ? LanguageAction::Same
                                                : LanguageAction::Ask;
        if (action == LanguageAction::Ask && m_request.mode != OverwriteMode::Prompt)
            action = m_request.mode == OverwriteMode::Overwrite ? LanguageAction::Overwritten : LanguageAction::Kept;
        differs = differs || action == LanguageAction::Ask;
    }
    KeepTexts(outcome);
    const Asked asked = differs ? AskDiffering(i) : Asked::Keep;
    bool added = false;
    bool overwritten = false;
    bool kept = false;
    for (size_t l = 0; l < m_languages; ++l) {
        const LanguageAction action = Action(i, l);
        added = added || action == LanguageAction::Added;
        overwritten = overwritten || action == LanguageAction::Overwritten;
        kept = kept || action == LanguageAction::Kept;
        m_written[l] = action == LanguageAction::Added || action == LanguageAction::Overwritten;
    }
    if (asked == Asked::Unanswered)
        outcome.action = EntryAction::Ask;
    else if (overwritten || added)
        outcome.action = overwritten ? EntryAction::Overwritten : EntryAction::Added;
    else if (kept)
        outcome.action = m_request.mode == OverwriteMode::Skip ? EntryAction::Skipped : EntryAction::Kept;
    else
        outcome.action = EntryAction::Unchanged;
    if (asked == Asked::Quit)
        return false;
    return !(overwritten || added) || m_files.OverwriteTexts(Identifier(i), m_written);
}

// The positions EntryRun::Decide reads from the sources, as far as they are known before it
// runs: an entry added or overwritten reads the comment and every text; one asked about reads
// every text, and the comment only when the answer is to overwrite, which a plan never gives; the
// import's texts of a listed entry read every text.
TransferFiles::SourceAsks SourceAsksOf(const TransferRequest& request, const std::vector<bool>& listed, bool plan)
{
    TransferFiles::SourceAsks asks;
    asks.comments.resize(listed.size());
    asks.texts.resize(listed.size());
    bool commentsKnown = true;
    for (size_t i = 0; i < listed.size(); ++i) {
        if (request.carried == Carried::TextsOfListed) {
            asks.texts[i] = listed[i];
            continue;
        }
        switch (StepFor(listed[i], request.mode)) {
        case TransferStep::AddNewEntry:
        case TransferStep::OverwriteEntry:
            asks.comments[i] = true;
            asks.texts[i] = true;
            break;
        case TransferStep::Ask:
            asks.texts[i] = true;
            commentsKnown = commentsKnown && plan;
            break;
        case TransferStep::Skip:
            break;
        }
    }
    if (!commentsKnown)
        asks.comments.clear();
    return asks;
}

// The request's observer, or one that watches nothing and always goes on.
class Watch {
public:
    explicit Watch(TransferObserver* observer) : m_observer(observer ? *observer : m_none) {}
    void PhaseStarts(TransferPhase phase) { m_observer.PhaseStarts(phase); }
    void EntriesDone(size_t done, size_t total) { m_observer.EntriesDone(done, total); }
    bool GoOn() { return m_observer.GoOn(); }

private:
    TransferObserver m_none;
    TransferObserver& m_observer;
};

TransferResult Execute(const TransferRequest& request, const AskOverwrite* ask)
{
    TransferResult result;
    result.nextEntry = request.nextEntry;
    result.languageCount = request.languages.size();
    if (request.languages.empty()) {
        result.noSharedLanguage = true;
        return result;
    }
    Watch watch(request.observer);
    watch.PhaseStarts(TransferPhase::Reading);
    TransferFiles files = TransferFiles::Open(request, ask != nullptr);
    if (!files.ok())
        return MarkFailed(result, files, request.nextEntry);

    // What the target lists comes from the files as read under its lock: the caller's list only
    // when the versions match, which the open has checked; past a gap, from the file either way.
    // Without the caller's list the file's every entry decides, so no list of them is made.
    const std::vector<CString>& selected = request.selectedIdentifiers;
    std::vector<bool> repeated;
    size_t targetListed = 0;
    const std::vector<bool> listed =
        WhichInTarget(selected, request.targetDefaultVersion ? request.targetIdentifiers : std::vector<CString>(),
                      files.TargetDefault(), &repeated, request.nextEntryFromTarget ? &targetListed : nullptr);
    const int nextEntry = request.nextEntryFromTarget ? static_cast<int>(targetListed) : request.nextEntry;
    result.nextEntry = nextEntry;
    files.Expect(selected, std::move(repeated), nextEntry);
    files.RunPassesAhead(SourceAsksOf(request, listed, ask == nullptr), request.readsAhead);
    result.entries.reserve(selected.size());
    result.languageActions.reserve(selected.size() * request.languages.size());

    // A stop, like a quit, leaves the files unwritten: the transaction goes with them.
    const auto stopped = [&] {
        result.stopped = true;
        return result;
    };
    EntryRun run(request, nextEntry, files, result, ask);
    watch.PhaseStarts(TransferPhase::Deciding);
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!watch.GoOn())
            return stopped();
        if (!run.Decide(i, listed[i]))
            return result.quit ? result : MarkFailed(result, files, nextEntry);
        watch.EntriesDone(i + 1, selected.size());
    }
    // A plan writes nothing; a run is asked once more before its commit starts.
    if (ask) {
        if (!watch.GoOn())
            return stopped();
        watch.PhaseStarts(TransferPhase::Writing);
        if (request.keepForUndo)
            files.KeepForUndo(UndoKeepingFor(request, result, files.TargetTables()));
        if (!files.Commit(request.alsoWrites ? request.alsoWrites(result) : std::vector<AlsoWritten>()))
            return MarkFailed(result, files, nextEntry);
    }
    result.nextEntry = run.next();
    return result;
}

}  // namespace

const CString& EntryOutcome::sourceText(size_t language) const
{
    static const CString kNone;
    return texts && language < texts->size() ? (*texts)[language].source : kNone;
}

const CString& EntryOutcome::targetText(size_t language) const
{
    static const CString kNone;
    return texts && language < texts->size() ? (*texts)[language].target : kNone;
}

TransferRequest OneLanguageRequest(const CString& sourceDefaultFile, const CString& sourceValueFile,
                                   const CString& targetDefaultFile, const CString& targetValueFile,
                                   const LanguagePair& language)
{
    TransferRequest request;
    request.sourceDefaultFile = sourceDefaultFile;
    request.targetDefaultFile = targetDefaultFile;
    request.languages.push_back({language, sourceValueFile, targetValueFile, std::nullopt});
    return request;
}

TransferRequest EveryLanguageRequest(const CString& sourceDirectory, const CString& targetDirectory)
{
    TransferRequest request;
    request.sourceDefaultFile = DefaultFilePath(sourceDirectory);
    request.targetDefaultFile = DefaultFilePath(targetDirectory);
    request.emptySourceText = EmptySourceText::LeftOut;
    LanguageMatch match = MatchLanguages(ListLanguages(sourceDirectory), ListLanguages(targetDirectory));
    for (LanguagePair& pair : match.shared) {
        const CString sourceValue = ValueFilePath(sourceDirectory, pair.source);
        const CString targetValue = ValueFilePath(targetDirectory, pair.target);
        request.languages.push_back({std::move(pair), sourceValue, targetValue, std::nullopt});
    }
    request.onlySource = std::move(match.onlySource);
    request.onlyTarget = std::move(match.onlyTarget);
    return request;
}

TransferResult RunTransfer(const TransferRequest& request, const AskOverwrite& ask)
{
    return Execute(request, &ask);
}

TransferResult PlanTransfer(const TransferRequest& request)
{
    return Execute(request, nullptr);
}

}  // namespace transfer
