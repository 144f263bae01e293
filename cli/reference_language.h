// What check, export and import share of a project: the reference language, chosen by the one
// rule of FindReferenceLanguage and refused in each command's words, and a string table read
// whole, each failure as the command's error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_error.h"
#include "platform/cstring.h"
#include "store/table_file.h"

namespace cli {

// What a command wants its reference language for, as its refusals say it.
struct ReferenceUse {
    std::string_view forGiven;    // after a --reference the project lacks: "to translate from"
    std::string_view forDefault;  // after the "0009-English" it lacks
    std::string_view naming;      // the advice before "--reference LANG"
    std::string_view otherwise;   // another way out, after the project's languages; may be empty
};

// Export's and import's: the language translations are made from.
inline constexpr ReferenceUse kTranslatingFrom{"to translate from", "to translate from",
                                               "name the reference language with", ""};

// The index in `languages` of their reference (see FindReferenceLanguage): `given`, else
// "0009-English" in any letter case; nullopt when none is given and the project has no
// "0009-English". Throws CliError (Project) for a `given` the project does not have. `where`
// names the "String Tables" folder.
std::optional<std::size_t> FindReference(const std::vector<CString>& languages, const std::optional<std::string>& given,
                                         const std::string& where, const ReferenceUse& use);

// The refusal (Usage) of a project that has no "0009-English" to stand in for a reference.
CliError NoReference(const std::vector<CString>& languages, const std::string& where, const ReferenceUse& use);

// FindReference for export and import, which need one: throws NoReference where it finds none.
std::size_t ReferenceOf(const std::vector<CString>& languages, const std::optional<std::string>& given,
                        const std::string& where);

// `path` read whole, or with `entryListOnly` only as far as its entry list (see
// store::TableFile::OpenEntryList); throws CliError (ReadFailed) when it exists but cannot be read.
store::TableFile ReadTable(const CString& path, bool entryListOnly = false);

}  // namespace cli
