// What the dialog tests share: the toolkit on the offscreen platform, fresh project folders,
// and a script of answers for the modal hook that records what was asked.
#pragma once

#include <QMenu>
#include <QMessageBox>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "afx/afxwin.h"
#include "afx/dialog_window.h"
#include "afx/modal_hook.h"
#include "tests/support/temp_dir.h"

namespace ui_test {

// Created on first use, so that listing the tests needs no display.
void EnsureApplication();

using testing_support::TempDir;

// A project folder: "String Tables/Default.shl" listing `identifiers` (omitted when nullopt),
// and one "value.shl" per language of `values` (a language without texts gets a folder only).
struct ProjectLayout {
    std::optional<std::vector<std::string>> identifiers;
    std::map<std::string, std::optional<std::vector<std::pair<std::string, std::string>>>> languages;
};
void MakeProject(const std::filesystem::path& dir, const ProjectLayout& layout);

struct MessageRecord {
    std::string text;
    std::string caption;
    UINT type = 0;
};

// Answers the modal loops of one test: the first dialog (the one under test) runs `body`;
// nested dialogs run `nested` (or are answered with OK); folder browsers run `browse` when it
// is set (a browser it does not end is cancelled), else take the next answer of `folders`
// (none left or nullopt: cancelled); message boxes are recorded, run `box` when it is set and
// get `button` unless it pressed one; popup menus run `popup`, which answers the command chosen
// (none set: dismissed).
class ModalScript {
public:
    std::function<void(CDialog&)> body;
    std::function<int(CDialog&)> nested;
    std::function<void(afx::FolderBrowser&)> browse;
    std::function<void(QMessageBox&)> box;
    std::function<int(QMenu&)> popup;
    std::deque<std::optional<std::string>> folders;
    int button = IDOK;

    std::vector<MessageRecord> messages;
    std::vector<std::string> chooserTitles;
    std::vector<CWnd*> chooserOwners;
    std::vector<std::string> chooserStarts;  // the folder each browser opened at
    std::vector<UINT> nestedTemplates;

    // Runs `dialog` modally under this script; answers DoModal's result.
    INT_PTR Run(CDialog& dialog, int resultAfterBody = IDCANCEL);

private:
    afx::ModalAnswer Answer(const afx::ModalRequest& request);
    CDialog* m_main = nullptr;
    int m_resultAfterBody = IDCANCEL;
};

// The control `id` of a running dialog as its widget type.
template <class Widget>
Widget* ControlOf(CDialog& dialog, int id)
{
    return dialog.Window() ? qobject_cast<Widget*>(dialog.Window()->Control(id)) : nullptr;
}

// The window made active, so that focus and keys behave as on a desktop.
void Activate(QWidget* window);

// A list box's rows as its view shows them, once the items added so far have reached the view
// (they are handed over in one batch through the event loop).
int ShownCount(QWidget* list);
QString ShownItem(QWidget* list, int row);

// Real mouse input on a list item: a plain click, or with shift / ctrl held.
void ClickItem(QWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Click(QWidget* widget);
void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The same, queued as the window system queues input made while the program is busy: it arrives
// the next time events are taken in.
void PostClick(QWidget* widget);
void PostKey(QWidget* widget, Qt::Key key, const QString& text);

}  // namespace ui_test
