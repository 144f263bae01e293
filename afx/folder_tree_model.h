// The folders of the file system as a tree for the folder browser: a few top folders (the root,
// the home folder), each folder's subfolders listed only when the view first asks for them, by
// the file system's own name bytes. Reads folders; never writes, watches or caches to disk.
#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <string>
#include <vector>

namespace afx {

class FolderTreeModel : public QAbstractItemModel {
public:
    // `tops`: absolute paths shown at the top level in this order, each under its full path.
    explicit FolderTreeModel(std::vector<std::string> tops, QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The path of the folder at `index` as the file system names it, or empty when invalid.
    std::string PathOf(const QModelIndex& index) const;
    // The index of the folder `path` names under the top folder holding it (the longest top
    // that is a leading part of it), listing each folder on the way; where the way stops (a
    // name that is no folder, "..") the last folder reached. Invalid when no top holds it.
    // A hidden folder on the way is listed so that it can be shown.
    QModelIndex Reveal(const std::string& path);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    // Lists the subfolders of `node` once; hidden ones (names beginning with ".") are left out.
    void Fetch(Node* node);
    // The child of `node` named `name`, listed now if the listing left it out; nullptr when
    // `name` is no folder in it.
    Node* ChildNamed(Node* node, const std::string& name);

    std::vector<std::unique_ptr<Node>> m_tops;
};

}  // namespace afx
