// copy SOURCE TARGET (ID... | --all | --ids-from FILE) [--all-languages]: the run of ">>" with
// those identifiers selected, in the chosen language or in every language both projects have, or
// with --dry-run its plan. Everything that can refuse is checked before the run; the run decides
// from the target as read under its exclusive lock and writes every target file it changes or
// none of them.
#include <ostream>

#include "cli/answers.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/copy_options.h"
#include "cli/copy_report.h"
#include "cli/output_stream.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "cli/run_failure.h"
#include "cli/selection.h"
#include "cli/shared_languages.h"
#include "res/resource.h"
#include "res/version.h"
#include "store/project_transaction.h"
#include "transfer/source_files.h"
#include "transfer/transfer.h"

using namespace store;

using namespace transfer;

namespace cli {

namespace {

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

// A failed run's message and status, the target side telling whether a file changed meanwhile.
[[noreturn]] void ThrowCopyFailure(const TransferResult& result, const SourceAndTarget& sides, bool allLanguages)
{
    ThrowRunFailure(
        result, "copy", [&](const CString& file) { return sides.target.ChangedOnDisk(file); },
        allLanguages ? "every target file" : "both target files");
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

// The request for the sides as opened: the chosen language on each side, or every language both
// have. Identifiers, mode and nextEntry are left to the caller.
TransferRequest RequestFor(const SourceAndTarget& sides, bool allLanguages)
{
    if (allLanguages)
        return SharedLanguagesRequest(sides);
    return OneLanguageRequest(sides.source.defaultFile, sides.source.valueFile, sides.target.defaultFile,
                              sides.target.valueFile, {sides.source.language, sides.target.language});
}

// What a copy decides from before its run: both sides as opened and the request for them.
struct CopyPlan {
    SourceAndTarget sides;
    TransferRequest request;
};

CopyPlan PrepareCopy(const Arguments& args, Console& console)
{
    // The names come first, before any project is locked (they may be typed on standard input),
    // so that the source's list keeps only the identifiers they name.
    const std::optional<std::vector<std::string>> names = NamesGiven(args, console);
    std::optional<GivenNames> given;
    IdentifierFilter named;
    if (names) {
        given.emplace(*names);
        named = [&given](std::string_view identifier) { return given->Names(identifier); };
    }
    // The run reads the files itself, under the target's lock: here only what decides the request
    // is read, each file once in all.
    CopyPlan plan{OpenSourceAndTarget(args.operands.at(0), args.operands.at(1), args.language, args.sourceLanguage,
                                      args.targetLanguage, LockWaitOf(args), SideRead::IdentifiersOnly,
                                      SideRead::StampsOnly, named),
                  {}};
    TransferRequest& request = plan.request;
    request = RequestFor(plan.sides, args.allLanguages);
    // No target list and no version: the run decides from the target as it reads it under the
    // target's exclusive lock, so that a change made meanwhile (by another copy, or while the
    // languages question waited) is decided on, never lost, and concurrent copies both land.
    // New entries are numbered from the length of the list as the run reads it.
    request.selectedIdentifiers = SelectedIdentifiers(names, plan.sides.source);
    request.mode = ModeFrom(args.mode);
    request.nextEntryFromTarget = true;
    request.lockWait = LockWaitOf(args);
    // Across languages the report shows every text read, in JSON.
    request.keepsEveryText = args.json && args.allLanguages;
    // What the copy replaces is kept for "vellomar-cli undo", unless asked not to.
    if (!args.noUndo)
        request.keepForUndo = UndoOrigin{"vellomar-cli " + std::string(res::kVersion), {}};
    // The lists have said what they had to; the run reads the target's again under its lock, and
    // a million identifiers need not wait beside it.
    std::vector<CString>().swap(plan.sides.source.identifiers);
    if (request.selectedIdentifiers.empty())
        throw CliError(ExitCode::Usage, LoadText(IDS_SELECT_ITEM).str() + ": no identifier was selected");
    return plan;
}

}  // namespace

ExitCode RunCopy(const Arguments& args, Console& console)
{
    const CopyPlan prepared = PrepareCopy(args, console);
    const SourceAndTarget& sides = prepared.sides;
    const TransferRequest& request = prepared.request;
    // In the copy of the chosen language, before any question: a source without its texts must not
    // get as far as being confirmed. Across languages the run refuses it, asking nothing.
    if (!args.allLanguages)
        if (const TransferResult missing = CheckSourceFiles(request); missing.failed)
            ThrowCopyFailure(missing, sides, false);

    const auto report = [&](const TransferResult& result) {
        const CopyReport copyReport{&sides.source, sides.target, request, args.allLanguages, args.dryRun, result};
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
            ThrowCopyFailure(plan, sides, args.allLanguages);
        return report(plan);
    }

    // The question waits for a person, so no lock is held while it is asked; what it asks does not
    // depend on the target's entries, which the run reads afresh under its lock. Across every
    // language no language is preferred, so there is nothing to confirm.
    if (!args.allLanguages && sides.source.language.Compare(sides.target.language) != 0 && !args.yes)
        ConfirmLanguages(sides, console);

    const TransferResult result = RunAsking(request, console, args.allLanguages);
    if (result.failed)
        ThrowCopyFailure(result, sides, args.allLanguages);
    return report(result);
}

}  // namespace cli
