/*
 * Serves a folder tree to a Qt view, reading each folder from disk only on demand. An index
 * carries a pointer to its node, so NodeOf and IndexOf convert without a search, and an invalid
 * index stands for the level above the tops. Fetch lists a folder once, when the view expands it;
 * Reveal walks a path down through ChildNamed, which fetches first and then adds a folder the
 * listing lacks. Both ways of adding nodes announce the rows to the view and must keep each stored
 * row equal to the node's position among its siblings.
 */
#include "afx/folder_tree_model.h"

#include <sys/stat.h>

#include <QApplication>
#include <QStyle>
#include <algorithm>

#include "platform/display_text.h"
#include "platform/fs/dir_list.h"
#include "platform/fs/listing_order.h"

namespace afx {

struct FolderTreeModel::Node {
    std::string name;  // a top's full path, else the name in its parent
    std::string path;
    Node* parent = nullptr;
    int row = 0;
    bool fetched = false;
    // Held by pointer so that a node keeps its address while the vector grows or shifts; the
    // view's indexes point at it.
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

bool IsFolder(const std::string& path)
{
    // stat follows links, so a link to a folder counts as one; a path that cannot be examined does
    // not.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const std::string& parent, const std::string& name)
{
    return parent.ends_with('/') ? parent + name : parent + "/" + name;
}

// `path` is `top` or lies inside it.
bool Holds(const std::string& top, const std::string& path)
{
    if (!path.starts_with(top))
        return false;
    // The character after the top must be a slash, or "/home/u" would hold "/home/u2"; a top that
    // itself ends in one, such as "/", needs no further check.
    return path.size() == top.size() || top.ends_with('/') || path[top.size()] == '/';
}

}  // namespace

FolderTreeModel::FolderTreeModel(std::vector<std::string> tops, QObject* parent) : QAbstractItemModel(parent)
{
    for (auto& top : tops) {
        const bool shown = std::any_of(m_tops.begin(), m_tops.end(), [&](const auto& t) { return t->path == top; });
        if (shown || !IsFolder(top))
            continue;
        auto node = std::make_unique<Node>();
        node->name = top;
        node->path = std::move(top);
        node->row = static_cast<int>(m_tops.size());
        m_tops.push_back(std::move(node));
    }
}

// Defined here, where Node is complete, as deleting through the unique_ptr members needs.
FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex FolderTreeModel::IndexOf(const Node* node) const
{
    return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

std::string FolderTreeModel::PathOf(const QModelIndex& index) const
{
    const Node* node = NodeOf(index);
    return node ? node->path : std::string();
}

void FolderTreeModel::Fetch(Node* node)
{
    if (node->fetched)
        return;
    // Set ahead of the insertion, during which the view may call back into this model; a second
    // Fetch then returns at once. It also means that an unreadable folder is not tried again.
    node->fetched = true;
    std::vector<std::string> names;
    std::vector<platform::fs::DirEntry> entries;
    platform::fs::ListDirectory(node->path, entries);  // a folder that cannot be read shows none
    for (auto& entry : entries)
        if (entry.isDirectory && !entry.name.starts_with('.'))
            names.push_back(std::move(entry.name));
    // beginInsertRows needs a last row not before the first, and no names would give 0 to -1.
    if (names.empty())
        return;
    std::sort(names.begin(), names.end(), platform::fs::ListedBefore);
    // Three names announce rows 0 to 2. Starting at 0 is right because ChildNamed inserts nothing
    // before Fetch has run.
    beginInsertRows(IndexOf(node), 0, static_cast<int>(names.size()) - 1);
    for (auto& name : names) {
        auto child = std::make_unique<Node>();
        child->path = Join(node->path, name);
        child->name = std::move(name);
        child->parent = node;
        child->row = static_cast<int>(node->children.size());
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

FolderTreeModel::Node* FolderTreeModel::ChildNamed(Node* node, const std::string& name)
{
    Fetch(node);
    auto& children = node->children;
    const auto at = std::find_if(children.begin(), children.end(), [&](const auto& c) { return c->name == name; });
    if (at != children.end())
        return at->get();
    // Left out of the listing (hidden) or made since: shown now, in its place in the order.
    const std::string path = Join(node->path, name);
    if (!IsFolder(path))
        return nullptr;
    const auto place = std::find_if(children.begin(), children.end(),
                                    [&](const auto& c) { return platform::fs::ListedBefore(name, c->name); });
    const int row = static_cast<int>(place - children.begin());
    beginInsertRows(IndexOf(node), row, row);
    auto child = std::make_unique<Node>();
    child->name = name;
    child->path = path;
    child->parent = node;
    child->fetched = false;
    Node* made = child.get();
    children.insert(children.begin() + row, std::move(child));
    // If b belongs between a and c, it goes in at row 1 and c moves from 1 to 2. Renumbering
    // precedes endInsertRows, because Qt and the view may then ask for indexes, which are built
    // from these numbers.
    for (size_t i = static_cast<size_t>(row); i < children.size(); ++i)
        children[i]->row = static_cast<int>(i);
    endInsertRows();
    return made;
}

QModelIndex FolderTreeModel::Reveal(const std::string& path)
{
    Node* node = nullptr;
    for (const auto& top : m_tops)
        if (Holds(top->path, path) && (!node || top->path.size() > node->path.size()))
            node = top.get();
    if (!node)
        return {};
    // For "/home/u/docs" under "/home/u" the walk starts at 7, on the slash: the first name is
    // empty and skipped, the next is "docs", from 8 to the end at 12. Doubled and trailing slashes
    // are skipped the same way.
    size_t at = node->path.size();
    while (at < path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            break;
        Node* child = ChildNamed(node, name);
        if (!child)
            break;
        node = child;
    }
    return IndexOf(node);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Node* node = NodeOf(parent);
    const auto& rows = node ? node->children : m_tops;
    return static_cast<size_t>(row) < rows.size() ? IndexOf(rows[static_cast<size_t>(row)].get()) : QModelIndex();
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeOf(child);
    return node ? IndexOf(node->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // Counts only the children made so far: 0 until the folder has been fetched, whatever it holds
    // on disk.
    const Node* node = NodeOf(parent);
    return static_cast<int>(node ? node->children.size() : m_tops.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(platform::DisplayUtf8(node->name));
    case Qt::ToolTipRole:
        return QString::fromStdString(platform::DisplayUtf8(node->path));
    case Qt::DecorationRole:
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    default:
        return {};
    }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (!node)
        return !m_tops.empty();
    // Not listed yet: offered as expandable, and the listing decides.
    return !node->fetched || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    // The level of the tops is complete from the constructor on, so it has nothing to fetch.
    return node && !node->fetched;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent)
{
    if (Node* node = NodeOf(parent))
        Fetch(node);
}

}  // namespace afx
