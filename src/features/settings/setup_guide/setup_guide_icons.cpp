/*
 * Draws the setup guide's line glyphs by handing app_icons::drawnIcon the size, the colour and a
 * painting lambda. The coordinates run from about 2 to 22 around a centre of 12,12. The shared
 * tick helper draws a check mark as two strokes from a start point, multiplied by a scale.
 */
#include "features/settings/setup_guide/setup_guide_icons.h"

#include "theme/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The tick goes down-right 2.5 each way, then up-right to 7.5 across and 3 above the start, all
// times scale; at 0.8 the checklist's tick is 6 units wide.
void tick(QPainter& p, QPointF start, qreal scale) {
    QPainterPath path;
    path.moveTo(start);
    path.lineTo(start + QPointF(2.5, 2.5) * scale);
    path.lineTo(start + QPointF(7.5, -3) * scale);
    p.drawPath(path);
}

} // namespace

namespace setup_guide_icons {

QIcon link(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        // Two rounded links at a slant, hooked into each other.
        p.translate(12, 12);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-10.5, -3.5, 12, 7), 3.5, 3.5);
        p.drawRoundedRect(QRectF(-1.5, -3.5, 12, 7), 3.5, 3.5);
    });
}

QIcon security(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        QPainterPath shield;
        shield.moveTo(12, 2.5);
        shield.lineTo(19.5, 5.5);
        shield.lineTo(19.5, 11);
        // The two cubics meet at (12, 21.5), which forms the shield's lower tip.
        shield.cubicTo(19.5, 16, 16.5, 19.5, 12, 21.5);
        shield.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11);
        shield.lineTo(4.5, 5.5);
        shield.closeSubpath();
        p.drawPath(shield);
        tick(p, QPointF(8.5, 12), 0.95);
    });
}

QIcon cloudUpload(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        QPainterPath cloud;
        cloud.moveTo(8, 18.5);
        cloud.lineTo(6.5, 18.5);
        cloud.cubicTo(3.5, 18.5, 2, 16.5, 2, 14.5);
        cloud.cubicTo(2, 12, 4, 10.5, 6, 10.5);
        cloud.cubicTo(6.5, 7, 9, 5, 12, 5);
        cloud.cubicTo(15.5, 5, 17.5, 7.5, 18, 10);
        cloud.cubicTo(20.5, 10.3, 22, 12.3, 22, 14.5);
        cloud.cubicTo(22, 16.8, 20.3, 18.5, 18, 18.5);
        cloud.lineTo(16, 18.5);
        p.drawPath(cloud);
        // The arrow's shaft and head are drawn apart from the cloud, whose outline stops at x 8
        // and x 16 to leave a gap for them.
        p.drawLine(QPointF(12, 20), QPointF(12, 11.5));
        QPainterPath head;
        head.moveTo(9, 14.5);
        head.lineTo(12, 11.5);
        head.lineTo(15, 14.5);
        p.drawPath(head);
    });
}

QIcon checklist(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        tick(p, QPointF(2.5, 8), 0.8);
        tick(p, QPointF(2.5, 16.5), 0.8);
        p.drawLine(QPointF(12, 7), QPointF(21.5, 7));
        p.drawLine(QPointF(12, 15.5), QPointF(21.5, 15.5));
    });
}

QIcon checkCircle(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        tick(p, QPointF(7.8, 12.2), 1.0);
    });
}

} // namespace setup_guide_icons
