// copy SOURCE TARGET --all-languages: the run of ">>" with "Copy all &languages" checked and
// those identifiers selected, or with --dry-run its plan. Every language folder both projects
// have is read and written in one run, which writes every file it touches or none of them.
#include <ostream>

#include "cli/answers.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/copy_languages_report.h"
#include "cli/copy_options.h"
#include "cli/output_stream.h"
#include "cli/project_side.h"
#include "cli/selection.h"
#include "cli/shared_languages.h"
#include "platform/display_text.h"
#include "res/resource.h"

namespace cli {

namespace {

std::string Quoted(const CString& text)
{
    return "\"" + platform::DisplayUtf8(text.view()) + "\"";
}

// With two differing languages the heading says "2 languages", and each of them adds three lines:
// its name, its source text and its target text.
OverwriteAnswer AskAboutLanguages(Console& console, const LanguagesQuestion& question)
{
    std::string lines = Quoted(question.identifier) + " is in the target with other texts in " +
                        std::to_string(question.differing.size()) +
                        (question.differing.size() == 1 ? " language" : " languages") + ".\n";
    for (const LanguageTexts& language : question.differing)
        lines += "  " + platform::DisplayUtf8(language.language.view()) +
                 "\n    source: " + platform::DisplayUtf8(language.sourceText.view()) +
                 "\n    target: " + platform::DisplayUtf8(language.targetText.view()) + "\n";
    return AskOverwriteAbout(console, lines);
}

// Turns the failure of a plan or a run into one CliError. Cases that are settled by the failure
// alone throw inside the switch; None and Write leave it for the check of the file on disk below.
[[noreturn]] void ThrowRunFailure(const AllLanguagesResult& result, const ProjectSide& target)
{
    const std::string file = Quoted(result.failedFile);
    switch (result.failure) {
    case TransferFailure::Busy:
        // There is no break here: ThrowBusy must not return, or control would run on into the
        // TargetChanged message.
        ThrowBusy(TablesFolderOf(result.failedFile));
    case TransferFailure::TargetChanged:
        throw CliError(ExitCode::TargetChanged, file + " changed on disk while copy ran; nothing was written; "
                                                       "run the copy again");
    case TransferFailure::Read:
        throw CliError(ExitCode::ReadFailed, "cannot read " + file + ": " + result.reason + "; nothing was written");
    case TransferFailure::OutOfMemory:
        throw CliError(ExitCode::ReadFailed, OutOfMemoryMessage(result.failedFile) + "; nothing was written");
    case TransferFailure::WriteNotUndone:
        // Unlike the read and write failures around it, this message does not say that nothing was
        // written, because target files may have been left changed; hence the advice to check them
        // all.
        throw CliError(ExitCode::WriteNotUndone,
                       "cannot write " + file + ": " + result.reason + "; check every target file");
    case TransferFailure::None:
    case TransferFailure::Write:
        break;
    }
    // A failed write is looked at once more: if the file changed on disk meanwhile, the user is
    // told to run the copy again instead of getting the bare write error.
    if (target.ChangedOnDisk(result.failedFile))
        throw CliError(ExitCode::TargetChanged, file + " changed on disk while copy ran; nothing was written; "
                                                       "run the copy again");
    throw CliError(ExitCode::WriteFailed, "cannot write " + file + ": " + result.reason + "; nothing was written");
}

// For a report that could not be printed: whether the target files changed all the same.
std::string WhatWasWritten(const AllLanguagesResult& result, bool dryRun)
{
    // A plan is reported through the same path, and an Added entry in a plan is no write, so the
    // dry run has to be settled before the entries are looked at.
    if (dryRun)
        return "nothing was written (dry run)";
    for (const AllLanguagesEntry& entry : result.entries)
        if (entry.action == EntryAction::Added || entry.action == EntryAction::Overwritten)
            return "the copy itself was written: the target files hold it";
    return "the copy changed nothing in the target files";
}

}  // namespace

ExitCode RunCopyAllLanguages(const Arguments& args, Console& console)
{
    // Read before the projects are opened, since the names may be typed on standard input and no
    // project should be held while someone types.
    const std::optional<std::vector<std::string>> names = NamesGiven(args, console);
    auto sides = OpenSourceAndTarget(args.operands.at(0), args.operands.at(1), {}, {}, {});
    AllLanguagesRequest request = SharedLanguagesRequest(sides);
    // No target list and no version: the run decides from the target as read under its lock
    // (see RunCopy).
    request.selectedIdentifiers = SelectedIdentifiers(names, sides.source);
    request.mode = ModeFrom(args.mode);
    request.nextEntry = static_cast<int>(sides.target.identifiers.size());
    // Refused before the plan and the run part ways, so a dry run with nothing selected ends with
    // the same Usage error.
    if (request.selectedIdentifiers.empty()) {
        CString text;
        text.LoadString(IDS_SELECT_ITEM);
        throw CliError(ExitCode::Usage, text.str() + ": no identifier was selected");
    }

    const auto report = [&](const AllLanguagesResult& result) {
        const CopyLanguagesReport copyReport{sides.source, sides.target, request, args.dryRun, result};
        if (args.json)
            PrintCopyLanguagesJson(console.out, copyReport);
        else
            PrintCopyLanguagesText(console.out, copyReport);
        // Checked after printing and before Ok is returned: when the report is lost, the error can
        // still tell whether the target files changed.
        RequireOutputWritten(console.out, WhatWasWritten(result, args.dryRun));
        return ExitCode::Ok;
    };
    if (args.dryRun) {
        // The plan is given no callback, so a dry run never asks about overwriting; it returns or
        // throws before the run below is reached.
        const AllLanguagesResult plan = PlanAllLanguagesTransfer(request);
        if (plan.failed)
            ThrowRunFailure(plan, sides.target);
        return report(plan);
    }

    // Holds an error raised while asking until the run has returned. The callback answers Quit in
    // its place, so the run ends in its own orderly way and no exception passes through it.
    std::optional<CliError> answerError;
    const AskLanguagesOverwrite ask = [&](const LanguagesQuestion& question) {
        try {
            return AskAboutLanguages(console, question);
        } catch (const CliError& error) {
            answerError = error;
            return OverwriteAnswer::Quit;
        }
    };
    const AllLanguagesResult result = RunAllLanguagesTransfer(request, ask);
    // Must come before the test of result.quit: the Quit given in place of an error would
    // otherwise be reported as the user's own, with Cancelled instead of the error's exit code.
    if (answerError)
        throw *answerError;
    // Quitting gets its own exit code and is tested ahead of failed, so that it does not go
    // through ThrowRunFailure, which would word it as a file error.
    if (result.quit)
        throw CliError(ExitCode::Cancelled, "quit: nothing was written");
    if (result.failed)
        ThrowRunFailure(result, sides.target);
    return report(result);
}

}  // namespace cli
