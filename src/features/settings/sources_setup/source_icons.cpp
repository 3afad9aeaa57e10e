/*
 * Draws the outlined play-in-circle icon through app_icons::drawnIcon.
 */
#include "features/settings/sources_setup/source_icons.h"

#include "theme/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace source_icons {

QIcon playCircleOutline(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, 1.7, [](QPainter& p) {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        QPainterPath play;
        // The triangle points right, with its tip at (15.8, 12) and its left side at x 10, inside
        // the circle of radius 9.5.
        play.moveTo(10, 8.2);
        play.lineTo(15.8, 12);
        play.lineTo(10, 15.8);
        play.closeSubpath();
        p.drawPath(play);
    });
}

} // namespace source_icons
