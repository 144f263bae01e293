// copy SOURCE TARGET (ID... | --all | --ids-from FILE): the run of ">>" with those identifiers
// selected, or with --dry-run its plan. Everything that can refuse is checked before the run; the
// run decides from the target as read under its exclusive lock and writes both target files or
// neither.
#include <ostream>

#include "cli/answers.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/copy_options.h"
#include "cli/copy_report.h"
#include "cli/output_stream.h"
#include "cli/project_side.h"
#include "cli/selection.h"
#include "res/resource.h"
#include "transfer/source_files.h"

namespace cli {

namespace {

std::string Quoted(const CString& text)
{
    return "\"" + text.str() + "\"";
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The question ">>" asks before copying between two languages ("The Source and Target languages
// are different!  Proceed?").
void ConfirmLanguages(const SourceAndTarget& sides, Console& console)
{
    const std::string languages = "the source language " + Quoted(sides.source.language) + " and the target language " +
                                  Quoted(sides.target.language);
    if (!console.inIsTerminal)
        throw CliError(ExitCode::NeedsConfirmation, languages +
                                                        " differ and there is no terminal to ask on; give --yes to "
                                                        "copy anyway; nothing was written");
    console.err << "Copying from " << Quoted(sides.source.language) << " into " << Quoted(sides.target.language)
                << ".\n";
    if (!AskProceed(console, LoadText(IDS_LANGUAGES_DIFFER).str()))
        throw CliError(ExitCode::Cancelled, "not confirmed: nothing was written");
}

[[noreturn]] void ThrowTargetChanged(const CString& file)
{
    throw CliError(ExitCode::TargetChanged, Quoted(file) + " changed on disk while copy ran; nothing "
                                                           "was written; run the copy again");
}

[[noreturn]] void ThrowRunFailure(const TransferResult& result, const SourceAndTarget& sides)
{
    const std::string file = Quoted(result.failedFile);
    switch (result.failure) {
    case TransferFailure::Busy:
        ThrowBusy(TablesFolderOf(result.failedFile));
    case TransferFailure::TargetChanged:
        ThrowTargetChanged(result.failedFile);
    case TransferFailure::Read:
        throw CliError(ExitCode::ReadFailed, "cannot read " + file + ": " + result.reason + "; nothing was written");
    case TransferFailure::OutOfMemory:
        throw CliError(ExitCode::ReadFailed, OutOfMemoryMessage(result.failedFile) + "; nothing was written");
    case TransferFailure::WriteNotUndone:
        throw CliError(ExitCode::WriteNotUndone,
                       "cannot write " + file + ": " + result.reason + "; check both target files");
    case TransferFailure::None:
    case TransferFailure::Write:
        break;
    }
    if (sides.target.ChangedOnDisk(result.failedFile))
        ThrowTargetChanged(result.failedFile);
    throw CliError(ExitCode::WriteFailed, "cannot write " + file + ": " + result.reason + "; nothing was written");
}

// For a report that could not be printed: whether the target files changed all the same.
std::string WhatWasWritten(const TransferResult& result, bool dryRun)
{
    if (dryRun)
        return "nothing was written (dry run)";
    for (const EntryOutcome& entry : result.entries)
        if (entry.action == EntryAction::Added || entry.action == EntryAction::Overwritten)
            return "the copy itself was written: the target files hold it";
    return "the copy changed nothing in the target files";
}

}  // namespace

ExitCode RunCopy(const Arguments& args, Console& console)
{
    const OverwriteMode mode = ModeFrom(args.mode);
    // The names come first, before any project is locked (they may be typed on standard input),
    // so that the source's list keeps only the identifiers they name.
    const std::optional<std::vector<std::string>> names = NamesGiven(args, console);
    std::optional<GivenNames> given;
    IdentifierFilter named;
    if (names) {
        given.emplace(*names);
        named = [&given](std::string_view identifier) { return given->Names(identifier); };
    }
    // The run reads the four files itself, under the target's lock: here only what decides the
    // request is read, each file once in all.
    auto sides = OpenSourceAndTarget(args.operands.at(0), args.operands.at(1), args.language, args.sourceLanguage,
                                     args.targetLanguage, SideRead::IdentifiersOnly, SideRead::CountOnly, named);
    TransferRequest request;
    request.sourceDefaultFile = sides.source.defaultFile;
    request.sourceValueFile = sides.source.valueFile;
    request.targetDefaultFile = sides.target.defaultFile;
    request.targetValueFile = sides.target.valueFile;
    // No target list and no version: the run decides from the target as it reads it under the
    // target's exclusive lock, so that a change made meanwhile (by another copy, or while the
    // languages question waited) is decided on, never lost, and concurrent copies both land.
    // Entry numbers are probed from here on, past any taken since.
    request.selectedIdentifiers = SelectedIdentifiers(names, sides.source);
    request.mode = mode;
    request.nextEntry = static_cast<int>(sides.target.listedCount);
    // The lists have said what they had to; the run reads the target's again under its lock, and
    // a million identifiers need not wait beside it.
    std::vector<CString>().swap(sides.source.identifiers);
    if (request.selectedIdentifiers.empty())
        throw CliError(ExitCode::Usage, LoadText(IDS_SELECT_ITEM).str() + ": no identifier was selected");
    // Before any question: a source without its texts must not get as far as being confirmed.
    if (const TransferResult missing = CheckSourceFiles(request); missing.failed)
        ThrowRunFailure(missing, sides);

    const auto report = [&](const TransferResult& result) {
        const CopyReport copyReport{sides.source, sides.target, mode, args.dryRun, result, request.selectedIdentifiers};
        if (args.json)
            PrintCopyJson(console.out, copyReport);
        else
            PrintCopyText(console.out, copyReport);
        RequireOutputWritten(console.out, WhatWasWritten(result, args.dryRun));
        return ExitCode::Ok;
    };
    if (args.dryRun) {
        // A plan edits in memory too, so what the format cannot hold is refused here as well.
        const TransferResult plan = PlanTransfer(request);
        if (plan.failed)
            ThrowRunFailure(plan, sides);
        return report(plan);
    }

    // The question waits for a person, so no lock is held while it is asked; what it asks does not
    // depend on the target's entries, which the run reads afresh under its lock.
    if (sides.source.language.Compare(sides.target.language) != 0 && !args.yes)
        ConfirmLanguages(sides, console);

    std::optional<CliError> answerError;
    const AskOverwrite ask = [&](const OverwriteQuestion& question) {
        try {
            return AskOverwriteAnswer(console, question);
        } catch (const CliError& error) {
            answerError = error;
            return OverwriteAnswer::Quit;
        }
    };
    const TransferResult result = RunTransfer(request, ask);
    if (answerError)
        throw *answerError;
    if (result.quit)
        throw CliError(ExitCode::Cancelled, "quit: nothing was written");
    if (result.failed)
        ThrowRunFailure(result, sides);
    return report(result);
}

}  // namespace cli
