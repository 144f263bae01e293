/*
 * Gives a CLI test a throwaway folder and byte-level pictures of what lies in it. A Workspace
 * makes its folder when constructed and deletes it when destroyed; Fixture copies a project in,
 * and two snapshots, taken before and after a command, compare as plain maps from relative path to
 * bytes.
 */
#include "cli_workspace.h"

#include <unistd.h>

#include <stdexcept>

namespace fs = std::filesystem;

namespace cli_test {

Snapshot SnapshotOf(const fs::path& dir)
{
    Snapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            snapshot[fs::relative(entry.path(), dir).string()] = ReadBytes(entry.path());
    return snapshot;
}

Snapshot ProjectFilesOf(const fs::path& dir)
{
    Snapshot snapshot = SnapshotOf(dir);
    // The trailing slash in the pattern means a file goes only when it lies inside such a folder,
    // at whatever depth.
    std::erase_if(snapshot, [](const auto& file) { return file.first.find(".vellomar-undo/") != std::string::npos; });
    return snapshot;
}

Workspace::Workspace()
{
    std::string pattern = (fs::temp_directory_path() / "vellomar-cli-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and m_root can be set only
    // after it succeeds.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
}

Workspace::~Workspace()
{
    std::error_code ignored;
    // Tests make files read-only; give the owner back the right to remove them.
    for (auto it = fs::recursive_directory_iterator(m_root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_root, ignored);
}

std::string Workspace::Fixture(const std::string& name, const std::string& copyName) const
{
    const fs::path copy = m_root / (copyName.empty() ? name : copyName);
    // Without an overwrite option fs::copy throws on a file that is already there, so a second
    // copy of one fixture needs its own copyName.
    fs::copy(fs::path(VELLOMAR_FIXTURES) / "cli" / name, copy, fs::copy_options::recursive);
    return copy.string();
}

fs::path DefaultFile(const std::string& project)
{
    return fs::path(project) / "String Tables" / "Default.shl";
}

fs::path ValueFile(const std::string& project, const std::string& language)
{
    return fs::path(project) / "String Tables" / language / "value.shl";
}

}  // namespace cli_test
