/*
 * Turns the operands of an import into plans in three passes over one vector. ReadImportFiles
 * fills in path and parsed content, ChooseImportLanguages sets language and reference as places in
 * `languages`, and PlanImportFiles makes plans and texts. They run in that order, since the
 * reference tables handed to the last pass belong to the references the second one chose. A pass
 * throws CliError at the first file it refuses, so one bad file stops the whole import, and
 * nothing here writes to the project.
 */
#include "cli/import_files.h"

#include "cli/cli_error.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "cli/reference_language.h"
#include "exchange/import_source.h"
#include "exchange/language_tags.h"
#include "platform/display_text.h"
#include "platform/fs/file_read.h"
#include "store/string_tables.h"
#include "store/translation_check.h"

namespace cli {

using namespace store;

namespace {

// The language `file` is for; throws as ChooseImportLanguages says.
std::size_t LanguageOf(const ImportFile& file, const std::vector<CString>& languages, const Arguments& args,
                       const std::string& where)
{
    // --language outranks what the file says and holds for every file of the command, so two files
    // given with it cannot both pass ChooseImportLanguages.
    if (args.language) {
        if (const auto found = FindLanguage(languages, *args.language))
            return *found;
        throw CliError(ExitCode::Project, where + " has no language folder " + Quoted(*args.language) +
                                              "; its languages are " + JoinedNames(languages));
    }
    const exchange::FileLanguages& named = file.file.languages;
    // A folder the project lacks is no error yet: the tag may still find one, so a file that names
    // both gets two chances before the messages below.
    if (!named.languageFolder.empty())
        if (const auto found = FindLanguage(languages, named.languageFolder))
            return *found;
    if (!named.languageTag.empty()) {
        const exchange::TagMatch match = exchange::MatchLanguageTag(languages, named.languageTag);
        switch (match.outcome) {
        case exchange::TagMatch::Outcome::Found:
            return match.folder;
        case exchange::TagMatch::Outcome::Ambiguous: {
            std::vector<CString> candidates;
            for (const std::size_t i : match.candidates)
                candidates.push_back(languages[i]);
            throw CliError(ExitCode::Usage, Quoted(file.path) + " is for the language " + Quoted(named.languageTag) +
                                                ", which names more than one folder of " + where + " (" +
                                                JoinedNames(candidates) + "); name the one with --language");
        }
        case exchange::TagMatch::Outcome::None:
            break;
        }
    }
    if (named.languageFolder.empty() && named.languageTag.empty())
        throw CliError(ExitCode::Usage,
                       Quoted(file.path) + " names no language; name its language folder with --language");
    // Here the file named something that matched nothing. The folder is quoted before the tag:
    // with "0007-German" and the tag "de" both unmatched, the message says "0007-German".
    const std::string& given = named.languageFolder.empty() ? named.languageTag : named.languageFolder;
    throw CliError(ExitCode::Project, Quoted(file.path) + " is for " + Quoted(given) + ", which " + where +
                                          " has no folder for; its languages are " + JoinedNames(languages) +
                                          " (name one with --language)");
}

// The reference language of `file`; throws as ChooseImportLanguages says.
std::size_t FileReferenceOf(const ImportFile& file, const std::vector<CString>& languages, const Arguments& args,
                            const std::string& where)
{
    // The file's own reference folder stands in for --reference where the project has it.
    std::optional<std::string> given = args.reference;
    // Only a clear match takes up the file's folder. With any other outcome it is dropped without
    // an error, and ReferenceOf gets no name and falls back to the default. A --reference on the
    // command line skips this test and goes to ReferenceOf as typed.
    if (!given && !file.file.languages.referenceFolder.empty() &&
        FindReferenceLanguage(languages, file.file.languages.referenceFolder).outcome ==
            ReferenceLanguage::Outcome::Found)
        given = file.file.languages.referenceFolder;
    return ReferenceOf(languages, given, where);
}

}  // namespace

std::vector<ImportFile> ReadImportFiles(const Arguments& args)
{
    std::vector<ImportFile> files;
    // The project folders come first among the operands. Were FolderCount 1, the operands "proj",
    // "a" and "b" would give the files "a" and "b".
    for (std::size_t i = FolderCount(Command::Import); i < args.operands.size(); ++i) {
        ImportFile& file = files.emplace_back();
        file.path = args.operands[i];
        platform::fs::FileContent content;
        std::string why;
        if (!platform::fs::ReadWholeFile(file.path, content, &why))
            throw CliError(ExitCode::ReadFailed,
                           "cannot read " + Quoted(file.path) + ": " + why + "; nothing was written");
        // ReadWholeFile can succeed for a path with nothing there and says so in the stamp, so its
        // result alone is not enough to go on to parsing.
        if (!content.stamp.exists)
            throw CliError(ExitCode::ReadFailed, "cannot read " + Quoted(file.path) +
                                                     ": it does not exist; nothing "
                                                     "was written");
        if (!exchange::ReadTranslationFile(content.bytes, file.file, &why))
            throw CliError(ExitCode::ReadFailed, Quoted(file.path) + ": " + why + "; nothing was written");
    }
    return files;
}

void ChooseImportLanguages(std::vector<ImportFile>& files, const std::vector<CString>& languages, const Arguments& args,
                           const std::string& where)
{
    for (std::size_t f = 0; f < files.size(); ++f) {
        ImportFile& file = files[f];
        file.language = LanguageOf(file, languages, args, where);
        file.reference = FileReferenceOf(file, languages, args, where);
        if (file.language == file.reference)
            throw CliError(ExitCode::Usage, Quoted(file.path) + " is for " + Quoted(languages[file.language].view()) +
                                                ", the reference language the translations are made from; name "
                                                "another with --language or --reference");
        // The files before f have their language by now, so looking back covers each pair once:
        // the third file is compared with the first and the second.
        for (std::size_t g = 0; g < f; ++g)
            if (files[g].language == file.language)
                throw CliError(ExitCode::Usage, Quoted(files[g].path) + " and " + Quoted(file.path) + " are both for " +
                                                    Quoted(languages[file.language].view()) +
                                                    "; import them one after the other");
    }
}

void PlanImportFiles(std::vector<ImportFile>& files, const TableFile& defaultFile,
                     const std::vector<const TableFile*>& referenceFiles)
{
    for (std::size_t f = 0; f < files.size(); ++f) {
        ImportFile& file = files[f];
        // `referenceFiles` must hold a non-null table for each file, in the order of `files`. The
        // plans come first because ImportedTextsTable reads them.
        file.plans = exchange::PlanUnits(file.file, defaultFile, *referenceFiles[f]);
        std::string why;
        if (!exchange::ImportedTextsTable(file.file, file.plans, file.texts, &why))
            throw CliError(ExitCode::ReadFailed, Quoted(file.path) + ": " + why + "; nothing was written");
    }
}

}  // namespace cli
