// import DIR FILE... [--language L] [--mode skip|overwrite|ask] [--dry-run] [--no-undo]:
// translations from XLIFF, PO or CSV files back into the project's "value.shl" files, through the
// copy engine and its one transaction (every file, with the import records, or none), kept for
// undo like a copy. Never an identifier, a comment or "Default.shl": only the texts of
// identifiers the project lists.
#include <array>
#include <filesystem>
#include <map>
#include <ostream>

#include "cli/answers.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/copy_options.h"
#include "cli/copy_report.h"
#include "cli/import_files.h"
#include "cli/output_stream.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "cli/reference_language.h"
#include "cli/report.h"
#include "cli/run_failure.h"
#include "exchange/import_records.h"
#include "platform/display_text.h"
#include "res/version.h"
#include "store/import_records_folder.h"
#include "store/project_transaction.h"
#include "store/string_tables.h"
#include "transfer/transfer.h"

using namespace store;
using namespace transfer;

namespace cli {

namespace {

using exchange::UnitFate;

constexpr std::array kLeftOut{UnitFate::NotInProject, UnitFate::Empty, UnitFate::Unfinished, UnitFate::Stale};

std::size_t CountOf(const ImportFile& file, UnitFate fate)
{
    std::size_t count = 0;
    for (const auto& plan : file.plans)
        count += plan.fate == fate;
    return count;
}

// The reference languages' files, one per file of the import, read once each.
struct ReferenceTables {
    std::map<std::size_t, TableFile> byLanguage;
    std::vector<const TableFile*> perFile;
};

ReferenceTables OpenReferences(const std::vector<ImportFile>& files, const std::vector<CString>& languages,
                               const CString& directory)
{
    ReferenceTables tables;
    for (const ImportFile& file : files) {
        auto found = tables.byLanguage.find(file.reference);
        if (found == tables.byLanguage.end()) {
            const CString path = ValueFilePath(directory, languages[file.reference]);
            TableFile table = ReadTable(path);
            if (!table.existed())
                throw CliError(ExitCode::ReadFailed, Quoted(path) + " does not exist: the reference language has no "
                                                                    "texts to compare the translations' with");
            found = tables.byLanguage.emplace(file.reference, std::move(table)).first;
        }
        tables.perFile.push_back(&found->second);
    }
    return tables;
}

// The import records of each file's language after the run: the reference text of each unit whose
// translation the language now holds (written, or equal already). A record that would read as it
// does is not rewritten, so that an import that changes nothing writes nothing (and keeps nothing
// for undo). A language whose records cannot be written (a link where they stand) is told on the
// error stream and left out.
std::vector<AlsoWritten> RecordsAfter(const TransferResult& result, const std::vector<ImportFile>& files,
                                      const std::vector<std::vector<std::size_t>>& unitOf,
                                      const std::vector<CString>& selected, const std::vector<CString>& languages,
                                      const std::string& tablesFolder, Console& console)
{
    std::vector<AlsoWritten> written;
    for (std::size_t l = 0; l < files.size(); ++l) {
        const std::string language = languages[files[l].language].str();
        ImportRecordsSpot spot;
        std::string why;
        if (!PrepareImportRecords(tablesFolder, language, spot, &why)) {
            console.err << "vellomar-cli: warning: the import records of " << Quoted(language) << " are not written ("
                        << why << "); export --only changed does not see this import\n";
            continue;
        }
        std::vector<std::string> notes;
        exchange::ImportRecords records = exchange::ImportRecords::Read(tablesFolder, language, languages, notes);
        for (const auto& note : notes)
            console.err << "vellomar-cli: warning: " << note << '\n';
        const std::string before = spot.recordStamp.exists ? records.Bytes() : std::string();
        for (std::size_t i = 0; i < result.entries.size(); ++i) {
            const LanguageAction action = result.LanguageOf(i, l);
            if ((action != LanguageAction::Added && action != LanguageAction::Overwritten &&
                 action != LanguageAction::Same) ||
                unitOf[l][i] == exchange::kNotListed)
                continue;
            const exchange::ReadUnit& unit = files[l].file.units[unitOf[l][i]];
            records.Set(selected[i].view(), exchange::ReferenceHash(unit.reference));
        }
        std::string after = records.Bytes();
        if (spot.recordStamp.exists ? after == before : records.size() == 0)
            continue;
        written.push_back({spot.recordPath, std::move(after), spot.recordStamp});
        if (spot.ignoreMissing)
            written.push_back({spot.ignorePath, std::string(kImportsIgnore), {}});
    }
    return written;
}

Json FilesMember(const std::vector<ImportFile>& files, const std::vector<CString>& languages)
{
    Json members = Json::array();
    for (const ImportFile& file : files) {
        Json member = {{"file", JsonText(file.path)},
                       {"format", std::string(exchange::FormatName(file.file.format))},
                       {"language", JsonText(languages[file.language].view())},
                       {"reference", JsonText(languages[file.reference].view())},
                       {"units", file.file.units.size()},
                       {"imported", CountOf(file, UnitFate::Import)}};
        Json& leftOut = member["leftOut"] = Json::array();
        for (std::size_t u = 0; u < file.plans.size(); ++u)
            if (file.plans[u].fate != UnitFate::Import)
                leftOut.push_back({{"identifier", JsonText(file.file.units[u].identifier)},
                                   {"line", file.file.units[u].line},
                                   {"why", std::string(exchange::UnitFateText(file.plans[u].fate))}});
        members.push_back(std::move(member));
    }
    return members;
}

// Each unit left out, one a line with why and where, then one line a file with its counts.
void PrintLeftOut(std::ostream& out, const std::vector<ImportFile>& files, const std::vector<CString>& languages)
{
    std::string lines;
    for (const ImportFile& file : files) {
        for (std::size_t u = 0; u < file.plans.size(); ++u) {
            if (file.plans[u].fate == UnitFate::Import)
                continue;
            const exchange::ReadUnit& unit = file.file.units[u];
            lines += "left out: ";
            lines += exchange::UnitFateText(file.plans[u].fate);
            lines += "  ";
            lines += platform::EscapeControls(unit.identifier);
            lines += "  (" + Quoted(file.path) + ", line " + std::to_string(unit.line) + ")\n";
        }
    }
    for (const ImportFile& file : files) {
        std::vector<std::pair<std::size_t, std::string>> counts{{CountOf(file, UnitFate::Import), "to import"}};
        for (const UnitFate fate : kLeftOut)
            counts.emplace_back(CountOf(file, fate), std::string(exchange::UnitFateText(fate)));
        lines += Quoted(file.path) + " (" + platform::DisplayUtf8(languages[file.language].view()) + ", " +
                 std::string(exchange::FormatTitle(file.file.format)) + "): " + std::to_string(file.file.units.size()) +
                 (file.file.units.size() == 1 ? " unit: " : " units: ") + CountSummary(counts) + '\n';
    }
    out << lines;
}

// What the import's undo record names as its source: each file, as an absolute path.
UndoSource ImportSource(const std::vector<ImportFile>& files)
{
    UndoSource source{UndoSource::Kind::File, {}, {}};
    for (const ImportFile& file : files) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(file.path, error);
        std::string path = error ? file.path : absolute.lexically_normal().string();
        if (source.path.empty())
            source.path = std::move(path);
        else
            source.alsoImported.push_back(std::move(path));
    }
    return source;
}

std::string WhatWasWritten(const TransferResult& result, bool dryRun)
{
    if (dryRun)
        return "nothing was written (dry run)";
    for (const EntryOutcome& entry : result.entries)
        if (entry.action == EntryAction::Overwritten)
            return "the import itself was written: the language files hold it";
    return "the import changed nothing in the language files";
}

}  // namespace

