// export DIR --language L --format xliff|po|csv: one language's texts, with the reference
// language's beside them, as a file for translation tools (or every language's, one file each).
// Reads the project under its shared lock; writes only the file asked for, atomically.
#include <filesystem>
#include <ostream>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "cli/reference_language.h"
#include "cli/selection.h"
#include "exchange/file_writer.h"
#include "exchange/language_tags.h"
#include "exchange/project_export.h"
#include "platform/display_text.h"
#include "platform/fs/file_ops.h"
#include "res/version.h"
#include "store/string_tables.h"

namespace cli {

using namespace store;

namespace {

using exchange::ExportOnly;

// The name the XLIFF "original" and the PO header give the project: its folder's own name.
std::string ProjectName(const std::string& directory)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(directory, error).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    return platform::DisplayUtf8(path.filename().string());
}

// The names the command line gives (the operands after the folder, or --ids-from's), or nullopt
// for every listed identifier.
std::optional<std::vector<std::string>> NamesGiven(const Arguments& args, Console& console)
{
    if (args.idsFrom)
        return ReadIdentifierFile(*args.idsFrom, console.in);
    if (args.operands.size() > FolderCount(Command::Export))
        return std::vector<std::string>(args.operands.begin() + 1, args.operands.end());
    return std::nullopt;
}

// Writes the file `path` whole, replacing what is there only once it is complete: a temporary file
// beside it, flushed, renamed over it. A link is followed, as a redirection of the shell would.
void WriteFileAtomically(const std::string& path, const platform::fs::ContentSource& content)
{
    const std::string target = platform::fs::FollowLinks(path);
    platform::fs::WrittenTemp temp;
    std::string why;
    if (target.empty() || !platform::fs::WriteTempBeside(target, content, temp, &why) ||
        !platform::fs::RenameFile(temp.path, target, &why)) {
        if (!temp.path.empty())
            platform::fs::RemoveFile(temp.path, nullptr);
        throw CliError(ExitCode::WriteFailed,
                       "cannot write " + Quoted(path) + ": " + (target.empty() ? "too many symbolic links" : why));
    }
    platform::fs::FlushFolder(platform::fs::FolderOf(target), nullptr);
}

struct ExportRun {
    ExportRun(const Arguments& arguments, Console& io) : args(arguments), console(io) {}

    const Arguments& args;
    Console& console;
    std::string tablesFolder;
    std::vector<CString> languages;
    std::size_t reference = 0;
    exchange::Format format = exchange::Format::Xliff;
    ExportOnly only = ExportOnly::Missing;
    TableFile defaultTable;
    TableFile referenceTable;
    std::vector<CString> identifiers;
    std::string projectName;

    // Exports `language`'s file to `path` (standard output when empty); reports what was left out
    // on standard error, and with a path a summary line on standard output.
    void Export(std::size_t language, const std::string& path)
    {
        const CString& folder = languages[language];
        const TableFile languageTable = ReadTable(ValueFilePath(CString(args.operands.at(0)), folder));
        std::vector<std::string> notes;
        exchange::ImportRecords records;
        if (only == ExportOnly::Changed)
            records = exchange::ImportRecords::Read(tablesFolder, folder.view(), languages, notes);
        for (const auto& note : notes)
            console.err << "vellomar-cli: warning: " << note << '\n';

        exchange::ExportHeader header;
        header.projectName = projectName;
        header.languages.referenceFolder = platform::DisplayUtf8(languages[reference].view());
        header.languages.referenceTag = exchange::LanguageTagOf(languages[reference].view());
        header.languages.languageFolder = platform::DisplayUtf8(folder.view());
        header.languages.languageTag = exchange::LanguageTagOf(folder.view());
        header.generator = "vellomar-cli " + std::string(res::kVersion);
        const auto writer = exchange::MakeFileWriter(format, args.bom);
        const exchange::ExportTables tables{defaultTable, referenceTable, languageTable};

        exchange::ExportResult result;
        const auto content = [&](const platform::fs::ContentWriter& write) {
            result = exchange::ExportLanguage(tables, identifiers, only, &records, header, *writer, write);
            return result.written;
        };
        if (path.empty()) {
            content([&](std::string_view piece) {
                console.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                return static_cast<bool>(console.out);
            });
        } else {
            WriteFileAtomically(path, content);
        }
        const std::string into = path.empty() ? std::string("the export") : Quoted(path);
        for (const auto& left : result.leftOut)
            console.err << "vellomar-cli: " << Quoted(left.identifier) << " is left out of " << into << ": " << left.why
                        << '\n';
        if (!path.empty())
            console.out << platform::DisplayUtf8(folder.view()) << ": " << result.units
                        << (result.units == 1 ? " unit" : " units") << " written to " << Quoted(path)
                        << (result.leftOut.empty() ? "" : " (" + std::to_string(result.leftOut.size()) + " left out)")
                        << '\n';
    }
};

}  // namespace

