/*
 * Paints the tick box in one of two forms, a filled square with a tick stroke or an outline, faded
 * when the box cannot be changed.
 */
#include "components/tick_mark.h"

#include "theme/dark_theme.h"

#include <QPainter>
#include <QPolygonF>

namespace tick_mark {

void paint(QPainter* p, const QRectF& box, bool ticked, bool usable) {
    const AppTheme& theme = darkTheme();
    QColor fill = theme.colors.primary;
    QColor frame = theme.colors.outlineVariant;
    // Both colours fade, so a disabled box is faint whether ticked or not.
    if (!usable) {
        fill.setAlpha(97);
        frame.setAlpha(97);
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (ticked) {
        p->setPen(Qt::NoPen);
        p->setBrush(fill);
        p->drawRoundedRect(box, 3, 3);
        p->setPen(QPen(theme.colors.onPrimary, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Drawn for a box of kSize; a box of another size scales it.
        const qreal s = box.width() / kSize;
        // The tick points are laid out for a 20-pixel box; a 40-pixel box gives s = 2 and doubles
        // every offset.
        p->drawPolyline(QPolygonF{box.topLeft() + QPointF(4.5, 10.5) * s,
                                  box.topLeft() + QPointF(8.5, 14.5) * s,
                                  box.topLeft() + QPointF(15.5, 6) * s});
    } else {
        p->setPen(QPen(frame, 2));
        p->setBrush(Qt::NoBrush);
        // A 2-pixel pen is centred on its path, so insetting by 1 keeps the whole outline inside
        // the box.
        p->drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
    }
    p->restore();
}

} // namespace tick_mark
