/*
 * Lets the user pick a folder from a tree or type its path, and answers it as raw file-system
 * bytes. The path is kept as bytes beside the display text: a tree selection stores it and fills
 * the line, while typing marks the line as the source instead. OK turns whichever is current into
 * an absolute path, checks it on disk, and either ends the dialog with it or shows a message and
 * stays open. BrowseForFolder runs the dialog modally, or shows it and hands it to a modal hook
 * when one is set.
 */
#include "afx/folder_browser.h"

#include <sys/stat.h>

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdlib>

#include "afx/dialog_window.h"
#include "afx/folder_tree_model.h"
#include "afx/modal_hook.h"
#include "afx/wait_cursor.h"
#include "afx/window_text.h"
#include "afx/wnd.h"
#include "platform/display_text.h"

namespace afx {

namespace {

enum class Kind { Folder, Other, Missing };

Kind KindOf(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder. Any failure counts as
    // Missing, including a dangling link or a parent folder that may not be searched.
    if (::stat(path.c_str(), &st) != 0)
        return Kind::Missing;
    return S_ISDIR(st.st_mode) ? Kind::Folder : Kind::Other;
}

QString Shown(const std::string& bytes)
{
    return QString::fromStdString(platform::DisplayUtf8(bytes));
}

// Trailing separators go, as the shell's browser never answers them, except the root's own.
std::string WithoutTrailingSeparators(std::string path)
{
    // The size test keeps the root: "/a//" becomes "/a", "//" becomes "/", and an empty path stays
    // empty.
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

// Moves `reached` (an absolute path) to the folder ".." after it leads to, as the file system
// goes: after a symbolic link, to the parent of where the link leads, not of the folder the link
// stands in. False, `reached` unchanged, when no folder is there (a name that is missing or a
// file, a link that leads nowhere): the file system would stop there too.
bool StepUp(std::string& reached)
{
    if (reached == "/")
        return true;  // the root is its own parent
    struct stat st {};
    // lstat looks at the last name itself; stat would follow a link and hide that its target has
    // to be resolved first.
    if (::lstat(reached.c_str(), &st) != 0)
        return false;
    std::string from = reached;
    if (S_ISLNK(st.st_mode)) {
        // With a null buffer realpath allocates the result, which is freed once copied. With
        // /home/u/link leading to /data/sub, `from` becomes /data/sub and the step up gives /data,
        // not /home/u.
        char* target = ::realpath(reached.c_str(), nullptr);
        if (!target)
            return false;
        from = target;
        std::free(target);
    }
    if (::stat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    const size_t slash = from.rfind('/');
    // A slash at position 0 means a folder directly under the root, where the cut would leave an
    // empty string.
    reached = slash == 0 ? "/" : from.substr(0, slash);
    return true;
}

// `path` (absolute) with its "." and ".." steps taken as the file system takes them. Other links
// stay as they are named, as the tree shows them. Where a ".." cannot be taken, the rest stays as
// it was, for the folder check to find missing.
std::string ResolvedSteps(const std::string& path)
{
    std::string reached = "/";
    size_t at = 0;
    while (at < path.size()) {
        const size_t stepStart = at;
        // The last step has no slash after it, so its end is the path's length; `at` then passes
        // the end and stops the loop.
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string step = path.substr(at, end - at);
        at = end + 1;
        // Empty steps come from the leading slash and from doubled ones: "//a/./b" gives "/a/b".
        if (step.empty() || step == ".")
            continue;
        // For /a/none/../b with "none" missing, the answer is /a/none/../b, which KindOf reports
        // as Missing. `reached` is never "/" in that fallback, since StepUp succeeds there.
        if (step != "..")
            reached += (reached.ends_with('/') ? "" : "/") + step;
        else if (!StepUp(reached))
            return reached + "/" + path.substr(stepStart);
    }
    return reached;
}

}  // namespace

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    const std::string path = WithoutTrailingSeparators(home ? home : "");
    return path.empty() ? std::string("/") : path;
}

FolderBrowser::FolderBrowser(const CString& title, const CString& start, QWidget* owner)
    : QDialog(owner), m_home(HomeFolder())
{
    setWindowTitle(QStringLiteral("Browse For Folder"));
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(true);

    auto* instruction = new QLabel(ToDisplay(title), this);
    instruction->setTextFormat(Qt::PlainText);
    instruction->setWordWrap(true);

    m_model = new FolderTreeModel({"/", m_home}, this);
    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column grows to its widest row rather than to the view, so deep or long names scroll
    // sideways instead of being cut short.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);

    auto* lineLabel = new QLabel(QStringLiteral("&Folder:"), this);
    m_line = new QLineEdit(this);
    lineLabel->setBuddy(m_line);
    m_problem = new QLabel(this);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->hide();

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(lineLabel);
    lineRow->addWidget(m_line, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instruction);
    layout->addWidget(m_tree, 1);
    layout->addLayout(lineRow);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);
    setTabOrder(m_tree, m_line);
    setTabOrder(m_line, m_ok);
    setTabOrder(m_ok, m_cancel);
    resize(fontMetrics().averageCharWidth() * 56, fontMetrics().height() * 28);

