// The folder browser over a home folder of its own: where it opens, the tree as keys walk it, a
// typed path, the ways to cancel, and that it writes nothing: every test ends with the home
// folder as it was and no configuration, cache or data folder made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <cstdlib>
#include <map>

#include "afx/folder_browser.h"
#include "afx/folder_tree_model.h"
#include "afx/modal_hook.h"
#include "tests/support/gui_support.h"

namespace ui_test {
namespace {

namespace fs = std::filesystem;

// Every entry under `dir` with its size, so that any file written or folder made shows.
std::map<std::string, std::uintmax_t> Snapshot(const fs::path& dir)
{
    // Keys are paths relative to `dir`, and the map sorts them, so two snapshots compare equal
    // whatever order the directory was read in. The iterator does not follow links to folders, so
    // `Zlink` and `jump` each count as one entry and the walk cannot loop through them.
    std::map<std::string, std::uintmax_t> entries;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // `is_regular_file` looks through a link at its target, hence the second test. Folders and
        // links, broken ones included, are recorded with size 0, because `file_size` is asked of
        // real files alone.
        const bool file = entry.is_regular_file() && !entry.is_symlink();
        entries[entry.path().lexically_relative(dir).string()] = file ? entry.file_size() : 0;
    }
    return entries;
}

// Sets an environment variable for the object's lifetime and restores the previous state
// afterwards. The environment belongs to the whole process, so without the restoring one test's
// home folder would leak into the next.
class ScopedEnv {
public:
    // The name is kept as a pointer, not copied, so it must outlive the object; the fixture passes
    // string literals.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before `setenv` runs, since that call may invalidate the pointer
        // `getenv` returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // A variable that was not set is removed again instead of being left empty, as programs
        // can tell the two apart.
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, at a moment of its own.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    // Holds no value when the variable was not set, which differs from holding an empty string.
    std::optional<std::string> m_old;
};

// The tests expect the tree to show this name with U+00E9, yet the answer must carry the single
// byte E9 found on disk.
const std::string kCafe = "Caf\xE9";  // Windows-1252 bytes, not UTF-8

// Gives each test a temporary root with `home` inside it and points HOME and the XDG variables
// there. SetUp fills the folders and records them, Browse drives one browser, and TearDown
// compares the folders with that record.
class Browser : public ::testing::Test {
protected:
    // `home()` may be called here because `m_root` is declared before the ScopedEnv members and so
    // is already built. The variables are in place before SetUp calls EnsureApplication.
    Browser()
        : m_home("HOME", home()), m_config("XDG_CONFIG_HOME", m_root / "config"),
          m_cache("XDG_CACHE_HOME", m_root / "cache"), m_data("XDG_DATA_HOME", m_root / "data")
    {}

    void SetUp() override
    {
        EnsureApplication();
        // `create_directories` also makes missing parents, so this loop creates home itself. The
        // lower-case `aardvark` tests the sorting: by bytes it would come after `Projects` and
        // `Zlink`, but the tree is expected to list it first.
        for (const char* folder : {"Projects/Alpha/String Tables", "Projects/Beta", ".hidden/Inner", "aardvark"})
            fs::create_directories(fs::path(home()) / folder);
        // `create_directory` makes one level only, so it relies on the loop above having made
        // home.
        fs::create_directory(fs::path(home()) / kCafe);
        // A relative link target is read from the folder holding the link, so `Zlink` leads to
        // home's `Projects`.
        fs::create_directory_symlink("Projects", fs::path(home()) / "Zlink");
        testing_support::WriteBytes(fs::path(home()) / "notes.txt", "not a folder");
        fs::create_directories(m_root / "elsewhere/inner");
        // Beside home, its name beginning with home's; and a hidden folder listed after a shown one.
        fs::create_directories(m_root / "homeland");
        // In byte order "(" (0x28) comes before "." (0x2E), so `(old)` is the shown folder that
        // precedes `.secret`.
        fs::create_directories(m_root / "elsewhere/(old)");
        fs::create_directories(m_root / "elsewhere/.secret");
        // A link beside home's folders that leads into home, and one that leads nowhere.
        fs::create_directory_symlink(fs::path(home()) / "Projects/Alpha", m_root / "elsewhere/jump");
        // The link can be made although its target does not exist; nothing creates `gone`.
        fs::create_directory_symlink(m_root / "gone", m_root / "elsewhere/broken");
        // Must stay the last step: anything created after it would be reported in TearDown as
        // written by the browser.
        m_before = Snapshot(m_root.path());
    }

    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so the temporary folder still
        // exists and the variables still point into it. The loop below names the folder that
        // appeared.
        EXPECT_EQ(Snapshot(m_root.path()), m_before) << "the browser wrote into the home or the temporary folder";
        for (const char* folder : {"config", "cache", "data"})
            EXPECT_FALSE(fs::exists(m_root.path() / folder)) << folder;
    }

