// diff SOURCE TARGET [ID...] [--all-languages]: each source identifier against the target, in the
// chosen language or in every language both projects have: new, or the same text or a different
// one (across languages: per language, and different when any language differs).
#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/copy_report.h"
#include "cli/diff_status.h"
#include "cli/json_output.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "cli/report.h"
#include "cli/selection.h"
#include "cli/shared_languages.h"
#include "store/project_transaction.h"
#include "transfer/selection_match.h"
#include "transfer/source_files.h"
#include "transfer/source_reads.h"
#include "transfer/target_membership.h"
#include "transfer/text_route.h"
#include "transfer/transfer.h"

using namespace store;

using namespace transfer;

namespace cli {

namespace {

using Status = DiffStatus;

// One language compared: both sides' "value.shl" and how a text travels from one to the other.
struct ComparedLanguage {
    CString name;  // the target's folder name
    const TableFile* source;
    const TableFile* target;
    TextRoute route;
};

// What diff found: a status for each identifier and for each of its languages, and the texts the
// report shows (a different language's in text, every language's in JSON).
struct Comparison {
    std::size_t languages = 0;
    std::vector<Status> statuses;                              // per identifier
    std::vector<Status> languageStatuses;                      // per identifier and language
    std::vector<std::pair<std::size_t, ComparedTexts>> shown;  // (identifier * languages + language, texts)
    std::array<std::size_t, 3> counts{};
};

// The value files of `languages` on one side, read under its project's shared lock (waiting up to
// `wait` for it); with
// `mustExist`, a file that does not exist is refused as the copy refuses it.
std::vector<TableFile> ReadValueTables(const ProjectSide& side, const std::vector<CString>& files, bool mustExist,
                                       LockWait wait)
{
    const ProjectLock lock = LockForReading(TablesFolderOf(side.defaultFile), wait);
    std::vector<TableFile> tables(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string why;
        if (!TableFile::Open(files[i], tables[i], &why))
            throw CliError(ExitCode::ReadFailed, tables[i].outOfMemory()
                                                     ? OutOfMemoryMessage(files[i])
                                                     : "cannot read " + Quoted(files[i]) + ": " + why);
        if (mustExist && !tables[i].existed())
            throw CliError(ExitCode::ReadFailed,
                           "cannot read " + Quoted(files[i]) + ": " + MissingFileReason(files[i]));
    }
    return tables;
}

Comparison Compare(const std::vector<CString>& compared, const std::vector<bool>& inTarget,
                   std::vector<ComparedLanguage>& languages, bool keepAllTexts)
{
    Comparison c;
    c.languages = languages.size();
    c.statuses.assign(compared.size(), Status::New);
    c.languageStatuses.assign(compared.size() * languages.size(), Status::New);
    // Both sides' texts are read in the list's order, one forward pass over each file.
    const std::vector<bool> repeated = RepeatedIdentifiers(compared);
    std::vector<SourceReads> sourceTexts;
    std::vector<SourceReads> targetTexts;
    for (const ComparedLanguage& language : languages) {
        sourceTexts.emplace_back(*language.source, SourceReads::Part::Text, compared, repeated);
        targetTexts.emplace_back(*language.target, SourceReads::Part::Text, compared, repeated);
    }
    for (std::size_t i = 0; i < compared.size(); ++i) {
        // In the target means what it means to ">>": the same name in any letter case, listed
        // before or after a gap in the entry numbers.
        if (inTarget[i])
            c.statuses[i] = Status::Same;
        for (std::size_t l = 0; l < languages.size(); ++l) {
            ComparedTexts texts{CString(sourceTexts[l].At(i).value), {}};
            Status status = Status::New;
            if (inTarget[i]) {
                texts.target = CString(targetTexts[l].At(i).value);
                // Texts compare by their characters, as the copy compares them (see TextRoute); a
                // text the target cannot hold differs from whatever it has (its own text is shown).
                CString carried;
                profile::RefusedCharacter refused;
                const bool storable = languages[l].route.Carry(texts.source, &carried, &refused);
                if (storable)
                    texts.source = std::move(carried);
                status = storable && texts.source == texts.target ? Status::Same : Status::Different;
            }
            if (status == Status::Different)
                c.statuses[i] = Status::Different;
            c.languageStatuses[i * languages.size() + l] = status;
            if (keepAllTexts || status == Status::Different)
                c.shown.emplace_back(i * languages.size() + l, std::move(texts));
        }
        ++c.counts[static_cast<std::size_t>(c.statuses[i])];
    }
    return c;
}

void PrintJson(std::ostream& out, const SourceAndTarget& sides, const TransferRequest& request, bool allLanguages,
               const std::vector<CString>& compared, const Comparison& c)
{
    Json document = Json::object();
    if (allLanguages) {
        document["allLanguages"] = true;
        document["source"] = {{"folder", JsonText(sides.source.directory.view())}};
        document["target"] = {{"folder", JsonText(sides.target.directory.view())}};
        AddLanguageMembers(document, request);
    } else {
        AddSideMembers(document["source"], sides.source);
        AddSideMembers(document["target"], sides.target);
    }
    Json& entries = document["entries"] = Json::array();
    // Every language's texts are kept for JSON, in order.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < compared.size(); ++i) {
        Json entry = {{"identifier", JsonText(compared[i].view())}, {"status", DiffStatusName(c.statuses[i])}};
        Json languages = Json::array();
        for (std::size_t l = 0; l < c.languages; ++l) {
            const Status status = c.languageStatuses[i * c.languages + l];
            const ComparedTexts& texts = c.shown[shown++].second;
            // In one language the texts are the entry's own members.
            Json& item = allLanguages ? languages.emplace_back(Json::object()) : entry;
            if (allLanguages) {
                item["language"] = JsonText(request.languages[l].language.target.view());
                item["status"] = DiffStatusName(status);
            }
            item["sourceText"] = JsonText(texts.source.view());
            if (status != Status::New)
                item["targetText"] = JsonText(texts.target.view());
        }
        if (allLanguages)
            entry["languages"] = std::move(languages);
        entries.push_back(std::move(entry));
    }
    Json& counts = document["counts"] = Json::object();
    for (const Status s : {Status::New, Status::Same, Status::Different})
        counts[DiffStatusName(s)] = c.counts[static_cast<std::size_t>(s)];
    out << JsonDocument(document);
}

void AppendTexts(std::string& out, const char* indent, const ComparedTexts& texts)
{
    out += indent;
    out += "source: ";
    AppendDisplay(out, texts.source.view());
    out += '\n';
    out += indent;
    out += "target: ";
    AppendDisplay(out, texts.target.view());
    out += '\n';
}

void PrintText(std::ostream& out, const TransferRequest& request, bool allLanguages,
               const std::vector<CString>& compared, const Comparison& c)
{
    // The labels' column is as wide as the widest label present, which the counts tell; the
    // report is written as it goes.
    std::size_t width = 0;
    for (const Status s : {Status::New, Status::Same, Status::Different})
        if (c.counts[static_cast<std::size_t>(s)] > 0)
            width = std::max(width, std::string_view(DiffStatusName(s)).size());
    std::string piece;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < compared.size(); ++i) {
        const std::string_view label = DiffStatusName(c.statuses[i]);
        piece += label;
        piece.append(width - label.size() + 2, ' ');
        AppendDisplay(piece, compared[i].view());
        piece += '\n';
        for (std::size_t l = 0; l < c.languages; ++l) {
            const Status status = c.languageStatuses[i * c.languages + l];
            if (allLanguages) {
                piece += "    ";
                AppendDisplay(piece, request.languages[l].language.target.view());
                piece += ": ";
                piece += DiffStatusName(status);
                piece += '\n';
            }
            if (status == Status::Different)
                AppendTexts(piece, allLanguages ? "        " : "    ", c.shown[shown++].second);
        }
        if (piece.size() >= 64 * 1024) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            piece.clear();
        }
    }
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    out << CountSummary({{c.counts[0], "new"}, {c.counts[1], "same"}, {c.counts[2], "different"}}) << '\n';
    if (allLanguages)
        PrintOneSidedLanguages(out, request);
}

}  // namespace

