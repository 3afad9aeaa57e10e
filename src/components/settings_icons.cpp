/*
 * Draws the settings screens' line glyphs as icons of any size and colour. Each function hands
 * app_icons::drawnIcon a pen width and a lambda that strokes shapes in coordinates centred on (12,
 * 12).
 */
#include "components/settings_icons.h"

#include "theme/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace settings_icons {

QIcon arrowBack(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, 2.0, [](QPainter& p) {
        // The shaft runs right to left and ends at x 4.5, the tip where the head's two strokes
        // meet.
        p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
        QPainterPath head;
        head.moveTo(11, 5.5);
        head.lineTo(4.5, 12);
        head.lineTo(11, 18.5);
        p.drawPath(head);
    });
}

QIcon arrowCircleRight(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, 1.7, [](QPainter& p) {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(7.5, 12), QPointF(16, 12));
        QPainterPath head;
        head.moveTo(12.5, 8.5);
        head.lineTo(16, 12);
        head.lineTo(12.5, 15.5);
        p.drawPath(head);
    });
}

QIcon infoOutline(int size, const QColor& color) {
    // The colour is captured because the dot is filled, not stroked: the pen is dropped and the
    // brush set to that colour.
    return app_icons::drawnIcon(size, color, 1.7, [color](QPainter& p) {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 7.8), 1.2, 1.2);
    });
}

} // namespace settings_icons