    std::string home() const { return m_root / "home"; }
    std::string root() const { return m_root.path().string(); }
    // "" stays empty, "." is home, "outside/x" lies beside home, anything else in it.
    std::string Under(const std::string& path) const
    {
        if (path.empty())
            return path;
        // The prefix is 8 characters long, so "outside/homeland" becomes the root followed by
        // "/homeland".
        if (path.starts_with("outside/"))
            return root() + "/" + path.substr(8);
        return path == "." ? home() : home() + "/" + path;
    }

    // Opens the browser at `start` and lets `drive` act on it as the user would.
    std::optional<CString> Browse(const std::string& start, const std::function<void(afx::FolderBrowser&)>& drive)
    {
        // The hook is installed for this call alone and stands in for the user: it receives the
        // open browser, and `drive` must end it with a key or click.
        afx::ScopedModalHook hook([&](const afx::ModalRequest& request) {
            afx::ModalAnswer answer;
            // Requests of another kind get a default answer and are not counted; the pointer is
            // tested before it is dereferenced below.
            if (request.kind != afx::ModalRequest::Kind::FolderBrowser || !request.browser)
                return answer;
            ++asked;
            Activate(request.browser);
            drive(*request.browser);
            // The answer is left at its default, so the result comes from what `drive` did in the
            // browser. The last test of this suite covers a hook that supplies a folder itself.
            return answer;
        });
        return BrowseForFolder(nullptr, "Select Source Project Folder", CString(start));
    }

    static std::string Current(afx::FolderBrowser& b) { return b.Model().PathOf(b.Tree()->currentIndex()); }
    static void TypeOver(QLineEdit* line, const QString& text)
    {
        line->setFocus();
        // Ctrl+A selects the old text so that the first typed character replaces it. Key events
        // make the line edit report an edit by the user, which `setText` would not.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
    }

    int asked = 0;

private:
    // Declared first, so it is built before the ScopedEnv members that need its path and destroyed
    // after they have restored the environment.
    testing_support::TempDir m_root;
    ScopedEnv m_home, m_config, m_cache, m_data;
    std::map<std::string, std::uintmax_t> m_before;
};

TEST_F(Browser, OpensAtHomeUnderRootAndHomeWithItsTitle)
{
    const auto chosen = Browse("", [&](afx::FolderBrowser& b) {
        EXPECT_EQ(b.windowTitle(), "Browse For Folder");
        const auto labels = b.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](QLabel* l) { return l->text() == "Select Source Project Folder"; }));
        const afx::FolderTreeModel& model = b.Model();
        // A failed ASSERT returns from the lambda only, not from the test, so the checks after
        // Browse still run.
        ASSERT_EQ(model.rowCount(), 2);
        EXPECT_EQ(model.index(0, 0).data().toString(), "/");
        EXPECT_EQ(model.index(1, 0).data().toString(), QString::fromStdString(home()));
        EXPECT_EQ(Current(b), home());
        EXPECT_EQ(b.FolderLine()->text(), QString::fromStdString(home()));
        EXPECT_TRUE(b.Tree()->hasFocus());
        EXPECT_FALSE(b.Problem()->isVisible());
        QTest::keyClick(b.Tree(), Qt::Key_Return);
        // Checked inside the hook, while the browser is certain to exist.
        EXPECT_TRUE(b.Ended());
    });
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->str(), home());
}

// Where it opens: the folder set on that side when it is one, else home; the tree shows it
// selected (hidden or not), and OK at once answers it as it was set.
struct StartCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string start;     // under home unless absolute; "" none set
    std::string opensAt;   // likewise
    std::string treePath;  // the folder selected in the tree
    int topRow;            // 0 under the root, 1 under home
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case is a test of its own, with a freshly built set of folders.
class BrowserStart : public Browser, public ::testing::WithParamInterface<StartCase> {};

