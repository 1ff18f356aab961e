// The desktop's screens, through the toolkit.
#include "ui/core/ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

// When there is no primary screen, the defaults of CQN_ScreenInfo come back unchanged.
CQN_ScreenInfo GetScreenInfo()
{
    CQN_ScreenInfo info;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return info;
    info.count = static_cast<int>(QGuiApplication::screens().size());
    // virtualGeometry spans all screens joined together, while the work area below covers the
    // primary screen alone.
    const QRect desktop = primary->virtualGeometry();
    info.desktopWidth = desktop.width();
    info.desktopHeight = desktop.height();
    const QRect work = primary->availableGeometry();
    // QRect::right() is left + width - 1, so 1 is added for exclusive edges: left 0 and width 1920
    // give 1919, stored as 1920.
    info.workArea = CQN_IntRect{work.left(), work.top(), work.right() + 1, work.bottom() + 1};
    info.bitsPerPixel = primary->depth();
    info.dpiX = static_cast<int>(primary->logicalDotsPerInchX());
    info.dpiY = static_cast<int>(primary->logicalDotsPerInchY());
    return info;
}
