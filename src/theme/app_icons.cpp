/*
 * Draws the application's line icons into pixmaps in code. drawGlyph draws each glyph on a 24-unit
 * grid. drawnIcon scales that grid to the asked size, strokes it with a round-capped pen of the
 * given colour and width, and renders it at a device pixel ratio of at least 2, adding a copy at
 * ratio 1. drawnOnce keeps a process-wide table of icons keyed by name, size and colour, so each
 * key is drawn only once.
 */
#include "theme/app_icons.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace app_icons {

namespace {

constexpr qreal kLineWidth = 1.8;

// A solid eye: the almond filled, with a ring around the pupil left open.
void drawEye(QPainter& p) {
    // The outline and the two circles form one path. Under the odd-even rule, the almond is
    // filled, the band between radii 4.6 and 2.6 is left empty, and the pupil inside 2.6 is filled
    // again.
    QPainterPath eye;
    eye.moveTo(1.5, 12);
    eye.cubicTo(4, 6.5, 8, 4.5, 12, 4.5);
    eye.cubicTo(16, 4.5, 20, 6.5, 22.5, 12);
    eye.cubicTo(20, 17.5, 16, 19.5, 12, 19.5);
    eye.cubicTo(8, 19.5, 4, 17.5, 1.5, 12);
    eye.addEllipse(QPointF(12, 12), 4.6, 4.6);
    eye.addEllipse(QPointF(12, 12), 2.6, 2.6);
    eye.setFillRule(Qt::OddEvenFill);
    // The eye is filled in the pen's colour with no stroke, so it matches the line glyphs whatever
    // the pen width.
    const QColor color = p.pen().color();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(eye);
    p.restore();
}

// Draws on a 24 x 24 grid, the size the glyphs were designed at.
void drawGlyph(QPainter& p, AppIcon glyph) {
    switch (glyph) {
    case AppIcon::minimize:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case AppIcon::fullscreen:
        // Four corner brackets open outwards. The fullscreenExit case below turns them inwards.
        p.drawPolyline(QPolygonF{{5, 10}, {5, 5}, {10, 5}});
        p.drawPolyline(QPolygonF{{14, 5}, {19, 5}, {19, 10}});
        p.drawPolyline(QPolygonF{{19, 14}, {19, 19}, {14, 19}});
        p.drawPolyline(QPolygonF{{10, 19}, {5, 19}, {5, 14}});
        break;
    case AppIcon::fullscreenExit:
        p.drawPolyline(QPolygonF{{5, 9}, {9, 9}, {9, 5}});
        p.drawPolyline(QPolygonF{{15, 5}, {15, 9}, {19, 9}});
        p.drawPolyline(QPolygonF{{19, 15}, {15, 15}, {15, 19}});
        p.drawPolyline(QPolygonF{{9, 19}, {9, 15}, {5, 15}});
        break;
    case AppIcon::close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case AppIcon::closeSquare:
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
        p.drawLine(QPointF(9, 9), QPointF(15, 15));
        p.drawLine(QPointF(15, 9), QPointF(9, 15));
        break;
    case AppIcon::visibility:
        drawEye(p);
        break;
    case AppIcon::visibilityOff: {
        drawEye(p);
        // The slash, with a clear gap on either side so it reads against the eye.
        const QPen pen = p.pen();
        p.save();
        // Clear mode wipes a band 5 wide out of the eye, back to transparent. The slash drawn next
        // is 2 wide down its middle, which leaves a gap of 1.5 on each side.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, 5.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        p.restore();
        p.setPen(QPen(pen.color(), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(20.5, 20.5));
        // The caller's pen goes back for whatever is drawn after.
        p.setPen(pen);
        break;
    }
    case AppIcon::search:
        p.drawEllipse(QPointF(10.5, 10.5), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(20, 20));
        break;
    case AppIcon::settings: {
        // Eight teeth around a ring, with a hole in the middle.
        QPainterPath gear;
        const QPointF centre(12, 12);
        const int teeth = 8;
        // The outline has 32 points, four to a tooth. Two points at radius 9.5 form the top of
        // each tooth and two at 7.2 form the gap after it, each point one step of 360 / 32 = 11.25
        // degrees from the last.
        for (int i = 0; i < teeth * 4; ++i) {
            const double angle = (i - 1.5) * M_PI * 2 / (teeth * 4);
            const double radius = (i % 4 < 2) ? 9.5 : 7.2;
            const QPointF point(centre.x() + radius * qCos(angle),
                                centre.y() + radius * qSin(angle));
            if (i == 0)
                gear.moveTo(point);
            else
                gear.lineTo(point);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        // The hole is a separate stroked circle, not a cut in the gear's path.
        p.drawEllipse(centre, 3.0, 3.0);
        break;
    }
    }
}

} // namespace

QIcon icon(AppIcon glyph, int size, const QColor& color, qreal penWidth) {
    return drawnIcon(size, color, penWidth, [glyph](QPainter& p) { drawGlyph(p, glyph); });
}

QIcon drawnIcon(int size, const QColor& color, const std::function<void(QPainter&)>& draw) {
    return drawnIcon(size, color, kLineWidth, draw);
}

QIcon drawnIcon(int size, const QColor& color, qreal penWidth,
                const std::function<void(QPainter&)>& draw) {
    // The pixmap is never drawn at less than twice the size. Without a QGuiApplication, the
    // screen's ratio counts as 1. Example: size 18 at ratio 2 gives a 36 x 36 pixmap.
    const qreal ratio = std::max<qreal>(2.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto the given size, for example 18 / 24 = 0.75. The pen is scaled
    // with it, so a line width of 1.8 draws 1.35 wide at size 18.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    p.end();
    QIcon icon(pixmap);
    if (ratio > 1.0) {
        // The screen's own size too, scaled as painting would scale it: an icon asked for a size
        // it lacks scales a copy for every button that paints it, and keeps that copy.
        QPixmap single =
            pixmap.scaled(QSize(size, size), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        single.setDevicePixelRatio(1.0);
        // The icon now holds both the double-ratio pixmap and this ratio-1 copy.
        icon.addPixmap(single);
    }
    return icon;
}

namespace {

struct DrawnKey {
    QString name;
    int size;
    // The colour is compared with its alpha, as an rgba value.
    QRgb color;
    bool operator==(const DrawnKey&) const = default;
};

size_t qHash(const DrawnKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.name, key.size, key.color);
}

} // namespace

QIcon drawnOnce(const QString& name, int size, const QColor& color, qreal penWidth,
                const std::function<void(QPainter&)>& draw) {
    // The table is never emptied, and each key stays for the life of the process. A later call
    // with the same name, size and colour gets the stored icon back, and its draw and pen width
    // are not used.
    static QHash<DrawnKey, QIcon> drawn;
    const DrawnKey key{name, size, color.rgba()};
    auto it = drawn.find(key);
    if (it == drawn.end())
        it = drawn.insert(key, drawnIcon(size, color, penWidth, draw));
    return *it;
}

} // namespace app_icons
