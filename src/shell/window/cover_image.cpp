/*
 * Shares scaled background images through QPixmapCache, keyed by path, device-pixel size and
 * ratio. A count per key lets the cached pixmap be removed once no CoverImage draws at that key.
 * Each CoverImage holds at most one counted key: paint counts the new key before it releases the
 * old one, and the destructor releases the last.
 */
#include "shell/window/cover_image.h"

#include "theme/assets.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>

namespace {

// For example, a 1000 x 800 area on a screen with ratio 2 gives a target of 2000 x 1600 and a key
// ending in 2000x1600@2.
QString coverKey(const QString& path, const QSize& target, qreal ratio) {
    return QStringLiteral("cover:%1:%2x%3@%4")
        .arg(path)
        .arg(target.width())
        .arg(target.height())
        .arg(ratio);
}

// How many covers draw each cached image: one that none draws is let go.
QHash<QString, int>& coverUsers() {
    static QHash<QString, int> users;
    return users;
}

void releaseCover(const QString& key) {
    if (key.isEmpty())
        return;
    auto users = coverUsers().find(key);
    // A key that is not counted, or that another cover still draws, leaves the cache untouched.
    if (users == coverUsers().end() || --users.value() > 0)
        return;
    coverUsers().erase(users);
    QPixmapCache::remove(key);
}

// The image scaled to cover `target` device pixels, read from its file once per size.
QPixmap scaledCover(const QString& path, const QString& key, const QSize& target, qreal ratio) {
    QPixmap scaled;
    // A hit skips reading the file. If the cache has dropped the pixmap on its own, the file is
    // read again.
    if (QPixmapCache::find(key, &scaled))
        return scaled;
    QImage image = assets::readImage(path, target);
    if (image.isNull())
        return {};
    // Scales only when the image is not already exactly at the covering size. For example, 1920 x
    // 1080 for a 1920 x 1200 target becomes 2133 x 1200.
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

CoverImage::~CoverImage() {
    releaseCover(m_key);
}

void CoverImage::paint(QPainter& painter, const QRect& area) {
    if (m_path.isEmpty() || area.isEmpty())
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QSize target = area.size() * ratio;
    if (target != m_scaledFor) {
        m_scaledFor = target;
        const QString key = coverKey(m_path, target, ratio);
        ++coverUsers()[key];
        releaseCover(m_key);
        m_key = key;
        m_scaled = scaledCover(m_path, key, target, ratio);
    }
    // After a failed read m_scaledFor is already set, so nothing is read again until the area's
    // size changes.
    if (m_scaled.isNull())
        return;
    const QSizeF logical = QSizeF(m_scaled.size()) / ratio;
    // Centring splits the overflow evenly: a 2133-wide image in a 1920-wide area at ratio 1 starts
    // at x = -106.5, and the clip cuts off both sides.
    const QPointF origin(area.x() + (area.width() - logical.width()) / 2.0,
                         area.y() + (area.height() - logical.height()) / 2.0);
    painter.save();
    painter.setClipRect(area);
    painter.drawPixmap(origin, m_scaled);
    painter.restore();
}
