/*
 * Decides from its spelling whether a name is one the program may touch in a project. The tests
 * build on one another: the language folder rule serves the table and import tests, which in turn
 * serve the test for files a commit may write. Undo folder names go through one number parser, and
 * two builders turn a number back into such a name.
 */
#include "store/project_names.h"

#include "platform/fs/file_ops.h"

namespace store {

namespace project_names {

bool IsLanguageFolderName(std::string_view name)
{
    return !name.empty() && !name.starts_with('.') && name.find('/') == std::string_view::npos;
}

bool IsTableName(std::string_view relative)
{
    if (relative == kDefaultFile)
        return true;
    const size_t slash = relative.find('/');
    return slash != std::string_view::npos && IsLanguageFolderName(relative.substr(0, slash)) &&
           relative.substr(slash + 1) == kValueFile;
}

bool IsImportRecordName(std::string_view relative)
{
    // The length test comes first: it keeps the index and the substr below in range and leaves at
    // least one character for the name.
    return relative.size() > kImportsFolder.size() + 1 && relative.starts_with(kImportsFolder) &&
           relative[kImportsFolder.size()] == '/' && IsLanguageFolderName(relative.substr(kImportsFolder.size() + 1));
}

bool IsCommittedName(std::string_view relative)
{
    return IsTableName(relative) || IsImportRecordName(relative) ||
           (relative.size() == kImportsFolder.size() + 1 + kIgnoreFile.size() && relative.starts_with(kImportsFolder) &&
            relative[kImportsFolder.size()] == '/' && relative.ends_with(kIgnoreFile));
}

bool IsOursBeside(std::string_view name)
{
    return name.find('/') == std::string_view::npos && platform::fs::IsTempName(name);
}

bool IsOursFor(std::string_view name, std::string_view target)
{
    return IsOursBeside(name) && name.size() > target.size() + 1 && name.substr(1, target.size()) == target &&
           name.substr(1 + target.size()).starts_with(".vellomar-");
}

bool ParseUndoNumber(std::string_view name, std::uint64_t& n)
{
    // At most 18 digits keep n below 10^18, which 64 bits hold, so the loop cannot overflow.
    if (name.empty() || name.size() > 18 || name.front() == '0')
        return false;
    n = 0;
    for (const char c : name) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// Use n only for Kept and Pending. For "12.pending" the first parse has already set n to 12 when
// it fails at the dot; the second then parses "12" afresh.
UndoName UndoNameKind(std::string_view name, std::uint64_t& n)
{
    if (name == kIgnoreFile)
        return UndoName::Ignore;
    if (ParseUndoNumber(name, n))
        return UndoName::Kept;
    if (name.ends_with(kPendingSuffix) && ParseUndoNumber(name.substr(0, name.size() - kPendingSuffix.size()), n))
        return UndoName::Pending;
    if (IsOursBeside(name))
        return UndoName::Temp;
    return UndoName::Foreign;
}

bool IsKeptFileName(std::string_view name)
{
    std::uint64_t n = 0;
    // The parser refuses a leading zero and so "0" itself, yet kept files are numbered from 0.
    return name == "0" || ParseUndoNumber(name, n);
}

std::string UndoFolderName(std::uint64_t n)
{
    return std::to_string(n);
}

std::string PendingFolderName(std::uint64_t n)
{
    return std::to_string(n) + std::string(kPendingSuffix);
}

}  // namespace project_names

}  // namespace store
