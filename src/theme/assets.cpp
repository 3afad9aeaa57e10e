#include "theme/assets.h"

#include <QFileInfo>
#include <QImageReader>

namespace assets {

void prepareReader(QImageReader& reader, const QString& path) {
    reader.setFileName(path);
    reader.setFormat(QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
}

} // namespace assets
