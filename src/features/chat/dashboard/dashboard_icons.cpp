/*
 * Builds two line glyphs by handing a lambda of painter calls in fixed coordinates to
 * app_icons::drawnIcon, together with the size, the colour and a pen width of 2.
 */
#include "features/chat/dashboard/dashboard_icons.h"

#include "theme/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dashboard_icons {

QIcon refresh(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, 2, [](QPainter& p) {
        // Three quarters of a circle, the arrow head at its open end.
        p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
        // The chevron's tip at (16, 4) sits just right of the arc's top point (12, 4), at the open
        // end.
        QPainterPath head;
        head.moveTo(12, 1);
        head.lineTo(16, 4);
        head.lineTo(12, 7);
        p.drawPath(head);
    });
}

QIcon move(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, 2, [](QPainter& p) {
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        // Each row is one head, drawn as an open polyline whose middle point is an end of the
        // cross: up, down, left, right.
        const QPointF heads[4][3] = {{{9, 6}, {12, 3}, {15, 6}},
                                     {{9, 18}, {12, 21}, {15, 18}},
                                     {{6, 9}, {3, 12}, {6, 15}},
                                     {{18, 9}, {21, 12}, {18, 15}}};
        for (const auto& head : heads)
            p.drawPolyline(head, 3);
    });
}

} // namespace dashboard_icons