    connect(m_ok, &QPushButton::clicked, this, &FolderBrowser::accept);
    connect(m_cancel, &QPushButton::clicked, this, &FolderBrowser::reject);
    // The selection model is made by setModel, so this connection has to come after it.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { TreeChanged(current); });
    // textEdited fires for the user's changes only, not for setText, so filling the line from the
    // tree does not mark it as typed.
    connect(m_line, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        m_problem->hide();
    });
    connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });

    const std::string wanted = WithoutTrailingSeparators(start.str());
    m_start = CString(!wanted.empty() && KindOf(wanted) == Kind::Folder ? wanted : m_home);
    const QModelIndex at = m_model->Reveal(m_start.str());
    // Only the folders above the start are opened, enough to make its row visible; the start
    // itself stays closed.
    for (QModelIndex above = at.parent(); above.isValid(); above = above.parent())
        m_tree->expand(above);
    // This runs TreeChanged, which sets m_shown to the tree's path, so the start folder's own
    // spelling must be put in after it.
    m_tree->setCurrentIndex(at);
    m_tree->scrollTo(at);
    // The folder as it was set, which may be spelt otherwise than the tree's way to it.
    m_shown = m_start.str();
    m_line->setText(Shown(m_shown));
    m_ok->setEnabled(!m_line->text().isEmpty());
    m_tree->setFocus(Qt::OtherFocusReason);
}

FolderBrowser::~FolderBrowser() = default;

void FolderBrowser::TreeChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    m_shown = m_model->PathOf(current);
    m_typed = false;
    m_line->setText(Shown(m_shown));
    m_problem->hide();
}

std::string FolderBrowser::BaseFolder() const
{
    const std::string selected = m_model->PathOf(m_tree->currentIndex());
    return selected.empty() ? m_home : selected;
}

std::string FolderBrowser::LineFolder() const
{
    // Untouched text is answered from the stored bytes, so a name whose display form differs from
    // its bytes still reaches the right folder.
    if (!m_typed)
        return m_shown;
    const QByteArray encoded = QFile::encodeName(m_line->text());
    std::string typed(encoded.constData(), static_cast<size_t>(encoded.size()));
    // "~/a" becomes m_home + "/a"; a name such as "~x" is taken as relative. With "/" as home the
    // doubled slash disappears in ResolvedSteps.
    if (typed == "~" || typed.starts_with("~/"))
        typed = m_home + typed.substr(1);
    else if (!typed.starts_with('/'))
        typed = BaseFolder() + (BaseFolder().ends_with('/') ? "" : "/") + typed;
    return WithoutTrailingSeparators(ResolvedSteps(typed));
}

void FolderBrowser::accept()
{
    if (m_line->text().isEmpty())
        return;
    const std::string folder = LineFolder();
    switch (KindOf(folder)) {
    case Kind::Folder:
        // Set before QDialog::accept, which goes through done(); that keeps the choice only for an
        // Accepted result.
        m_chosen = CString(folder);
        QDialog::accept();
        return;
    case Kind::Other:
        m_problem->setText(QStringLiteral("\"%1\" is not a folder.").arg(Shown(folder)));
        break;
    case Kind::Missing:
        m_problem->setText(QStringLiteral("The folder \"%1\" does not exist.").arg(Shown(folder)));
        break;
    }
    m_problem->show();
    m_line->setFocus(Qt::OtherFocusReason);
}

void FolderBrowser::done(int result)
{
    // Cancel, Escape and the close box arrive here through reject, so whatever ends the dialog
    // other than OK leaves no choice behind.
    if (result != QDialog::Accepted)
        m_chosen.reset();
    m_ended = true;
    QDialog::done(result);
}

}  // namespace afx

std::optional<CString> BrowseForFolder(CWnd* owner, const CString& title, const CString& start)
{
    QWidget* ownerWindow = owner && owner->GetSafeHwnd() ? owner->GetSafeHwnd()->window() : nullptr;
    afx::FolderBrowser browser(title, start, ownerWindow);
    const afx::ModalCursor arrow;
    if (const afx::ModalHook* hook = afx::CurrentModalHook()) {
        browser.show();
        afx::ModalRequest request;
        request.kind = afx::ModalRequest::Kind::FolderBrowser;
        request.owner = owner;
        request.caption = title;
        request.browser = &browser;
        // The hook is called while the browser is on the screen, and may end it through its
        // buttons. The browser is a local, so the pointer in the request is good only until this
        // function returns.
        const afx::ModalAnswer answer = (*hook)(request);
        browser.hide();
        afx::ReactivateOwner(ownerWindow);
        // hide() does not go through done(), so Ended() still tells whether the hook ended the
        // browser. If it cancelled, the result is empty even when its answer carries a folder.
        return browser.Ended() ? browser.Chosen() : answer.folder;
    }
    browser.exec();
    afx::ReactivateOwner(ownerWindow);
    // The result of exec() is not needed: Chosen() holds a folder only after an accepted OK.
    return browser.Chosen();
}
