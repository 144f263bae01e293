/*
 * Drives dialogs in tests without a person: it starts Qt once, writes project folders, answers
 * modal loops and sends mouse and key input. ModalScript::Run installs a hook, and modal requests
 * raised while DoModal runs come back to Answer, which replies from the script's callbacks, queued
 * folders and default button. Input helpers either act at once through QTest or post events for a
 * later pass of the event loop.
 */
#include "tests/support/gui_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "res/ui_resources.h"

namespace ui_test {
namespace {

// The program's templates, icon and strings are there before any test looks at them, as the
// program's main hands them over before anything else.
const bool g_resourcesRegistered = (res::RegisterUiResources(), true);

}  // namespace

void EnsureApplication()
{
    // QApplication keeps references to argc and argv, so they need static storage to stay valid as
    // long as it does.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        auto* app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return app;
    }();
    (void)application;
}

void MakeProject(const std::filesystem::path& dir, const ProjectLayout& layout)
{
    const std::filesystem::path tables = dir / "String Tables";
    std::filesystem::create_directories(tables);
    if (layout.identifiers) {
        std::string text = "[Data]\r\n";
        // Identifiers A and B give the lines Entry0=A and Entry1=B.
        for (size_t i = 0; i < layout.identifiers->size(); ++i)
            text += "Entry" + std::to_string(i) + "=" + (*layout.identifiers)[i] + "\r\n";
        testing_support::WriteBytes(tables / "Default.shl", text);
    }
    for (const auto& [language, texts] : layout.languages) {
        // Made before the texts are checked: a language with nullopt still gets its folder, while
        // an empty list also gets a value.shl with just the [Data] header.
        std::filesystem::create_directories(tables / language);
        if (!texts)
            continue;
        std::string text = "[Data]\r\n";
        for (const auto& [identifier, value] : *texts)
            text += identifier + "=" + value + "\r\n";
        testing_support::WriteBytes(tables / language / "value.shl", text);
    }
}

INT_PTR ModalScript::Run(CDialog& dialog, int resultAfterBody)
{
    EnsureApplication();
    m_main = &dialog;
    m_resultAfterBody = resultAfterBody;
    // The hook captures this and stays in place through DoModal, so it also answers loops opened
    // from inside `body`.
    afx::ScopedModalHook hook([this](const afx::ModalRequest& request) { return Answer(request); });
    return dialog.DoModal();
}

afx::ModalAnswer ModalScript::Answer(const afx::ModalRequest& request)
{
    using Kind = afx::ModalRequest::Kind;
    switch (request.kind) {
    case Kind::FolderBrowser: {
        chooserTitles.push_back(request.caption.str());
        chooserOwners.push_back(request.owner);
        chooserStarts.push_back(request.browser ? request.browser->StartFolder().str() : std::string());
        // A set `browse` takes precedence and leaves the `folders` queue untouched.
        if (browse && request.browser) {
            Activate(request.browser);
            browse(*request.browser);
            return {};
        }
        std::optional<std::string> folder;
        // Each browser uses up one entry, nullopt included: with "/a" then nullopt queued, the
        // first picks /a and the next two are cancelled.
        if (!folders.empty()) {
            folder = folders.front();
            folders.pop_front();
        }
        afx::ModalAnswer answer;
        if (folder)
            answer.folder = CString(*folder);
        return answer;
    }
    case Kind::MessageBox:
        messages.push_back({request.text.str(), request.caption.str(), request.type});
        if (box && request.box)
            box(*request.box);
        return {button, std::nullopt};
    case Kind::PopupMenu:
        return {popup && request.menu ? popup(*request.menu) : 0, std::nullopt};
    case Kind::Dialog:
        break;
    }
    // Decided by identity, not depth: a dialog other than the one given to Run counts as nested.
    if (request.dialog == m_main) {
        Activate(request.dialog->Window());
        if (body)
            body(*request.dialog);
        return {m_resultAfterBody, std::nullopt};
    }
    nestedTemplates.push_back(request.dialog->TemplateId());
    return {nested ? nested(*request.dialog) : IDOK, std::nullopt};
}

void Activate(QWidget* window)
{
    if (!window)
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window, 1000);
}

namespace {

QAbstractItemView* ShownList(QWidget* widget)
{
    // Rows may still be waiting as posted events; delivering them here lets the caller see the
    // current list.
    QCoreApplication::sendPostedEvents();
    return qobject_cast<QAbstractItemView*>(widget);
}

}  // namespace

int ShownCount(QWidget* widget)
{
    const QAbstractItemView* list = ShownList(widget);
    // -1 marks a widget that is not an item view, as distinct from 0 for an empty list.
    return list ? list->model()->rowCount() : -1;
}

QString ShownItem(QWidget* widget, int row)
{
    const QAbstractItemView* list = ShownList(widget);
    return list ? list->model()->index(row, 0).data().toString() : QString();
}

void ClickItem(QWidget* widget, int row, Qt::KeyboardModifiers modifiers)
{
    QAbstractItemView* list = ShownList(widget);
    if (!list || row < 0 || row >= list->model()->rowCount())
        return;
    // visualRect depends on the scroll position and uses viewport coordinates, so the row is
    // scrolled into view first and the viewport gets the click.
    list->scrollTo(list->model()->index(row, 0));
    const QRect place = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, place.center());
}

void Click(QWidget* widget)
{
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (widget)
        QTest::keyClick(widget, key, modifiers);
}

void PostClick(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // The event queue takes ownership of each event. The release passes NoButton as the buttons
    // still held, since the left one has just gone up.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            widget, new QMouseEvent(type, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
}

void PostKey(QWidget* widget, Qt::Key key, const QString& text)
{
    // Qt's text fields insert `text`, not the key code, so typing a letter needs both, such as
    // Key_A with "a".
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QCoreApplication::postEvent(widget, new QKeyEvent(type, key, Qt::NoModifier, text));
}

}  // namespace ui_test
