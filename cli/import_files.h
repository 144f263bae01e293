// The translation files of an import, read and decided before the project is written: each file
// whole and parsed, the language folder it is for, the reference language it was made from, and
// what becomes of each of its units.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "exchange/import_plan.h"
#include "exchange/translation_file.h"
#include "platform/cstring.h"
#include "store/table_file.h"

namespace cli {

struct ImportFile {
    std::string path;  // as given
    exchange::TranslationFile file;
    std::size_t language = 0;               // its language folder, by its place among the project's
    std::size_t reference = 0;              // the language its reference texts are of
    std::vector<exchange::UnitPlan> plans;  // one per unit of `file`
    std::string texts;                      // the texts to import as a string table (see exchange::ImportedTextsTable)
};

// Reads and parses each file of the command line. Throws CliError: ReadFailed for a file that
// cannot be read or that its reader refuses (naming the file and the line).
std::vector<ImportFile> ReadImportFiles(const Arguments& args);

// Decides each file's language among the project's `languages` (--language; else the folder the
// file names; else its language tag, see exchange::MatchLanguageTag) and its reference (--reference;
// else the reference folder the file names when the project has it; else "0009-English").
// Throws CliError: Project when the project has no such language, Usage when a tag names two
// folders, a file names no language, two files are for one language, or a file is for its own
// reference language.
void ChooseImportLanguages(std::vector<ImportFile>& files, const std::vector<CString>& languages, const Arguments& args,
                           const std::string& where);

// Plans each unit of each file against the project's identifiers (every numbered entry of
// `defaultFile`) and the reference texts of its language (referenceFiles[f] for files[f]), and
// makes the table of the texts to import. Throws CliError (ReadFailed) for a text no string table
// can hold, naming the file and the line.
void PlanImportFiles(std::vector<ImportFile>& files, const store::TableFile& defaultFile,
                     const std::vector<const store::TableFile*>& referenceFiles);

}  // namespace cli