ExitCode RunDiff(const Arguments& args, Console& console)
{
    // Of "Default.shl" diff reads only the entry list: the source's to compare, the target's to
    // know what it holds, before or past a gap. Across languages each language's texts are read
    // below, the default language's among them.
    const auto sides = OpenSourceAndTarget(args.operands.at(0), args.operands.at(1), args.language, args.sourceLanguage,
                                           args.targetLanguage, LockWaitOf(args),
                                           args.allLanguages ? SideRead::ListOnly : SideRead::ListAndTexts);
    const TransferRequest request =
        args.allLanguages
            ? SharedLanguagesRequest(sides)
            : OneLanguageRequest(sides.source.defaultFile, sides.source.valueFile, sides.target.defaultFile,
                                 sides.target.valueFile, {sides.source.language, sides.target.language});
    const std::vector<std::string> names(args.operands.begin() + 2, args.operands.end());
    // Every identifier is compared in place, without a copy of a million of them.
    std::vector<CString> named;
    if (!names.empty())
        named = SelectInListOrder(sides.source.identifiers, names, sides.source.defaultTable.path().str());
    const std::vector<CString>& compared = names.empty() ? sides.source.identifiers : named;

    // The chosen language's files are the sides' own; across languages each side's are read, its
    // source files required as the copy requires them.
    std::vector<TableFile> sourceValues;
    std::vector<TableFile> targetValues;
    std::vector<ComparedLanguage> languages;
    if (args.allLanguages) {
        std::vector<CString> sourceFiles;
        std::vector<CString> targetFiles;
        for (const LanguageFiles& language : request.languages) {
            sourceFiles.push_back(language.sourceValueFile);
            targetFiles.push_back(language.targetValueFile);
        }
        if (!sides.source.defaultTable.existed())
            throw CliError(ExitCode::ReadFailed, "cannot read " + Quoted(sides.source.defaultFile) + ": " +
                                                     MissingFileReason(sides.source.defaultFile));
        sourceValues = ReadValueTables(sides.source, sourceFiles, true, LockWaitOf(args));
        targetValues = ReadValueTables(sides.target, targetFiles, false, LockWaitOf(args));
        for (std::size_t l = 0; l < request.languages.size(); ++l)
            languages.push_back({request.languages[l].language.target, &sourceValues[l], &targetValues[l],
                                 TextRoute::Between(sourceValues[l], targetValues[l])});
    } else {
        languages.push_back({sides.target.language, &sides.source.valueTable, &sides.target.valueTable,
                             TextRoute::Between(sides.source.valueTable, sides.target.valueTable)});
    }
    const std::vector<bool> inTarget = WhichInTarget(compared, sides.target.identifiers, sides.target.defaultTable);
    const Comparison comparison = Compare(compared, inTarget, languages, args.json);
    if (args.json)
        PrintJson(console.out, sides, request, args.allLanguages, compared, comparison);
    else
        PrintText(console.out, request, args.allLanguages, compared, comparison);
    return ExitCode::Ok;
}

}  // namespace cli
