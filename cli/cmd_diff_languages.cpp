// diff SOURCE TARGET --all-languages [ID...]: each source identifier against the target in every
// language both projects have: new, or per language same or different.
#include <array>
#include <ostream>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/copy_languages_report.h"
#include "cli/diff_status.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/report.h"
#include "cli/selection.h"
#include "cli/shared_languages.h"
#include "transfer/multi_language_files.h"
#include "transfer/target_membership.h"

namespace cli {

namespace {

using Status = DiffStatus;

// What one language says of one identifier. The status stays new, and the target text empty, when
// the target does not list the identifier; the source text is read either way.
struct LanguageComparison {
    Status status = Status::New;
    CString sourceText;
    CString targetText;  // for a listed identifier
};

// One identifier's result across the languages. The elements of "languages" stand in the order of
// the request's languages, so one index serves both, and the printing below takes each language's
// name from the request by that index.
struct Comparison {
    CString identifier;
    Status status = Status::New;  // different when any language differs
    std::vector<LanguageComparison> languages;
};

}  // namespace

// Compares every chosen identifier first and prints afterwards, so a read that fails on opening
// throws before any of the report is written. Differences are not a failure: the exit code is Ok
// whatever the counts say.
ExitCode RunDiffAllLanguages(const Arguments& args, Console& console)
{
    const auto sides = OpenSourceAndTarget(args.operands.at(0), args.operands.at(1), {}, {}, {});
    const AllLanguagesRequest request = SharedLanguagesRequest(sides);
    // Stepping past the first two operands is valid because at(1) above has already thrown if
    // there were fewer. With exactly two the list is empty, which means every source identifier.
    const std::vector<std::string> names(args.operands.begin() + 2, args.operands.end());
    // Every identifier is compared in place, without a copy of a million of them.
    std::vector<CString> named;
    if (!names.empty())
        named = SelectInListOrder(sides.source.identifiers, names, sides.source.defaultTable.path().str());
    // Both choices are existing vectors, so this refers to one of them without a copy; "sides" and
    // "named" must outlive it.
    const std::vector<CString>& compared = names.empty() ? sides.source.identifiers : named;

    AllLanguagesFiles files = AllLanguagesFiles::Open(request, false);  // a read: the shared lock, no transaction
    if (!files.ok())
        throw CliError(ExitCode::ReadFailed,
                       files.failure() == TransferFailure::OutOfMemory
                           ? OutOfMemoryMessage(files.failedFile())
                           : "cannot read \"" + Display(files.failedFile()) + "\": " + files.reason());
    files.Expect(compared, 0);
    // In the target as for the copy: listed before or after a gap in the entry numbers.
    const std::vector<bool> inTarget = WhichInTarget(compared, sides.target.identifiers, files.TargetDefault());
    std::vector<Comparison> comparisons;
    std::array<std::size_t, 3> counts{};
    for (std::size_t i = 0; i < compared.size(); ++i) {
        const CString& identifier = compared[i];
        // The language list gets its full size here, so that it can be filled by index below.
        Comparison c{identifier, Status::New, std::vector<LanguageComparison>(request.languages.size())};
        const bool listed = inTarget[i];
        if (listed)
            c.status = Status::Same;
        for (std::size_t l = 0; l < request.languages.size(); ++l) {
            LanguageComparison& language = c.languages[l];
            // A text the target cannot hold differs from whatever it has (its own text is shown).
            const bool storable = files.SourceText(l, identifier, &language.sourceText);
            // An identifier the target does not list keeps the status new in every language, and
            // its target is not read.
            if (!listed)
                continue;
            language.targetText = files.TargetText(l, identifier);
            // The storable check comes first: a text that cannot be carried over counts as
            // different even if the two strings happen to be equal.
            language.status = storable && language.sourceText == language.targetText ? Status::Same : Status::Different;
            // A difference is never taken back: same, different, same across three languages makes
            // the identifier different.
            if (language.status == Status::Different)
                c.status = Status::Different;
        }
        // The status value is the index, so the enumeration's order must match the summary's,
        // which reads 0 as new, 1 as same and 2 as different.
        ++counts[static_cast<std::size_t>(c.status)];
        comparisons.push_back(std::move(c));
    }

    if (args.json) {
        Json document = {{"allLanguages", true}};
        document["source"] = {{"folder", JsonText(sides.source.directory.view())}};
        document["target"] = {{"folder", JsonText(sides.target.directory.view())}};
        AddLanguageMembers(document, request);
        Json& entries = document["entries"] = Json::array();
        for (const auto& c : comparisons) {
            Json entry = {{"identifier", JsonText(c.identifier.view())}, {"status", DiffStatusName(c.status)}};
            // This refers into "entry", so the languages must all be added before the entry is
            // moved into the list.
            Json& languages = entry["languages"] = Json::array();
            for (std::size_t l = 0; l < c.languages.size(); ++l) {
                const LanguageComparison& language = c.languages[l];
                Json item = {{"language", JsonText(request.languages[l].language.target.view())},
                             {"status", DiffStatusName(language.status)},
                             {"sourceText", JsonText(language.sourceText.view())}};
                // A new identifier has no target member at all, which tells it apart from a target
                // text that is empty.
                if (language.status != Status::New)
                    item["targetText"] = JsonText(language.targetText.view());
                languages.push_back(std::move(item));
            }
            entries.push_back(std::move(entry));
        }
        Json& countsMember = document["counts"] = Json::object();
        // All three counts are written, zeros included.
        for (const Status s : {Status::New, Status::Same, Status::Different})
            countsMember[DiffStatusName(s)] = counts[static_cast<std::size_t>(s)];
        console.out << JsonDocument(document);
        return ExitCode::Ok;
    }

    // The widest label has to be known before the first line is printed; with no identifiers it
    // stays 0 and is not used.
    std::size_t width = 0;
    for (const auto& c : comparisons)
        width = std::max(width, std::string(DiffStatusName(c.status)).size());
    for (const auto& c : comparisons) {
        const std::string status = DiffStatusName(c.status);
        // The width is at least each label's size, so the unsigned subtraction cannot wrap. With a
        // width of 9, a label of 4 characters is followed by 7 spaces.
        console.out << status << std::string(width - status.size() + 2, ' ') << Display(c.identifier) << '\n';
        for (std::size_t l = 0; l < c.languages.size(); ++l) {
            const LanguageComparison& language = c.languages[l];
            console.out << "    " << Display(request.languages[l].language.target) << ": "
                        << DiffStatusName(language.status) << '\n';
            if (language.status == Status::Different)
                console.out << "        source: " << Display(language.sourceText) << '\n'
                            << "        target: " << Display(language.targetText) << '\n';
        }
    }
    console.out << CountSummary({{counts[0], "new"}, {counts[1], "same"}, {counts[2], "different"}}) << '\n';
    PrintOneSidedLanguages(console.out, request);
    return ExitCode::Ok;
}

}  // namespace cli
