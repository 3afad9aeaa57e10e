/*
 * Draws the chat glyphs as vector shapes on a 24 by 24 grid and returns them as icons. icon gives
 * app_icons::drawnOnce a key from the glyph's number, the size, the colour, a value of 1.8 and a
 * callback into drawGlyph. drawGlyph strokes outlines with the painter's current pen and fills
 * solid parts in the glyph colour. The thumb-down glyph reuses the thumb-up path, mirrored
 * vertically.
 */
#include "features/chat/chat_icons.h"

#include "theme/app_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace chat_icons {

namespace {

// The thumb runs from the wrist at (8, 10) to the tip at (11, 3), then round the fingers out to x
// 21 and back along y 20. A separate rounded rectangle on the left forms the cuff.
QPainterPath thumbUpPath() {
    QPainterPath hand;
    hand.moveTo(8, 10);
    hand.lineTo(11, 3);
    hand.cubicTo(12.6, 3, 14, 4.2, 13.6, 6);
    hand.lineTo(12.9, 9);
    hand.lineTo(19, 9);
    hand.cubicTo(20.5, 9, 21.4, 10.3, 21, 11.6);
    hand.lineTo(19.1, 18.6);
    hand.cubicTo(18.8, 19.5, 18, 20, 17, 20);
    hand.lineTo(8, 20);
    hand.closeSubpath();
    hand.addRoundedRect(QRectF(2.5, 10, 3.5, 10), 1, 1);
    return hand;
}

// Draws on a 24 x 24 grid.
void drawGlyph(QPainter& p, ChatIcon glyph, const QColor& color) {
    // Strokes use whatever pen the painter already has; only filled parts set the brush here, to
    // the glyph colour.
    switch (glyph) {
    case ChatIcon::barChart:
        // A base line under three filled bars of different heights.
        p.drawLine(QPointF(3, 20.5), QPointF(21, 20.5));
        p.setBrush(color);
        p.drawRoundedRect(QRectF(5, 11, 3, 7), 0.8, 0.8);
        p.drawRoundedRect(QRectF(10.5, 5, 3, 13), 0.8, 0.8);
        p.drawRoundedRect(QRectF(16, 8.5, 3, 9.5), 0.8, 0.8);
        break;
    case ChatIcon::dashboard:
        p.drawRoundedRect(QRectF(3.5, 3.5, 7, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13.5, 3.5, 7, 5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13.5, 11.5, 7, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(3.5, 15.5, 7, 5), 1.5, 1.5);
        break;
    case ChatIcon::copy:
        p.drawRoundedRect(QRectF(8.5, 8.5, 12, 12), 2, 2);
        p.drawPolyline(QPolygonF{{5.5, 15.5}, {3.5, 15.5}, {3.5, 3.5}, {15.5, 3.5}, {15.5, 5.5}});
        break;
    case ChatIcon::thumbUp:
        p.drawPath(thumbUpPath());
        break;
    case ChatIcon::thumbDown:
        // Moving down 24 and mirroring y flips the grid about y 12, so the thumb-up path comes out
        // as thumb-down.
        p.translate(0, 24);
        p.scale(1, -1);
        p.drawPath(thumbUpPath());
        break;
    case ChatIcon::search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
        break;
    case ChatIcon::dragHandle:
        // Filled dots with no outline, in columns at x 9 and 15 and rows at y 6, 12 and 18.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int row = 0; row < 3; ++row) {
            p.drawEllipse(QPointF(9, 6 + row * 6), 1.7, 1.7);
            p.drawEllipse(QPointF(15, 6 + row * 6), 1.7, 1.7);
        }
        break;
    }
}

} // namespace

QIcon icon(ChatIcon glyph, int size, const QColor& color) {
    // Every message shows the same few icons.
    return app_icons::drawnOnce(QStringLiteral("chat %1").arg(int(glyph)), size, color, 1.8,
                                [glyph, color](QPainter& p) { drawGlyph(p, glyph, color); });
}

} // namespace chat_icons
