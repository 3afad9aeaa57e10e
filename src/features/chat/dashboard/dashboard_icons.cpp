#include "features/chat/dashboard/dashboard_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Glyphs are drawn on a 24 x 24 grid and scaled; at twice the size for sharp high-DPI screens.
QIcon drawn(int size, const QColor& color, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return QIcon(pixmap);
}

} // namespace

namespace dashboard_icons {

QIcon refresh(int size, const QColor& color) {
    return drawn(size, color, [](QPainter& p) {
        // Three quarters of a circle, the arrow head at its open end.
        p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(12, 1);
        head.lineTo(16, 4);
        head.lineTo(12, 7);
        p.drawPath(head);
    });
}

QIcon move(int size, const QColor& color) {
    return drawn(size, color, [](QPainter& p) {
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        const QPointF heads[4][3] = {{{9, 6}, {12, 3}, {15, 6}},
                                     {{9, 18}, {12, 21}, {15, 18}},
                                     {{6, 9}, {3, 12}, {6, 15}},
                                     {{18, 9}, {21, 12}, {18, 15}}};
        for (const auto& head : heads)
            p.drawPolyline(head, 3);
    });
}

} // namespace dashboard_icons
