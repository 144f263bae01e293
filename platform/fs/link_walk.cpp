/*
 * Follows a path name by name, with the names still to come in one queue and those already passed
 * in a list; a link's text goes to the front of the queue, so its names are treated like the
 * others. WalkBeneath works on open folders, one descriptor per level, and hands over to
 * WalkOutside, which looks at absolute paths, once a ".." climbs above the start or a link is
 * absolute. That change is final: a path that later comes back beneath the folder still counts as
 * outside.
 */
#include "platform/fs/link_walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "platform/fs/system_step.h"

namespace platform::fs {

namespace {

// The count runs on from WalkBeneath into WalkOutside, so a link that points at itself ends with
// ELOOP at the 41st hop instead of looping.
constexpr int kMaxLinkHops = 40;

// Empty names are dropped, so "/a//b/" gives a, b. The leading slash is lost with them; callers
// that must know of it test the text themselves.
std::deque<std::string> NamesOf(std::string_view path)
{
    std::deque<std::string> names;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > at)
            names.emplace_back(path.substr(at, end - at));
        if (slash == std::string_view::npos)
            break;
        at = slash + 1;
    }
    return names;
}

// With c still to come, the text "../x" makes the queue "..", x, c.
void PutFirst(std::deque<std::string>& rest, std::string_view path)
{
    std::deque<std::string> names = NamesOf(path);
    rest.insert(rest.begin(), names.begin(), names.end());
}

std::string Joined(const std::vector<std::string>& names, const std::deque<std::string>& rest, bool absolute)
{
    std::string path = absolute ? "/" : "";
    for (const auto& name : names)
        path += (path.empty() || path == "/" ? "" : "/") + name;
    for (const auto& name : rest)
        path += (path.empty() || path == "/" ? "" : "/") + name;
    return path;
}

bool TooManyLinks(std::string* error)
{
    if (error)
        *error = "following its symbolic links: " + ErrorText(ELOOP);
    // Set last, since building the message may change errno.
    errno = ELOOP;
    return false;
}

std::string RealPathOf(const std::string& path)
{
    // Resolved first so that links in the root's own path are neither counted as hops nor set
    // viaLink; when realpath fails the path is walked as given.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// The rest of a walk that has left its folder: the names looked at by path, no descriptor kept,
// since nothing is done there without the user's leave.
bool WalkOutside(std::deque<std::string> rest, int hops, LinkWalk& walk, std::string* error)
{
    walk.inside = false;
    std::vector<std::string> names;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            // The parent of "/" is "/" itself, so a ".." with nothing to drop is passed over.
            if (!names.empty())
                names.pop_back();
            continue;
        }
        names.push_back(name);
        const std::string path = Joined(names, {}, true);
        struct stat st {};
        if (Step(WriteStep::Look, [&] { return ::lstat(path.c_str(), &st); }) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) {
                if (error)
                    *error = "looking at \"" + path + "\": " + ErrorText(errno);
                return false;
            }
            walk.exists = false;
            walk.kind = NameKind::Missing;
            walk.path = Joined(names, rest, true);
            return true;
        }
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinkHops)
                return TooManyLinks(error);
            // Some file systems give a link's size as 0, hence the PATH_MAX fallback. The extra
            // byte makes a cut text visible: a completely filled buffer means that more may
            // follow.
            std::vector<char> text(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
            const ssize_t n = Step(WriteStep::Look, [&] { return ::readlink(path.c_str(), text.data(), text.size()); });
            if (n < 0 || static_cast<size_t>(n) >= text.size()) {
                if (error)
                    *error = "reading the link \"" + path + "\": " + ErrorText(n < 0 ? errno : ENAMETOOLONG);
                return false;
            }
            const std::string_view target(text.data(), static_cast<size_t>(n));
            walk.viaLink = true;
            // A relative text starts from the folder holding the link, so the link's own name
            // goes; an absolute one starts again from "/".
            names.pop_back();
            if (target.starts_with('/'))
                names.clear();
            PutFirst(rest, target);
            continue;
        }
        walk.kind = S_ISDIR(st.st_mode) ? NameKind::Folder : S_ISREG(st.st_mode) ? NameKind::File : NameKind::Other;
        if (!rest.empty() && walk.kind != NameKind::Folder) {
            walk.exists = false;
            walk.kind = NameKind::Missing;
            walk.path = Joined(names, rest, true);
            return true;
        }
    }
    walk.exists = true;
    walk.path = Joined(names, {}, true);
    return true;
}

}  // namespace

// "a/" fails too: after its slash one more, empty name is looked at.
bool IsPlainRelative(std::string_view path)
{
    if (path.empty() || path.starts_with('/'))
        return false;
    size_t at = 0;
    for (;;) {
        const size_t slash = path.find('/', at);
        const std::string_view name = path.substr(at, slash == std::string_view::npos ? path.npos : slash - at);
        if (name.empty() || name == "." || name == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        at = slash + 1;
    }
}

bool WalkBeneath(int root, const std::string& rootPath, std::string_view relative, LinkWalk& walk, std::string* error)
{
    walk = {};
    std::deque<std::string> rest = NamesOf(relative);
    std::vector<std::string> names;
    std::vector<UniqueFd> folders;  // folders[i]: the folder names[0..i) leads to
    folders.push_back(OpenFolderBeneath(root, "", error));
    if (!folders.back())
        return false;
    int hops = 0;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            if (names.empty()) {
                // Above the folder the walk began in: it leaves it.
                rest.push_front(name);
                // The root's real path goes in front of the "..": from /srv/p, "../x" becomes srv,
                // p, "..", x and ends at /srv/x.
                PutFirst(rest, RealPathOf(rootPath));
                return WalkOutside(std::move(rest), hops, walk, error);
            }
            // Both stacks shrink together: the descriptor on top must be that of the folder in
            // which the next name is looked up.
            names.pop_back();
            folders.pop_back();
            continue;
        }
        NameLook look;
        if (!LookIn(folders.back().get(), name, look, error))
            return false;
        const std::string here = Joined(names, {name}, false);
        if (look.kind == NameKind::Link) {
            if (++hops > kMaxLinkHops)
                return TooManyLinks(error);
            std::string text;
            if (!ReadLinkIn(folders.back().get(), name, text, error))
                return false;
            if (!walk.viaLink) {
                walk.link = here;
                walk.linkText = text;
            }
            walk.viaLink = true;
            if (text.starts_with('/')) {
                PutFirst(rest, text);
                return WalkOutside(std::move(rest), hops, walk, error);
            }
            PutFirst(rest, text);
            continue;
        }
        walk.kind = look.kind;
        names.push_back(name);
        if (look.kind == NameKind::Missing || (look.kind != NameKind::Folder && !rest.empty())) {
            walk.exists = false;
            walk.kind = NameKind::Missing;
            walk.path = Joined(names, rest, false);
            return true;
        }
        // The last name is not opened, so it may be a file or an unreadable folder.
        // OpenFolderBeneath refuses links, so a name swapped for one since the look fails here
        // rather than leading away.
        if (!rest.empty()) {
            folders.push_back(OpenFolderBeneath(folders.back().get(), name, error));
            if (!folders.back())
                return false;
        }
    }
    walk.exists = !names.empty() || relative.empty();
    if (names.empty())
        walk.kind = NameKind::Folder;
    walk.path = Joined(names, {}, false);
    return true;
}

}  // namespace platform::fs
