/*
 * Cuts each rectangle of the region into bands from the top down; a rectangle 150 rows tall gives
 * bands of 64, 64 and 22 rows.
 */
#include "components/paint_parts.h"

#include <algorithm>

QList<QRect> paintParts(const QRegion& region) {
    QList<QRect> parts;
    for (const QRect& rect : region) {
        for (int top = rect.top(); top <= rect.bottom(); top += kPaintPartRows)
            parts.append(QRect(rect.left(), top, rect.width(),
                               std::min(kPaintPartRows, rect.bottom() + 1 - top)));
    }
    return parts;
}
