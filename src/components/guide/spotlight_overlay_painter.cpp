/*
 * Paints the guide's dimming into a pixmap kept at the device pixel ratio and copies it on each
 * repaint. setHole, setColor and resizeEvent only mark it stale; paintEvent redraws the pixmap
 * when it is stale or its size no longer matches.
 */
#include "components/guide/spotlight_overlay_painter.h"

#include "theme/dark_theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

SpotlightOverlayPainter::SpotlightOverlayPainter(QWidget* parent)
    : QWidget(parent)
    , m_color(0, 0, 0, int(0.72 * 255 + 0.5)) {
    // Mouse events pass through to the parent overlay, which handles them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpotlightOverlayPainter::setHole(const std::optional<QRectF>& hole) {
    if (hole == m_hole)
        return;
    m_hole = hole;
    invalidate();
}

void SpotlightOverlayPainter::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    invalidate();
}

void SpotlightOverlayPainter::invalidate() {
    m_stale = true;
    update();
}

void SpotlightOverlayPainter::resizeEvent(QResizeEvent* event) {
    m_stale = true;
    QWidget::resizeEvent(event);
}

void SpotlightOverlayPainter::drawPicture() {
    const qreal ratio = devicePixelRatioF();
    m_picture = QPixmap(size() * ratio);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dimmed;
    dimmed.addRect(QRectF(rect()));
    if (m_hole) {
        QPainterPath hole;
        hole.addRoundedRect(*m_hole, kHoleRadius, kHoleRadius);
        // Subtracting the rounded rectangle leaves the hole fully clear of the dimming.
        dimmed = dimmed.subtracted(hole);
    }
    p.fillPath(dimmed, m_color);
    if (m_hole) {
        // The frame covers the hole's box exactly: its stroke lies just inside the edge.
        const qreal half = kFrameWidth / 2;
        p.setPen(QPen(darkTheme().colors.primary, kFrameWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(m_hole->adjusted(half, half, -half, -half), kHoleRadius - half,
                          kHoleRadius - half);
    }
    m_stale = false;
    ++m_drawn;
}

void SpotlightOverlayPainter::paintEvent(QPaintEvent* event) {
    // Comparing sizes also catches a change of device pixel ratio, which would leave the kept
    // pixmap at the wrong resolution.
    if (m_stale || m_picture.size() != size() * devicePixelRatioF())
        drawPicture();
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawPixmap(0, 0, m_picture);
}