ExitCode RunImport(const Arguments& args, Console& console)
{
    // The files first: a file that cannot be read or parsed refuses the run before the project is
    // looked at.
    std::vector<ImportFile> files = ReadImportFiles(args);
    const std::string& directory = args.operands.at(0);
    const CString folder(directory);
    const std::vector<CString> languages = ProjectLanguages(directory, LockWaitOf(args));
    const std::string where = Quoted(directory + "/String Tables");
    ChooseImportLanguages(files, languages, args, where);

    const CString defaultFile = DefaultFilePath(folder);
    const std::string tablesFolder = TablesFolderOf(defaultFile);
    // The identifiers and the reference texts the files are judged by, read under the shared
    // lock; the engine reads the files it writes again under the exclusive one.
    platform::fs::FileStamp listVersion;
    {
        const ProjectLock lock = LockForReading(tablesFolder, LockWaitOf(args));
        const TableFile defaultTable = ReadTable(defaultFile, true);
        listVersion = defaultTable.stamp();
        if (!defaultTable.existed())
            throw CliError(ExitCode::Project, Quoted(defaultFile) + " does not exist: the project lists no identifier "
                                                                    "to import into");
        const ReferenceTables references = OpenReferences(files, languages, folder);
        PlanImportFiles(files, defaultTable, references.perFile);
    }

    // Each listed identifier a file imports, once, in the list's order, and for each file the unit
    // of each of them in it (kNotListed: none).
    std::map<std::size_t, std::size_t> selectedAt;  // list position -> place in the selection
    TransferRequest request;
    for (const ImportFile& file : files)
        for (const auto& plan : file.plans)
            if (plan.fate == UnitFate::Import)
                selectedAt.emplace(plan.position, 0);
    for (auto& [position, place] : selectedAt) {
        place = request.selectedIdentifiers.size();
        request.selectedIdentifiers.emplace_back();
    }
    std::vector<std::vector<std::size_t>> unitOf(
        files.size(), std::vector<std::size_t>(request.selectedIdentifiers.size(), exchange::kNotListed));
    for (std::size_t f = 0; f < files.size(); ++f)
        for (std::size_t u = 0; u < files[f].plans.size(); ++u) {
            const exchange::UnitPlan& plan = files[f].plans[u];
            if (plan.fate != UnitFate::Import)
                continue;
            const std::size_t place = selectedAt.at(plan.position);
            request.selectedIdentifiers[place] = plan.identifier;
            unitOf[f][place] = u;
        }

    // Every identifier selected is listed in the version of "Default.shl" the plan read: they stand
    // for the target's list, and the run checks that version instead of reading the list again
    // (a "Default.shl" changed meanwhile fails it, status 7, nothing written).
    request.targetIdentifiers = request.selectedIdentifiers;
    request.targetDefaultVersion = listVersion;
    request.sourceDefaultFile = CString(files.front().path);
    request.targetDefaultFile = defaultFile;
    for (ImportFile& file : files) {
        const CString& language = languages[file.language];
        request.languages.push_back({{language, language}, CString(file.path), ValueFilePath(folder, language), {}});
        request.sourceTables.push_back(std::move(file.texts));
    }
    request.carried = Carried::TextsOfListed;
    request.emptySourceText = EmptySourceText::LeftOut;
    request.mode = ModeFrom(args.mode);
    request.lockWait = LockWaitOf(args);
    request.keepsEveryText = args.json;
    if (!args.noUndo)
        request.keepForUndo = UndoOrigin{"vellomar-cli " + std::string(res::kVersion), ImportSource(files)};
    request.alsoWrites = [&](const TransferResult& result) {
        return RecordsAfter(result, files, unitOf, request.selectedIdentifiers, languages, tablesFolder, console);
    };

    ProjectSide target;
    target.directory = folder;
    const Json importedFiles = FilesMember(files, languages);
    const auto report = [&](const TransferResult& result) {
        const CopyReport copyReport{nullptr, target, request, true, args.dryRun, result, &importedFiles};
        if (args.json) {
            PrintCopyJson(console.out, copyReport);
        } else {
            PrintCopyText(console.out, copyReport);
            PrintLeftOut(console.out, files, languages);
        }
        RequireOutputWritten(console.out, WhatWasWritten(result, args.dryRun));
        return ExitCode::Ok;
    };
    const auto fail = [&](const TransferResult& result) {
        ThrowRunFailure(result, "import", {}, "every language file named");
    };
    if (request.selectedIdentifiers.empty())
        return report(TransferResult{});
    if (args.dryRun) {
        const TransferResult plan = PlanTransfer(request);
        if (plan.failed)
            fail(plan);
        return report(plan);
    }
    const TransferResult result = RunAsking(request, console, files.size() > 1);
    if (result.failed)
        fail(result);
    return report(result);
}

}  // namespace cli
