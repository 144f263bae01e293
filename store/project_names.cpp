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

bool IsOursBeside(std::string_view name)
{
    return name.find('/') == std::string_view::npos && platform::fs::IsTempName(name);
}

bool IsOursFor(std::string_view name, std::string_view target)
{
    return IsOursBeside(name) && name.size() > target.size() + 1 && name.substr(1, target.size()) == target &&
           name.substr(1 + target.size()).starts_with(".vellomar-");
}

}  // namespace project_names

}  // namespace store
