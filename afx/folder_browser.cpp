#include "afx/folder_browser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>

#include "afx/modal_hook.h"
#include "afx/window_text.h"
#include "afx/wnd.h"

std::optional<CString> BrowseForFolder(CWnd* owner, const CString& title)
{
    if (const afx::ModalHook* hook = afx::CurrentModalHook()) {
        afx::ModalRequest request;
        request.kind = afx::ModalRequest::Kind::FolderBrowser;
        request.owner = owner;
        request.caption = title;
        return (*hook)(request).folder;
    }
    // Rooted at the desktop: the chooser opens there (at home when there is no desktop folder).
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (start.isEmpty() || !QDir(start).exists())
        start = QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(owner ? owner->GetSafeHwnd() : nullptr,
                                                             afx::ToDisplay(title), start, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return std::nullopt;
    // The file system's own bytes for the name, not a re-encoding of what is shown.
    const QByteArray bytes = QFile::encodeName(QDir::toNativeSeparators(chosen));
    return CString(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}
