// What export and import share of a project: the reference language, chosen by the one rule the
// translation checks follow, and a string table read whole, each failure as the command's error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "store/table_file.h"

namespace cli {

// The reference language of `languages` (see FindReferenceLanguage): `given`, else "0009-English"
// in any letter case. Throws CliError: Project for a `given` the project does not have, Usage
// when it has no "0009-English" to stand in. `where` names the "String Tables" folder.
std::size_t ReferenceOf(const std::vector<CString>& languages, const std::optional<std::string>& given,
                        const std::string& where);

// `path` read whole, or with `entryListOnly` only as far as its entry list (see
// store::TableFile::OpenEntryList); throws CliError (ReadFailed) when it exists but cannot be read.
store::TableFile ReadTable(const CString& path, bool entryListOnly = false);

}  // namespace cli