TEST_P(BrowserStart, OpensAtTheSideFolderElseHome)
{
    const StartCase& c = GetParam();
    const std::string start = Under(c.start);
    const std::string opensAt = Under(c.opensAt);
    const std::string treePath = Under(c.treePath);
    const auto chosen = Browse(start, [&](afx::FolderBrowser& b) {
        EXPECT_EQ(b.StartFolder().str(), opensAt);
        EXPECT_EQ(Current(b), treePath);
        QModelIndex top = b.Tree()->currentIndex();
        // Of the folder's row and those beside it, the tree shows the folder's alone selected.
        for (int row = 0; row < b.Model().rowCount(top.parent()); ++row) {
            const QModelIndex beside = b.Model().index(row, 0, top.parent());
            EXPECT_EQ(b.Tree()->selectionModel()->isSelected(beside), b.Model().PathOf(beside) == treePath)
                << b.Model().PathOf(beside);
        }
        // Climbs from the selected row to its top-level row, requiring each ancestor to be
        // expanded, since a collapsed one would hide the selection. For Projects/Alpha it passes
        // Projects and stops at home, row 1; for home itself the loop does not run and `top` is
        // already row 1.
        for (QModelIndex above = top.parent(); above.isValid(); above = above.parent()) {
            EXPECT_TRUE(b.Tree()->isExpanded(above));
            top = above;
        }
        EXPECT_EQ(top.row(), c.topRow);
        QTest::keyClick(b.Tree(), Qt::Key_Return);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->str(), opensAt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserStart,
    ::testing::Values(StartCase{"NoneSet", "", ".", ".", 1},
                      StartCase{"SetFolder", "Projects/Alpha", "Projects/Alpha", "Projects/Alpha", 1},
                      StartCase{"TrailingSeparator", "Projects/", "Projects", "Projects", 1},
                      StartCase{"HiddenFolder", ".hidden/Inner", ".hidden/Inner", ".hidden/Inner", 1},
                      StartCase{"NameNotUtf8", kCafe, kCafe, kCafe, 1},
                      StartCase{"OutsideHome", "outside/elsewhere/inner", "outside/elsewhere/inner",
                                "outside/elsewhere/inner", 0},
                      // Beside home, not in it, though its name begins with home's.
                      StartCase{"BesideHomeNamedLikeIt", "outside/homeland", "outside/homeland", "outside/homeland", 0},
                      // A hidden folder, shown in its place after a folder listed before it.
                      StartCase{"HiddenFolderAfterAShownOne", "outside/elsewhere/.secret", "outside/elsewhere/.secret",
                                "outside/elsewhere/.secret", 0},
                      StartCase{"SetButGone", "Gone", ".", ".", 1},
                      StartCase{"AFileIsNoFolder", "notes.txt", ".", ".", 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Browser, KeysWalkTheTreeInListingOrderAndOkAnswersTheBytes)
{
    const auto chosen = Browse("", [&](afx::FolderBrowser& b) {
        QTreeView* tree = b.Tree();
        // Right expands the collapsed home row and leaves it current, so the first Down below
        // lands on its first subfolder.
        QTest::keyClick(tree, Qt::Key_Right);
        const QModelIndex homeIndex = tree->currentIndex();
        ASSERT_TRUE(tree->isExpanded(homeIndex));
        QStringList shown;
        for (int row = 0; row < b.Model().rowCount(homeIndex); ++row)
            shown << b.Model().index(row, 0, homeIndex).data().toString();
        // Folders only, hidden ones left out, the link to a folder shown as one.
        EXPECT_EQ(shown, (QStringList{"aardvark", QString::fromUtf8("Caf\u00e9"), "Projects", "Zlink"}));

        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_EQ(b.FolderLine()->text(), QString::fromStdString(home() + "/aardvark"));
        EXPECT_FALSE(b.Model().hasChildren(tree->currentIndex()) && tree->isExpanded(tree->currentIndex()));
        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_EQ(b.FolderLine()->text(), QString::fromStdString(home()) + QString::fromUtf8("/Caf\u00e9"));
        QTest::keyClick(tree, Qt::Key_Return);
    });
    ASSERT_TRUE(chosen);
    // The folder line showed U+00E9, which encoded as UTF-8 would be the bytes C3 A9. Expecting E9
    // proves that the answer is the path on disk and not the displayed text.
    EXPECT_EQ(chosen->str(), home() + "/" + kCafe);
}

TEST_F(Browser, AFolderWithoutSubfoldersLosesItsExpanderOnceListed)
{
    // An absolute path goes straight to Browse, which does not apply Under.
    Browse(home() + "/Projects", [&](afx::FolderBrowser& b) {
        QTreeView* tree = b.Tree();
        const QModelIndex projects = tree->currentIndex();
        QTest::keyClick(tree, Qt::Key_Right);
        ASSERT_EQ(b.Model().rowCount(projects), 2);
        const QModelIndex beta = b.Model().index(1, 0, projects);
        EXPECT_EQ(b.Model().PathOf(beta), home() + "/Projects/Beta");
        // Beta is empty, but that is unknown until it is listed, so the model offers an expander
        // first. Expanding it does the listing, after which `hasChildren` turns false.
        EXPECT_TRUE(b.Model().hasChildren(beta)) << "offered before it is listed";
        tree->expand(beta);
        EXPECT_FALSE(b.Model().hasChildren(beta));
        QTest::keyClick(tree, Qt::Key_Escape);
    });
}

// A typed path: read against the folder selected in the tree unless absolute, "~" for home,
// trailing separators dropped, "." and ".." taken as the file system takes them (a ".." after
// a link goes to the parent of where the link leads); one that names no folder keeps the
// browser open and says why.
struct TypedCase {
    const char* name;
    const char* typed;
    std::string answer;      // under home (see Under); empty when refused
    std::string problem;     // with <home> for the home folder
    // The default lets cases that open at home leave this field out.
    std::string start = {};  // where the browser opens (see Under); "" at home
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrowserTyped : public Browser, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(BrowserTyped, AnswersTheFolderTypedOrSaysWhyNot)
{
    const TypedCase& c = GetParam();
    QString typed = QString::fromUtf8(c.typed);
    // The temporary home's path is known only at run time, so the cases carry a placeholder. In
    // the messages below, 6 is the length of either placeholder, and just the first occurrence is
    // replaced.
    typed.replace("<home>", QString::fromStdString(home()));
    std::string problem = c.problem;
    if (const size_t at = problem.find("<home>"); at != std::string::npos)
        problem.replace(at, 6, home());
    if (const size_t at = problem.find("<root>"); at != std::string::npos)
        problem.replace(at, 6, root());
    const auto chosen = Browse(Under(c.start), [&](afx::FolderBrowser& b) {
        TypeOver(b.FolderLine(), typed);
        QTest::keyClick(b.FolderLine(), Qt::Key_Return);
        // A refusal must leave the browser open with the focus in the line, ready for correction.
        // Escape then ends it, so the check for having ended holds for both outcomes.
        if (c.answer.empty()) {
            EXPECT_FALSE(b.Ended());
            EXPECT_TRUE(b.Problem()->isVisible());
            EXPECT_EQ(b.Problem()->text().toStdString(), problem);
            EXPECT_TRUE(b.FolderLine()->hasFocus());
            QTest::keyClick(b.FolderLine(), Qt::Key_Backspace);
            EXPECT_FALSE(b.Problem()->isVisible()) << "typing again clears the complaint";
            QTest::keyClick(b.FolderLine(), Qt::Key_Escape);
        }
        EXPECT_TRUE(b.Ended());
    });
    if (c.answer.empty()) {
        EXPECT_FALSE(chosen);
    } else {
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->str(), Under(c.answer));
    }
}

// The ".." cases separate real path lookup from editing the text. `jump` leads to Projects/Alpha,
// so "jump/.." is Projects, where cutting the text would give elsewhere. "~/Nope/.." is refused
// although cutting the text would leave home, because Nope does not exist; the file and the broken
// link fail the same way. "jump/." does not leave the link, so the answer keeps the link's own
// path.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserTyped,
    ::testing::Values(
        TypedCase{"Absolute", "<home>/Projects/Beta", "Projects/Beta", ""},
        TypedCase{"RelativeToTheSelectedFolder", "Projects/Beta", "Projects/Beta", ""},
        TypedCase{"RelativeToAFolderSelectedBelowHome", "Beta", "Projects/Beta", "", "Projects"},
        TypedCase{"RelativeToAFolderSelectedElsewhere", "inner", "outside/elsewhere/inner", "", "outside/elsewhere"},
        TypedCase{"Tilde", "~", ".", ""}, TypedCase{"TildeSlash", "~/Projects/Alpha", "Projects/Alpha", ""},
        TypedCase{"TrailingSeparators", "~/Projects//", "Projects", ""},
        TypedCase{"HiddenFolder", "~/.hidden", ".hidden", ""},
        TypedCase{"ParentOfTheSelectedFolder", "../Beta", "Projects/Beta", "", "Projects/Alpha"},
        TypedCase{"DotSteps", "./Projects/./Beta/.", "Projects/Beta", ""},
        TypedCase{"ParentsAboveHome", "~/Projects/../../homeland", "outside/homeland", ""},
        TypedCase{"ParentAfterALink", "jump/..", "Projects", "", "outside/elsewhere"},
        TypedCase{"LinkKeptWhenNotLeft", "jump/.", "outside/elsewhere/jump", "", "outside/elsewhere"},
        TypedCase{"ParentOfAMissingFolder", "~/Nope/..", "", "The folder \"<home>/Nope/..\" does not exist."},
        TypedCase{"ParentAfterALinkToNothing", "broken/..", "",
                  "The folder \"<root>/elsewhere/broken/..\" does not exist.", "outside/elsewhere"},
        TypedCase{"ParentOfAFile", "notes.txt/..", "", "The folder \"<home>/notes.txt/..\" does not exist."},
        TypedCase{"Missing", "~/Nope", "", "The folder \"<home>/Nope\" does not exist."},
        TypedCase{"AFile", "notes.txt", "", "\"<home>/notes.txt\" is not a folder."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Browser, AnEmptyLineLeavesOkDisabled)
{
    const auto chosen = Browse("", [&](afx::FolderBrowser& b) {
        // Typing a character and deleting it empties the line through editing, as a user would.
        TypeOver(b.FolderLine(), "x");
        QTest::keyClick(b.FolderLine(), Qt::Key_Backspace);
        EXPECT_FALSE(b.OkButton()->isEnabled());
        // With OK disabled, Return must not accept the empty line or close the browser.
        QTest::keyClick(b.FolderLine(), Qt::Key_Return);
        EXPECT_FALSE(b.Ended());
        QTest::keyClicks(b.FolderLine(), "/");
        EXPECT_TRUE(b.OkButton()->isEnabled());
        Click(b.OkButton());
    });
    ASSERT_TRUE(chosen);
    // The root's only separator is kept, although trailing separators are dropped from other
    // paths.
    EXPECT_EQ(chosen->str(), "/");
}

TEST_F(Browser, ChoosingInTheTreeAfterTypingTakesTheTreesFolder)
{
    const auto chosen = Browse("", [&](afx::FolderBrowser& b) {
        // Typing does not move the tree's selection: home is still current, so Right and Down
        // reach `aardvark`, and that choice overwrites the typed text.
        TypeOver(b.FolderLine(), "~/Nope");
        b.Tree()->setFocus();
        QTest::keyClick(b.Tree(), Qt::Key_Right);
        QTest::keyClick(b.Tree(), Qt::Key_Down);
        EXPECT_EQ(b.FolderLine()->text(), QString::fromStdString(home() + "/aardvark"));
        Click(b.OkButton());
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->str(), home() + "/aardvark");
}

TEST_F(Browser, CancelEscapeAndTheCloseBoxAnswerNothing)
{
    enum class Way { Cancel, Escape, CloseBox };
    for (const Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
        const auto chosen = Browse("", [&](afx::FolderBrowser& b) {
            // Moving to another folder first makes sure that a selection made before cancelling is
            // not answered.
            QTest::keyClick(b.Tree(), Qt::Key_Right);
            QTest::keyClick(b.Tree(), Qt::Key_Down);
            switch (way) {
            case Way::Cancel:
                Click(b.CancelButton());
                break;
            case Way::Escape:
                QTest::keyClick(b.Tree(), Qt::Key_Escape);
                break;
            case Way::CloseBox:
                b.close();
                break;
            }
            EXPECT_TRUE(b.Ended());
        });
        EXPECT_FALSE(chosen) << static_cast<int>(way);
    }
}

TEST_F(Browser, TheHooksAnswerStandsWhenItLeavesTheBrowserOpen)
{
    // This hook is installed directly, without Browse, and never touches the browser. The folder
    // it returns differs from the start folder, so the result can only have come from the hook.
    afx::ScopedModalHook hook([&](const afx::ModalRequest& request) {
        EXPECT_EQ(request.kind, afx::ModalRequest::Kind::FolderBrowser);
        EXPECT_EQ(request.caption.str(), "Select Target Project Folder");
        afx::ModalAnswer answer;
        answer.folder = CString("/answered");
        return answer;
    });
    const auto chosen = BrowseForFolder(nullptr, "Select Target Project Folder", CString(home()));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->str(), "/answered");
}

}  // namespace
}  // namespace ui_test
