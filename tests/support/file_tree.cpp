/*
 * Flattens a folder into a sorted map from relative name to a text description, so two snapshots
 * can be compared with ==.
 */
#include "tests/support/file_tree.h"

#include "tests/support/file_bytes.h"

namespace testing_support {

namespace fs = std::filesystem;

Tree TreeOf(const fs::path& dir, std::string_view leaveOut)
{
    Tree tree;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), dir).string();
        // Skipping a folder does not stop the descent, but its children's names contain its path
        // and so match too.
        if (!leaveOut.empty() && name.find(leaveOut) != std::string::npos)
            continue;
        // symlink_status looks at the link itself, so the link test below can succeed.
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status))
            tree[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (fs::is_directory(status))
            tree[name] = "folder";
        else
            tree[name] =
                "file " + std::to_string(static_cast<unsigned>(status.permissions())) + ": " + ReadBytes(it->path());
    }
    return tree;
}

}  // namespace testing_support
