#include "features/chat/charts/chart_dot_stamps.h"

#include <QPainter>

#include <cmath>

ChartDotStamps::ChartDotStamps(double radius, const QColor& fill, const QColor& outline,
                               double outlineWidth, qreal ratio)
    : m_radius(radius)
    , m_ratio(ratio)
    , m_reach(int(std::ceil((radius + outlineWidth) * ratio)) + 1) {
    // Twice the reach plus two pixels leaves room for the centre shifted by up to three quarters
    // of a pixel.
    const int side = 2 * m_reach + 2;
    for (int px = 0; px < kPhases; ++px) {
        for (int py = 0; py < kPhases; ++py) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(ratio, ratio);
            p.setPen(QPen(outline, outlineWidth));
            p.setBrush(fill);
            // The centre sits reach + phase/kPhases device pixels in. It is divided by the ratio
            // because the painter is scaled.
            const QPointF centre((m_reach + double(px) / kPhases) / ratio,
                                 (m_reach + double(py) / kPhases) / ratio);
            p.drawEllipse(centre, radius, radius);
            p.end();
            image.setDevicePixelRatio(ratio);
            m_stamps.append(image);
        }
    }
}

bool ChartDotStamps::matches(double radius, qreal ratio) const {
    return m_radius == radius && m_ratio == ratio;
}

void ChartDotStamps::stamp(QPainter& painter, QPointF centre) const {
    if (m_stamps.isEmpty())
        return;
    // Whole device pixels for the copy, the rest chosen from the phases.
    const double x = centre.x() * m_ratio;
    const double y = centre.y() * m_ratio;
    double wholeX = std::floor(x);
    double wholeY = std::floor(y);
    // Rounding can reach kPhases. For example, x = 10.9 gives whole 10 and 0.9 × 4 = 3.6, which
    // rounds to 4, so it becomes phase 0 of column 11.
    int phaseX = int(std::lround((x - wholeX) * kPhases));
    int phaseY = int(std::lround((y - wholeY) * kPhases));
    if (phaseX == kPhases) {
        phaseX = 0;
        wholeX += 1;
    }
    if (phaseY == kPhases) {
        phaseY = 0;
        wholeY += 1;
    }
    // The index phaseX × kPhases + phaseY matches the construction order, with the horizontal
    // phase in the outer loop.
    painter.drawImage(QPointF((wholeX - m_reach) / m_ratio, (wholeY - m_reach) / m_ratio),
                      m_stamps[phaseX * kPhases + phaseY]);
}
