/*
 * Corrects a path from left to right: each name is looked up in the folder spelled by the names
 * corrected before it, so a wrong case early on does not hide the rest.
 */
#include "platform/fs/path_case.h"

#include <sys/stat.h>

#include <optional>

#include "platform/cstring.h"
#include "platform/fs/dir_list.h"
#include "platform/fs/system_step.h"

namespace platform::fs {

namespace {

// By lstat, so a symbolic link counts as present even when its target is gone.
bool NameExists(const std::string& path)
{
    struct stat st {};
    return Step(WriteStep::Look, [&] { return ::lstat(path.c_str(), &st); }) == 0;
}

std::optional<std::string> OtherCaseMatch(const std::string& folder, const std::string& name)
{
    std::optional<std::string> best;
    std::vector<DirEntry> entries;
    ListDirectory(folder.empty() ? "." : folder, entries);  // an unreadable folder matches nothing
    for (const auto& entry : entries) {
        if (EqualsNoCase(entry.name, name) && (!best || entry.name < *best))
            best = entry.name;
    }
    return best;
}

}  // namespace

std::string ResolvePathCase(const std::string& path)
{
    if (path.empty() || NameExists(path))
        return path;

    std::string resolved;
    size_t pos = 0;
    // Turns false at the first name without a match, after which nothing is looked up. With just
    // "src" on disk, "Src/new/a" gives "src/new/a": Src is corrected, new ends the search, a is
    // copied.
    bool parentExists = true;
    while (pos <= path.size()) {
        const size_t slash = path.find('/', pos);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        std::string component = path.substr(pos, end - pos);
        if (parentExists && !component.empty() && component != "." && component != "..") {
            const std::string folder = resolved;
            if (!NameExists(folder + component)) {
                if (auto match = OtherCaseMatch(folder, component))
                    component = std::move(*match);
                else
                    parentExists = false;
            }
        }
        resolved += component;
        if (slash == std::string::npos)
            break;
        resolved += '/';
        pos = slash + 1;
    }
    return resolved;
}

}  // namespace platform::fs
