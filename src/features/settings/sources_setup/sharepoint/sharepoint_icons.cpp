/*
 * Draws the SharePoint screens' icons: each function hands app_icons::drawnIcon the size and
 * colour and a lambda that strokes shapes on coordinates centred at (12, 12). Only the folder sets
 * its own brush, so only it comes out filled.
 */
#include "features/settings/sources_setup/sharepoint/sharepoint_icons.h"

#include "theme/app_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace sharepoint_icons {

QIcon globe(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        // A rim of radius 9 and, inside it, a meridian ellipse 4 wide.
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
    });
}

QIcon storage(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        // Bars 4.5 high with tops 6 apart leave 1.5 between them; each dot at top + 2.25 sits on
        // its bar's vertical middle.
        for (qreal top : {4.0, 10.0, 16.0}) {
            p.drawRoundedRect(QRectF(3.5, top, 17, 4.5), 1, 1);
            p.drawPoint(QPointF(6.5, top + 2.25));
        }
    });
}

QIcon folder(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, 1.2, [color](QPainter& p) {
        QPainterPath shape;
        shape.moveTo(2.5, 6);
        shape.lineTo(9, 6);
        shape.lineTo(11, 8);
        shape.lineTo(21.5, 8);
        shape.lineTo(21.5, 19.5);
        shape.lineTo(2.5, 19.5);
        shape.closeSubpath();
        p.setBrush(color);
        p.drawPath(shape);
    });
}

QIcon file(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        QPainterPath page;
        // The diagonal from (14, 3) to (19, 8) cuts off the page's corner; the two lines below
        // draw the folded flap.
        page.moveTo(6, 3);
        page.lineTo(14, 3);
        page.lineTo(19, 8);
        page.lineTo(19, 21);
        page.lineTo(6, 21);
        page.closeSubpath();
        p.drawPath(page);
        p.drawLine(QPointF(14, 3), QPointF(14, 8));
        p.drawLine(QPointF(14, 8), QPointF(19, 8));
    });
}

QIcon chevronRight(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        p.drawLine(QPointF(9.5, 6), QPointF(15.5, 12));
        p.drawLine(QPointF(15.5, 12), QPointF(9.5, 18));
    });
}

QIcon clear(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
    });
}

QIcon cloudUpload(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        QPainterPath cloud;
        // The path stays open between (17, 19) and (7, 19), leaving the gap that the arrow's shaft
        // rises through.
        cloud.moveTo(7, 19);
        cloud.cubicTo(3, 19, 2, 14, 5.5, 12.5);
        cloud.cubicTo(5.5, 7, 13, 5, 15.5, 9.5);
        cloud.cubicTo(20.5, 9, 23, 15, 19.5, 18);
        cloud.lineTo(17, 19);
        p.drawPath(cloud);
        p.drawLine(QPointF(12, 21), QPointF(12, 12.5));
        p.drawLine(QPointF(9, 15.5), QPointF(12, 12.5));
        p.drawLine(QPointF(15, 15.5), QPointF(12, 12.5));
    });
}

QIcon refresh(int size, const QColor& color) {
    return app_icons::drawnIcon(size, color, [](QPainter& p) {
        QPainterPath arc;
        // Qt counts arc angles counter-clockwise from three o'clock, so the arc starts at 60
        // degrees and sweeps 290, leaving 70 open. Its start, (12 + 7.5 cos 60, 12 - 7.5 sin 60) ≈
        // (15.75, 5.5), is where both arrowhead strokes begin.
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 290);
        p.drawPath(arc);
        p.drawLine(QPointF(15.75, 5.5), QPointF(16, 2));
        p.drawLine(QPointF(15.75, 5.5), QPointF(19.2, 6.2));
    });
}

} // namespace sharepoint_icons
