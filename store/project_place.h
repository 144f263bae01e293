// A project's folders held open as descriptors, for every step its journal, its commit, its
// recovery and the sweep of its leftovers take: the project folder (the one that holds
// "String Tables"), "String Tables" itself, and the folders of the files a commit writes, each
// reached beneath the project folder without following a link. Where a string table leads once
// its links are followed is found here, and so is whether that stays inside the project.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/link_walk.h"
#include "platform/fs/unique_fd.h"
#include "store/project_host.h"

namespace store {

// Where a string table of the project is written: the file itself, or what its links lead to.
struct TableTarget {
    std::string name;    // the string table, relative to "String Tables" (one of project_names)
    bool inside = true;  // `path` is beneath the project folder, reached by links that stay there
    bool viaLink = false;
    bool exists = false;
    // Inside: relative to the project folder, plain names only. Outside: an absolute path.
    std::string path;
    OutsideLink outside;  // set when the write would leave the project or lead nowhere
    bool NeedsLeave() const { return !inside || (viaLink && !exists); }
};

class ProjectPlace {
public:
    enum class Tables {
        Folder,     // "String Tables" is a folder (or a link to one inside the project)
        Missing,    // there is none, or it cannot be looked at (*error of Open says why)
        LinkedOut,  // a link that leads out of the project or to nothing (see linkedOut())
    };

    // Opens the project whose "String Tables" folder is `tablesFolder` (ending in '/'). With
    // `followOut`, a "String Tables" that is a link out of the project is followed, and the folder
    // holding what it leads to counts as the project folder. False (*error says why) only when the
    // project folder itself cannot be opened.
    bool Open(const std::string& tablesFolder, bool followOut, std::string* error);

    Tables tables() const { return m_tables; }
    const OutsideLink& linkedOut() const { return m_linkedOut; }
    int root() const { return m_root.get(); }
    int tablesFd() const { return m_tablesFd.get(); }
    // The project folder and "String Tables" as paths (ending in '/'), for messages and for the
    // journal's paths: the same as given, unless "String Tables" is a link that was followed.
    const std::string& rootPath() const { return m_rootPath; }
    const std::string& tablesPath() const { return m_tablesPath; }
    // "String Tables" as a path beneath the project folder (plain names).
    const std::string& tablesBeneath() const { return m_tablesBeneath; }

    // Where the string table `name` (relative to "String Tables") leads.
    bool Resolve(const std::string& name, TableTarget& target, std::string* error);

    // The folder that holds `path` (a target's path: relative to the project folder, or absolute
    // for one outside), opened beneath the project folder without following links (by its path
    // when absolute). Kept open for later calls; -1 when it cannot be opened (*error says why).
    int FolderOf(const std::string& path, std::string* error);

    // Removes our temporary files and kept originals left where store/project_names.h says. A file
    // that cannot be removed is told once per run (Notify). Nothing when "String Tables" is not a
    // folder.
    void Sweep();
    // Whether the sweep would find something.
    bool HasLeftovers();

private:
    // A folder the sweep looks in (relative to the project folder), and the one file whose files
    // of ours alone it removes there ("": every file of ours).
    struct SweepSpot {
        std::string folder;
        std::string onlyFor;
    };
    std::vector<SweepSpot> SweepSpots();
    // Visits each file of ours the sweep would remove, with its folder's descriptor; stops when
    // `visit` returns false.
    void ForEachLeftover(const std::function<bool(const SweepSpot&, int folder, const std::string& name)>& visit);

    platform::fs::UniqueFd m_root;
    platform::fs::UniqueFd m_tablesFd;
    std::string m_rootPath;
    std::string m_tablesPath;
    std::string m_tablesBeneath;
    Tables m_tables = Tables::Missing;
    OutsideLink m_linkedOut;
    std::map<std::string, platform::fs::UniqueFd> m_folders;
};

// "P/String Tables/" -> "P/": the folder that holds the "String Tables" folder `tablesFolder`.
std::string ProjectFolderOf(const std::string& tablesFolder);

}  // namespace store
