/*
 * Turns XPM icon resources into images, one shared IconHandle for each id, and draws them.
 * LoadIconResource hands out plain pointers to handles it keeps in a static map, so callers do not
 * own them; IconImage, IconToQIcon and CDC::DrawIcon read the images through these pointers.
 * CPaintDC supplies the painter that DrawIcon uses.
 */
#include "afx/gdi.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <map>
#include <memory>

#include "afx/dialog_template.h"
#include "afx/wnd.h"

struct IconHandle {
    QImage large;
    QImage small;
};

namespace {

QImage FromXpm(std::span<const char* const> xpm, int size)
{
    // A parsed XPM keeps its own measurements; `size` counts only when parsing fails.
    QImage image(xpm.data());
    if (image.isNull())
        image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

HICON LoadIconResource(UINT id)
{
    // Loaded icons are shared and live as long as the program, as the platform's are; QImage
    // (not QPixmap) so that they may outlive the toolkit at exit.
    static std::map<UINT, std::unique_ptr<IconHandle>> loaded;
    if (const auto found = loaded.find(id); found != loaded.end())
        return found->second.get();
    // An unknown id is not remembered, so it is looked up again at each call.
    const afx::IconResource* resource = afx::FindIconResource(id);
    if (!resource)
        return nullptr;
    auto icon = std::make_unique<IconHandle>(IconHandle{FromXpm(resource->large, 32), FromXpm(resource->small, 16)});
    return loaded.emplace(id, std::move(icon)).first->second.get();
}

const QImage& IconImage(HICON icon, bool large)
{
    // `icon` must not be null here, while IconToQIcon and DrawIcon accept null.
    return large ? icon->large : icon->small;
}

QIcon IconToQIcon(HICON big, HICON small)
{
    QIcon icon;
    if (big)
        icon.addPixmap(QPixmap::fromImage(big->large));
    if (small)
        icon.addPixmap(QPixmap::fromImage(small->small));
    return icon;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    if (!icon || !m_painter)
        return FALSE;
    m_painter->drawImage(QPoint(x, y), icon->large);
    return TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd)
{
    // Without a window m_painter stays null: DrawIcon then answers FALSE, and Painter() must not
    // be called.
    if (wnd && wnd->GetSafeHwnd()) {
        m_own = std::make_unique<QPainter>(wnd->GetSafeHwnd());
        m_painter = m_own.get();
    }
}

CPaintDC::~CPaintDC() = default;
