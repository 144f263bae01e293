// The folder browser, standing in for the shell's: a modal dialog owned by a window, with a tree
// of folders (the file system's root and the home folder at the top), a line showing the chosen
// folder where a path can be typed, OK and Cancel. It keeps no history and writes nothing.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "platform/cstring.h"

class CWnd;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace afx {

class FolderTreeModel;

class FolderBrowser : public QDialog {
public:
    // Shows `title` above the tree and opens at `start` when it names a folder, else at the
    // home folder.
    FolderBrowser(const CString& title, const CString& start, QWidget* owner);
    ~FolderBrowser() override;

    // The folder it opened at, as the file system names it.
    const CString& StartFolder() const { return m_start; }
    // After OK: the folder chosen, bytes as the file system names it; nothing otherwise.
    const std::optional<CString>& Chosen() const { return m_chosen; }
    // OK, Cancel, Escape or the close box has ended it.
    bool Ended() const { return m_ended; }

    // Its parts, for tests and pictures.
    QTreeView* Tree() const { return m_tree; }
    QLineEdit* FolderLine() const { return m_line; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* Problem() const { return m_problem; }
    FolderTreeModel& Model() const { return *m_model; }

    // OK: ends the dialog with the folder the line names, or, when it names none, stays open
    // and says why under the line.
    void accept() override;
    void done(int result) override;

private:
    void TreeChanged(const QModelIndex& current);
    // The folder the line names, bytes as the file system names it: a typed path read against
    // the folder chosen in the tree when it is not absolute, "~" the home folder.
    std::string LineFolder() const;
    std::string BaseFolder() const;

    CString m_start;
    std::string m_home;
    std::string m_shown;  // the folder the line shows when the user has not typed over it
    bool m_typed = false;
    bool m_ended = false;
    std::optional<CString> m_chosen;
    FolderTreeModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QLineEdit* m_line = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The home folder as the file system names it: $HOME without a trailing separator, else "/".
std::string HomeFolder();

}  // namespace afx

// Shows the folder browser owned by `owner` and answers the chosen folder as the file system
// names it (bytes unchanged), or nothing when the user cancels. `start` is the folder to open
// at; empty (or no folder) opens at home. While a modal hook is set, the browser is built and
// shown and the hook answers it: a browser the hook ended (OK, Cancel) answers as it was
// ended, otherwise the hook's answer stands.
std::optional<CString> BrowseForFolder(CWnd* owner, const CString& title, const CString& start = CString());
