#include "theme/assets.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>

#include <future>

namespace assets {

namespace {

QImage readNow(const QString& path, const QSize& cover) {
    // Read by the format its name gives. Left to guess, Qt loads every image plugin to ask which
    // one reads the file, which costs start-up time for nothing.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QSize source = reader.size();
    if (cover.isValid() && source.isValid() && !source.isEmpty()) {
        const QSize scaled = source.scaled(cover, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < source.width() && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    // In the form a pixmap keeps, so that turning it into one is no work for the interface
    // thread when it was read ahead.
    if (image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

// Only the interface thread reaches it; each future hands its image over.
QHash<QString, std::shared_future<QImage>>& readingAhead() {
    static QHash<QString, std::shared_future<QImage>> ahead;
    return ahead;
}

} // namespace

QImage takeReadAhead(const QString& path) {
    const auto ahead = readingAhead().find(path);
    if (ahead == readingAhead().end())
        return {};
    const QImage image = ahead->get();
    readingAhead().erase(ahead);
    return image;
}

QImage readImage(const QString& path, const QSize& cover) {
    // One read ahead was read whole: the size it is wanted at was not known then.
    if (QImage ahead = takeReadAhead(path); !ahead.isNull())
        return ahead;
    return readNow(path, cover);
}

void readAhead(const QStringList& paths) {
    for (const QString& path : paths)
        readingAhead().insert(
            path, std::async(std::launch::async, [path] { return readNow(path, {}); }).share());
}

} // namespace assets