ExitCode RunExport(const Arguments& args, Console& console)
{
    // The names come first, before the project is locked (they may be typed on standard input).
    const std::optional<std::vector<std::string>> names = NamesGiven(args, console);
    const std::string& directory = args.operands.at(0);
    ExportRun run(args, console);
    run.languages = ProjectLanguages(directory, LockWaitOf(args));
    const std::string where = "\"" + directory + "/String Tables\"";
    run.reference = ReferenceOf(run.languages, args.reference, where);
    run.format = *exchange::FormatNamed(*args.format);
    run.only = args.only ? *exchange::ExportOnlyNamed(*args.only) : ExportOnly::Missing;
    std::vector<std::size_t> targets;
    if (args.allLanguages) {
        for (std::size_t i = 0; i < run.languages.size(); ++i)
            if (i != run.reference)
                targets.push_back(i);
        if (targets.empty())
            throw CliError(ExitCode::Project, where + " has no language but the reference " +
                                                  Quoted(run.languages[run.reference].view()) + " to export");
    } else {
        const CString chosen = ChooseLanguage(run.languages, args.language, where);
        for (std::size_t i = 0; i < run.languages.size(); ++i)
            if (run.languages[i] == chosen)
                targets.push_back(i);
        if (targets.front() == run.reference)
            throw CliError(ExitCode::Usage, Quoted(chosen.view()) +
                                                " is the reference language, which the others are translated from; "
                                                "export another language, or name another reference with --reference");
    }

    const CString folder(directory);
    const CString defaultFile = DefaultFilePath(folder);
    const CString referenceFile = ValueFilePath(folder, run.languages[run.reference]);
    run.tablesFolder = TablesFolderOf(defaultFile);
    run.projectName = ProjectName(directory);
    // Every file is read under one hold of the shared lock, so that they are of one version.
    const ProjectLock lock = LockForReading(run.tablesFolder, LockWaitOf(args));
    run.defaultTable = ReadTable(defaultFile);
    if (!run.defaultTable.existed())
        throw CliError(ExitCode::Project, Quoted(defaultFile.view()) + " does not exist: the project lists no "
                                                                       "identifier to export");
    run.referenceTable = ReadTable(referenceFile);
    if (!run.referenceTable.existed())
        throw CliError(ExitCode::ReadFailed, Quoted(referenceFile.view()) +
                                                 " does not exist: the reference language has no texts to translate "
                                                 "from");
    std::vector<CString> listed = ListEntries(run.defaultTable);
    run.identifiers = names ? SelectInListOrder(listed, *names, defaultFile.str()) : std::move(listed);

    if (!args.allLanguages) {
        run.Export(targets.front(), args.output.value_or(std::string()));
        return ExitCode::Ok;
    }
    std::error_code error;
    std::filesystem::create_directory(*args.output, error);
    if (error || !std::filesystem::is_directory(*args.output, error))
        throw CliError(ExitCode::WriteFailed, "cannot make the folder " + Quoted(*args.output) + ": " +
                                                  (error ? error.message() : std::string("a file has its name")));
    for (const std::size_t language : targets)
        run.Export(language,
                   (std::filesystem::path(*args.output) /
                    (run.languages[language].str() + "." + std::string(exchange::FormatExtension(run.format))))
                       .string());
    return ExitCode::Ok;
}

}  // namespace cli
