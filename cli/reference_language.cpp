/*
 * Settles which language a command translates from, or words the refusal, and reads single tables.
 * FindReference leaves the choice to the store and throws only for a given name the project lacks;
 * ReferenceOf also refuses a missing default, through NoReference. The ReferenceUse passed along
 * supplies each command's wording.
 */
#include "cli/reference_language.h"

#include "cli/cli_error.h"
#include "cli/project_side.h"
#include "cli/quoted.h"
#include "store/string_tables.h"
#include "store/translation_check.h"

namespace cli {

std::optional<std::size_t> FindReference(const std::vector<CString>& languages, const std::optional<std::string>& given,
                                         const std::string& where, const ReferenceUse& use)
{
    const store::ReferenceLanguage found =
        store::FindReferenceLanguage(languages, given ? std::optional<std::string_view>(*given) : std::nullopt);
    switch (found.outcome) {
    case store::ReferenceLanguage::Outcome::Found:
        return found.index;
    case store::ReferenceLanguage::Outcome::NotAmong:
        // Reads `*given`, which relies on this outcome arising only when a name was given.
        throw CliError(ExitCode::Project, where + " has no language folder " + Quoted(*given) + " " +
                                              std::string(use.forGiven) + "; its languages are " +
                                              JoinedNames(languages));
    // Not thrown here, so that a caller able to work without a reference can go on with nullopt.
    case store::ReferenceLanguage::Outcome::NoDefault:
        break;
    }
    return std::nullopt;
}

// Returns the error for the caller to throw. `otherwise` is appended directly after the bracket,
// so it must bring its own space or punctuation.
CliError NoReference(const std::vector<CString>& languages, const std::string& where, const ReferenceUse& use)
{
    return CliError(ExitCode::Usage, where + " has no \"" + std::string(store::kDefaultLanguage) + "\" " +
                                         std::string(use.forDefault) + "; " + std::string(use.naming) +
                                         " --reference LANG (its languages are " + JoinedNames(languages) + ")" +
                                         std::string(use.otherwise));
}

std::size_t ReferenceOf(const std::vector<CString>& languages, const std::optional<std::string>& given,
                        const std::string& where)
{
    if (const auto found = FindReference(languages, given, where, kTranslatingFrom))
        return *found;
    throw NoReference(languages, where, kTranslatingFrom);
}

store::TableFile ReadTable(const CString& path, bool entryListOnly)
{
    store::TableFile table;
    std::string why;
    // `why` is used only when memory was not the cause; the out-of-memory message gives the file's
    // size instead.
    if (!(entryListOnly ? store::TableFile::OpenEntryList(path, table, &why)
                        : store::TableFile::Open(path, table, &why)))
        throw CliError(ExitCode::ReadFailed, table.outOfMemory() ? OutOfMemoryMessage(table.path())
                                                                 : "cannot read " + Quoted(table.path()) + ": " + why);
    return table;
}

}  // namespace cli
