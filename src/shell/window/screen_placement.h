#pragma once

#include <QList>
#include <QRect>

// One screen as window placement sees it: all of it, and the part that windows may cover
// (without the desktop's panels).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// Where a window whose frame is `frame` goes so that it stands wholly on a screen, moved only as
// far as that takes. The screen is the one that holds the frame's centre; when none does (a
// window grown past the screen's edge), the one it covers most; when it covers none, the first
// (the primary). A frame wider or taller than the available area starts at that area's
// left or top edge, so its title bar stays in reach. Without screens the frame stays put.
QRect keptOnScreen(const QRect& frame, const QList<ScreenArea>& screens);

// The platform's screens, the primary first.
QList<ScreenArea> screenAreas();
