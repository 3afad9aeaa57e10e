#include "app/window/cover_image.h"

#include "theme/assets.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>

#include <future>
#include <optional>

namespace {

struct ReadAhead {
    QString path;
    std::future<QImage> image;
};

// Only the interface thread reaches it; the future hands the image over.
std::optional<ReadAhead>& readingAhead() {
    static std::optional<ReadAhead> ahead;
    return ahead;
}

// The image from its file; at about the cover size where the format can decode smaller.
QImage readImage(const QString& path, const QSize& cover) {
    QImageReader reader;
    assets::prepareReader(reader, path);
    const QSize source = reader.size();
    if (cover.isValid() && source.isValid() && !source.isEmpty()) {
        const QSize scaled = source.scaled(cover, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < source.width() && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(scaled);
    }
    return reader.read();
}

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
    QImage image;
    if (std::optional<ReadAhead>& ahead = readingAhead(); ahead && ahead->path == path) {
        image = ahead->image.get();
        ahead.reset();
    } else {
        image = readImage(path, target);
    }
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

void CoverImage::readAhead(const QString& path) {
    // The whole image: the size it will be drawn at is not known yet.
    readingAhead() =
        ReadAhead{path, std::async(std::launch::async, [path] { return readImage(path, {}); })};
}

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
