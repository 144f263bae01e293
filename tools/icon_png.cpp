// Writes the application icon's two pictures as PNG files for the desktop's icon theme:
// OUTDIR/16/vellomar.png and OUTDIR/32/vellomar.png.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "afx/gdi.h"
#include "res/resource.h"
#include "res/ui_resources.h"

// Loads the icon from the registered resources and saves the small picture, then the large one,
// stopping at the first failure. Exits with 2 on wrong usage, 1 on a missing icon or failed write.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellomar_icon_png OUTDIR\n");
        return 2;
    }
    res::RegisterUiResources();
    HICON icon = LoadIconResource(IDR_MAINFRAME);
    if (!icon) {
        std::fprintf(stderr, "vellomar_icon_png: the program has no icon %u\n", IDR_MAINFRAME);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (const bool large : {false, true}) {
        const QString folder = out + (large ? "/32" : "/16");
        const QString file = folder + "/vellomar.png";
        // mkpath also succeeds on an existing folder, and save would not create a missing one. If
        // 32 fails, 16/vellomar.png stays written.
        if (!QDir().mkpath(folder) || !IconImage(icon, large).save(file, "PNG")) {
            std::fprintf(stderr, "vellomar_icon_png: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
