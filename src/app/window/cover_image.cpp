#include "app/window/cover_image.h"

#include <QPainter>

CoverImage::CoverImage(const QString& path)
    : m_source(path) {}

void CoverImage::paint(QPainter& painter, const QRect& area) {
    if (m_source.isNull() || area.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize target = area.size() * ratio;
    if (target != m_scaledFor) {
        m_scaledFor = target;
        m_scaled =
            m_source.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    const QSizeF logical = QSizeF(m_scaled.size()) / ratio;
    const QPointF origin(area.x() + (area.width() - logical.width()) / 2.0,
                         area.y() + (area.height() - logical.height()) / 2.0);
    painter.save();
    painter.setClipRect(area);
    painter.drawPixmap(origin, m_scaled);
    painter.restore();
}
