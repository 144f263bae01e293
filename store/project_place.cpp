/*
 * Opens a project's folders, finds where a string table name really leads, and finds and removes
 * leftover temporary files. Open must succeed first: it sets the root descriptor and the path of
 * the tables folder beneath it, on which Resolve and FolderOf work. For the sweep, SweepSpots
 * picks the folders, ForEachLeftover filters their names, and HasLeftovers and Sweep differ only
 * in what they do with a hit.
 */
#include "store/project_place.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/fs/file_ops.h"
#include "platform/fs/file_stamp.h"
#include "store/project_names.h"

namespace store {

namespace {

using platform::fs::NameKind;

std::string WithoutSlash(const std::string& folder)
{
    return folder.size() > 1 && folder.ends_with('/') ? folder.substr(0, folder.size() - 1) : folder;
}

std::string RealPathOf(const std::string& path)
{
    // realpath allocates its result with malloc, hence free as the deleter; a path that does not
    // resolve gives "".
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.empty() ? "." : path.c_str(), nullptr),
                                                     &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string FolderOpenError(int err)
{
    if (err == ENOENT)
        return "its folder does not exist";
    if (err == ENOTDIR)
        return "a part of its folder's path is not a folder";
    if (err == ELOOP)
        return "a folder on its way is a symbolic link";
    return "opening its folder: " + platform::fs::ErrorText(err);
}

}  // namespace

std::string ProjectFolderOf(const std::string& tablesFolder)
{
    return platform::fs::FolderOf(WithoutSlash(tablesFolder));
}

bool ProjectPlace::Open(const std::string& tablesFolder, bool followOut, std::string* error)
{
    *this = ProjectPlace();
    m_rootPath = ProjectFolderOf(tablesFolder);
    m_tablesPath = tablesFolder;
    m_root = platform::fs::OpenFolder(m_rootPath, error);
    if (!m_root)
        return false;
    const std::string tablesName = platform::fs::NameOf(WithoutSlash(tablesFolder));
    platform::fs::LinkWalk walk;
    // A failed walk still counts as opened: m_tables stays Missing, and only a project folder that
    // cannot be opened gives false.
    if (!platform::fs::WalkBeneath(m_root.get(), RealPathOf(m_rootPath), tablesName, walk, error))
        return true;
    if (walk.inside && walk.kind == NameKind::Folder) {
        m_tablesBeneath = walk.path;
        m_tablesFd = platform::fs::OpenFolderBeneath(m_root.get(), walk.path, error);
        m_tables = m_tablesFd ? Tables::Folder : Tables::Missing;
        return true;
    }
    // What gets past this test is a link that leads out of the project, or one that stays inside
    // but leads to nothing.
    if (!walk.viaLink || (walk.inside && walk.exists))
        return true;  // none there, or something that is no folder: there is nothing of ours
    m_tables = Tables::LinkedOut;
    m_linkedOut = {m_rootPath + tablesName, walk.inside ? m_rootPath + walk.path : walk.path, !walk.exists};
    // A link that leads nowhere gives an empty path here, and the place then stays LinkedOut even
    // with followOut. For a link to "/data/shared", the root becomes "/data/", m_tablesPath
    // "/data/shared/" and m_tablesBeneath "shared".
    const std::string real = RealPathOf(tablesFolder);
    if (!followOut || real.empty() || walk.kind != NameKind::Folder)
        return true;
    // Followed with the user's leave: the folder it leads to is looked after as that project's.
    m_rootPath = platform::fs::FolderOf(real);
    m_tablesPath = real + "/";
    m_tablesBeneath = platform::fs::NameOf(real);
    m_root = platform::fs::OpenFolder(m_rootPath, error);
    if (!m_root)
        return false;
    m_tablesFd = platform::fs::OpenFolderBeneath(m_root.get(), m_tablesBeneath, error);
    m_tables = m_tablesFd ? Tables::Folder : Tables::Missing;
    return true;
}

bool ProjectPlace::Resolve(const std::string& name, TableTarget& target, std::string* error)
{
    target = {};
    target.name = name;
    // Nothing is looked up behind a link that was not followed: exists stays false, and the path
    // is only put together from the link's end and the name.
    if (m_tables == Tables::LinkedOut) {
        target.inside = false;
        target.viaLink = true;
        target.outside = m_linkedOut;
        target.path = m_linkedOut.pointsTo + "/" + name;
        return true;
    }
    platform::fs::LinkWalk walk;
    // The walk starts at the project folder, not at "String Tables", so a table's link to
    // elsewhere in the project still counts as inside.
    if (!platform::fs::WalkBeneath(m_root.get(), RealPathOf(m_rootPath), m_tablesBeneath + "/" + name, walk, error))
        return false;
    target.inside = walk.inside;
    target.viaLink = walk.viaLink;
    target.exists = walk.exists;
    target.path = walk.path;
    if (target.NeedsLeave())
        target.outside = {m_rootPath + walk.link, walk.inside ? m_rootPath + walk.path : walk.path, !walk.exists};
    return true;
}

// Files of one folder share one descriptor, which this object owns: callers must not close it, and
// the next Open ends it. A failed open is not stored, so a later call tries again.
int ProjectPlace::FolderOf(const std::string& path, std::string* error)
{
    const std::string folder = platform::fs::FolderOf(path);
    auto found = m_folders.find(folder);
    if (found == m_folders.end()) {
        platform::fs::UniqueFd fd = folder.starts_with('/')
                                        ? platform::fs::OpenFolder(folder)
                                        : platform::fs::OpenFolderBeneath(m_root.get(), WithoutSlash(folder));
        if (!fd) {
            if (error)
                *error = FolderOpenError(errno);
            return -1;
        }
        found = m_folders.emplace(folder, std::move(fd)).first;
    }
    return found->second.get();
}

std::vector<ProjectPlace::SweepSpot> ProjectPlace::SweepSpots()
{
    std::vector<SweepSpot> spots;
    if (m_tables != Tables::Folder)
        return spots;
    const std::string tables = m_tablesBeneath + "/";
    spots.push_back({tables, {}});
    std::vector<std::string> names{std::string(project_names::kDefaultFile)};
    std::vector<platform::fs::NameEntry> entries;
    platform::fs::ListFolderFd(m_tablesFd.get(), entries);
    for (const auto& entry : entries) {
        if (entry.kind != NameKind::Folder || platform::fs::IsTempName(entry.name))
            continue;
        spots.push_back({tables + entry.name + "/", {}});
        if (project_names::IsLanguageFolderName(entry.name))
            names.push_back(entry.name + "/" + std::string(project_names::kValueFile));
    }
    for (const auto& name : names) {
        const int folder = FolderOf(tables + name, nullptr);
        platform::fs::NameLook look;
        TableTarget target;
        if (folder < 0 || !platform::fs::LookIn(folder, platform::fs::NameOf(name), look) ||
            look.kind != NameKind::Link || !Resolve(name, target, nullptr) || !target.inside || !target.exists)
            continue;
        // With a slash put in front, "Sub/String Tables/" matches as a whole folder name, while
        // "My String Tables/" does not.
        const std::string targetFolder = platform::fs::FolderOf(target.path);
        // Our own folders are swept whole already; another project's are its own to sweep.
        if (targetFolder.starts_with(tables) ||
            ("/" + targetFolder).find("/" + std::string(project_names::kTablesFolder) + "/") != std::string::npos)
            continue;
        spots.push_back({targetFolder, platform::fs::NameOf(target.path)});
    }
    return spots;
}

void ProjectPlace::ForEachLeftover(
    const std::function<bool(const SweepSpot&, int folder, const std::string& name)>& visit)
{
    for (const auto& spot : SweepSpots()) {
        const int fd = FolderOf(spot.folder, nullptr);
        std::vector<platform::fs::NameEntry> entries;
        if (fd < 0 || !platform::fs::ListFolderFd(fd, entries))
            continue;
        // The listing is complete before the first visit, so visit may remove the file it is
        // given. When visit returns false, the walk over all spots ends, not just this folder.
        for (const auto& entry : entries) {
            const bool ours = spot.onlyFor.empty() ? project_names::IsOursBeside(entry.name)
                                                   : project_names::IsOursFor(entry.name, spot.onlyFor);
            if (entry.kind == NameKind::File && ours && !visit(spot, fd, entry.name))
                return;
        }
    }
}

bool ProjectPlace::HasLeftovers()
{
    bool found = false;
    // The comma expression sets found and then returns false, so the first hit ends the walk.
    ForEachLeftover([&](const SweepSpot&, int, const std::string&) { return found = true, false; });
    return found;
}

// A running copy's files are named like leftovers, so the caller must hold the exclusive lock, and
// must complete a journal first, as the originals it names would go too. One failed removal does
// not stop the rest.
void ProjectPlace::Sweep()
{
    ForEachLeftover([&](const SweepSpot& spot, int folder, const std::string& name) {
        std::string why;
        if (!platform::fs::RemoveIn(folder, name, &why))
            Notify("\"" + m_rootPath + spot.folder + name +
                   "\", a file left by an earlier copy, could not be removed (" + why + "); it may be removed by hand");
        return true;
    });
}

}  // namespace store
