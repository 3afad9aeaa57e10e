/*
 * Takes the area minus the box shrunk by 2px on each side, adds back a (radius + 1) square at each
 * corner, and clips the result to the area.
 */
#include "components/frame_region.h"

QRegion frameRegion(const QRect& area, const QRect& box, int radius) {
    QRegion changed = QRegion(area) - box.adjusted(2, 2, -2, -2);
    const int corner = radius + 1;
    for (const QPoint& at : {box.topLeft(), QPoint(box.right() - corner + 1, box.top()),
                             QPoint(box.left(), box.bottom() - corner + 1),
                             QPoint(box.right() - corner + 1, box.bottom() - corner + 1)})
        changed += QRect(at, QSize(corner, corner));
    return changed & area;
}
