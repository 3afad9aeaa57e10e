/*
 * Draws a rounded outline through three cached stages that paint runs in order: cover strokes the
 * shape once in white and records each pixel the stroke touches with its coverage, place finds
 * where each of those pixels lies along the gradient, and recolour writes the gradient's colour
 * into just those pixels. Each stage reruns only when its inputs change, and a new cover clears
 * the flags of the later two, so a new shape is always placed and coloured again.
 */
#include "components/gradient_outline.h"

#include "components/pixel_math.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Adding 0.5 before truncating rounds to the nearest value, e.g. from 0 to 255 at t 0.5 gives
// 127.5 + 0.5, so 128.
int channelBetween(int from, int to, float t) {
    return int(float(from) + float(to - from) * t + 0.5f); // never negative: rounds
}

} // namespace

void GradientOutline::cover(const QRectF& box, qreal radius, qreal ratio) {
    m_box = box;
    m_radius = radius;
    // Whole device pixels, so that the copy lands on the pixels it was drawn for.
    const QRectF scaled(box.topLeft() * ratio, box.size() * ratio);
    // The aligned rect takes in every device pixel the box touches, and the extra pixel on each
    // side leaves room for antialiasing that spills past the box's edges.
    const QRect area = scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
    m_origin = QPointF(area.topLeft()) / ratio;
    m_image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::transparent);
    {
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-m_origin);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        // A 1-wide pen is centred on the path, so insetting by half a pixel keeps the whole stroke
        // inside the box.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    m_covered.clear();
    const int width = m_image.width();
    const int height = m_image.height();
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The stroke is white, so a pixel's alpha is its coverage; pixels the stroke misses
            // stay transparent and are never written again.
            if (const int alpha = qAlpha(line[x]))
                m_covered.append({x, y, alpha, 0});
        }
    }
    m_coloured = false;
    m_placed = false;
}

void GradientOutline::place(QPointF start, QPointF end) {
    m_start = start;
    m_end = end;
    m_placed = true;
    m_coloured = false;
    const QPointF axis = end - start;
    const qreal length2 = QPointF::dotProduct(axis, axis);
    const qreal ratio = m_image.devicePixelRatio();
    for (Covered& c : m_covered) {
        // Where the pixel's centre falls along the gradient, as a gradient brush takes it.
        const QPointF centre = m_origin + QPointF(c.x + 0.5, c.y + 0.5) / ratio;
        // The projection of the centre onto the axis, clamped to 0..1: from (0,0) to (10,0), a
        // centre at x 2.5 gives 0.25. When start equals end, every pixel takes 0, which is the
        // `from` colour.
        c.along =
            length2 > 0
                ? float(std::clamp(QPointF::dotProduct(centre - start, axis) / length2, 0.0, 1.0))
                : 0.0f;
    }
}

void GradientOutline::recolour(QRgb from, QRgb to) {
    m_from = from;
    m_to = to;
    m_coloured = true;
    auto* pixels = reinterpret_cast<QRgb*>(m_image.bits());
    // bytesPerLine can include padding, so the row step is counted in whole QRgb units from it.
    const qsizetype stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (const Covered& c : std::as_const(m_covered)) {
        const float t = c.along;
        // The channels are blended unpremultiplied, then premultiplied, then each is scaled by the
        // pixel's coverage so antialiased edges fade as the stroke did.
        const QRgb colour = qPremultiply(qRgba(channelBetween(qRed(from), qRed(to), t),
                                               channelBetween(qGreen(from), qGreen(to), t),
                                               channelBetween(qBlue(from), qBlue(to), t),
                                               channelBetween(qAlpha(from), qAlpha(to), t)));
        pixels[c.y * stride + c.x] =
            qRgba(byteMul(qRed(colour), c.alpha), byteMul(qGreen(colour), c.alpha),
                  byteMul(qBlue(colour), c.alpha), byteMul(qAlpha(colour), c.alpha));
    }
}

void GradientOutline::paint(QPainter& painter, const QRectF& box, qreal radius, QPointF start,
                            const QColor& from, QPointF end, const QColor& to) {
    // A painter without a device is taken at ratio 1.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (box != m_box || radius != m_radius || !qFuzzyCompare(m_image.devicePixelRatio(), ratio))
        cover(box, radius, ratio);
    if (!m_placed || start != m_start || end != m_end)
        place(start, end);
    if (!m_coloured || from.rgba() != m_from || to.rgba() != m_to)
        recolour(from.rgba(), to.rgba());
    painter.drawImage(m_origin, m_image);
}
