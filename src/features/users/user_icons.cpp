/*
 * Draws the people screens' line icons as painter paths, each handed to app_icons::drawnIcon with
 * the wanted size and colour. Two helpers draw the shared parts, a head-and-shoulders figure that
 * scales and a plus that does not, so personAdd and groupAdd differ only in where and how large
 * they place them.
 */
#include "features/users/user_icons.h"

#include "theme/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The head is a circle of radius 3.5 × scale; the shoulders are one cubic curve from 6.5 × scale
// left of the head to 6.5 × scale right, 12 × scale below it, bulging up toward 6 × scale below.
// At scale 0.85 the radius is about 3 and the shoulders about 11 wide.
void person(QPainter& p, QPointF head, qreal scale) {
    p.drawEllipse(head, 3.5 * scale, 3.5 * scale);
    QPainterPath body;
    body.moveTo(head.x() - 6.5 * scale, head.y() + 12 * scale);
    body.cubicTo(head.x() - 6.5 * scale, head.y() + 6 * scale, head.x() + 6.5 * scale,
                 head.y() + 6 * scale, head.x() + 6.5 * scale, head.y() + 12 * scale);
    p.drawPath(body);
}

void plus(QPainter& p, QPointF centre) {
    p.drawLine(centre - QPointF(3, 0), centre + QPointF(3, 0));
    p.drawLine(centre - QPointF(0, 3), centre + QPointF(0, 3));
}

} // namespace

namespace user_icons {

QIcon pencil(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        QPainterPath body;
        body.moveTo(4, 20);
        body.lineTo(5, 15.5);
        body.lineTo(15.5, 5);
        body.lineTo(19, 8.5);
        body.lineTo(8.5, 19);
        body.closeSubpath();
        p.drawPath(body);
        // A stroke parallel to the barrel's end edge marks off its end.
        p.drawLine(QPointF(13, 7.5), QPointF(16.5, 11));
    });
}

QIcon trash(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        QPainterPath can;
        can.moveTo(6, 6.5);
        can.lineTo(7, 20.5);
        can.lineTo(17, 20.5);
        can.lineTo(18, 6.5);
        p.drawPath(can);
        p.drawLine(QPointF(10, 10), QPointF(10, 17));
        p.drawLine(QPointF(14, 10), QPointF(14, 17));
    });
}

QIcon mail(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        p.drawRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
        QPainterPath flap;
        flap.moveTo(3.5, 6.5);
        flap.lineTo(12, 13);
        flap.lineTo(20.5, 6.5);
        p.drawPath(flap);
    });
}

QIcon personAdd(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        person(p, QPointF(9, 8), 1.0);
        plus(p, QPointF(19, 10));
    });
}

QIcon groupAdd(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        // Heads 6.5 apart with shoulders about 11 wide, so the two figures overlap.
        person(p, QPointF(7, 8.5), 0.85);
        person(p, QPointF(13.5, 8.5), 0.85);
        plus(p, QPointF(20, 11));
    });
}

QIcon attach(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        QPainterPath clip;
        clip.moveTo(16.5, 7);
        clip.lineTo(16.5, 16);
        // Each arc sweeps -180 degrees, clockwise on screen, joining the straight runs into the
        // outer bend at the bottom, the bend at the top and a narrow inner bend.
        clip.arcTo(QRectF(8, 12, 8.5, 8.5), 0, -180);
        clip.lineTo(8, 6);
        clip.arcTo(QRectF(8, 3, 6, 6), 180, -180);
        clip.lineTo(14, 15.5);
        clip.arcTo(QRectF(10.5, 13.5, 3.5, 3.5), 0, -180);
        clip.lineTo(10.5, 7);
        p.drawPath(clip);
    });
}

} // namespace user_icons
