/*
 * Draws the mini chat's glyphs with a painter on a 24 by 24 grid, each through
 * app_icons::drawnOnce with a 1.8 stroke and a name that holds the glyph's number, so each glyph
 * gets its own name.
 */
#include "features/mini_chat/mini_chat_icons.h"

#include "theme/app_icons.h"

#include <QPainter>

namespace mini_chat_icons {

QIcon icon(MiniChatIcon glyph, int size, const QColor& color) {
    // Drawn once: the send button changes its icon with every turn of the conversation.
    const QString name = QStringLiteral("mini chat %1").arg(int(glyph));
    // The lambda keeps its own copies of glyph and color, so it stays valid if it runs after icon
    // returns.
    return app_icons::drawnOnce(name, size, color, 1.8, [glyph, color](QPainter& p) {
        switch (glyph) {
        case MiniChatIcon::send:
            p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
            p.drawLine(QPointF(12, 17), QPointF(12, 7.5));
            p.drawPolyline(QPolygonF{{8, 11}, {12, 7}, {16, 11}});
            break;
        case MiniChatIcon::hourglass:
            p.drawLine(QPointF(6, 3.5), QPointF(18, 3.5));
            p.drawLine(QPointF(6, 20.5), QPointF(18, 20.5));
            p.drawPolyline(QPolygonF{{7.5, 3.5}, {7.5, 6.5}, {16.5, 17.5}, {16.5, 20.5}});
            p.drawPolyline(QPolygonF{{16.5, 3.5}, {16.5, 6.5}, {7.5, 17.5}, {7.5, 20.5}});
            break;
        case MiniChatIcon::stop:
            p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
            // The fill is set only after the ring is drawn, so only the square inside it is
            // filled.
            p.setBrush(color);
            p.drawRoundedRect(QRectF(8.5, 8.5, 7, 7), 1, 1);
            break;
        case MiniChatIcon::floatLogo:
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 12), 7, 7);
            break;
        }
    });
}

} // namespace mini_chat_icons
