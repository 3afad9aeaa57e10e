#include "shell/window/cover_image.h"

#include "theme/assets.h"

#include <QPainter>
#include <QPixmapCache>

namespace {

// The image scaled to cover `target` device pixels, read from its file once per size.
QPixmap scaledCover(const QString& path, const QSize& target, qreal ratio) {
    const QString key = QStringLiteral("cover:%1:%2x%3@%4")
                            .arg(path)
                            .arg(target.width())
                            .arg(target.height())
                            .arg(ratio);
    QPixmap scaled;
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    QImage image = assets::readImage(path, target);
    if (image.isNull())
        return {};
    if (image.size() != image.size().scaled(target, Qt::KeepAspectRatioByExpanding))
        image = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    scaled = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, scaled);
    return scaled;
}

} // namespace

CoverImage::CoverImage(QString path)
    : m_path(std::move(path)) {}

void CoverImage::paint(QPainter& painter, const QRect& area) {
    if (m_path.isEmpty() || area.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize target = area.size() * ratio;
    if (target != m_scaledFor) {
        m_scaledFor = target;
        m_scaled = scaledCover(m_path, target, ratio);
    }
    if (m_scaled.isNull())
        return;
    const QSizeF logical = QSizeF(m_scaled.size()) / ratio;
    const QPointF origin(area.x() + (area.width() - logical.width()) / 2.0,
                         area.y() + (area.height() - logical.height()) / 2.0);
    painter.save();
    painter.setClipRect(area);
    painter.drawPixmap(origin, m_scaled);
    painter.restore();
}
