#include "theme/fonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

#include <cstdio>
#include <future>

#include <fontconfig/fontconfig.h>

namespace fonts {

namespace {

// The face's bytes as the resource holds them: read in place when stored uncompressed (no copy
// of the file at start-up), else unpacked.
QByteArray faceData(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                       qsizetype(resource.size()));
    return resource.uncompressedData();
}

std::future<void>& systemFontsLoading() {
    static std::future<void> loading;
    return loading;
}

} // namespace

void loadSystemFontsAhead() {
    // Fontconfig loads its configuration once per process, safely from any thread.
    systemFontsLoading() = std::async(std::launch::async, [] { FcInit(); });
}

void registerLato() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Registering reads the system's fonts first: a load still under way is waited for, not
    // done a second time beside it.
    if (systemFontsLoading().valid())
        systemFontsLoading().get();
    const QStringList faces{"Regular", "Italic", "Medium", "Semibold", "Bold"};
    for (const QString& face : faces) {
        const QString path = QStringLiteral(":/fonts/Lato-%1.ttf").arg(face);
        if (QFontDatabase::addApplicationFontFromData(faceData(path)) < 0)
            std::fprintf(stderr, "Could not load the font %s\n", qPrintable(path));
    }
}

QString latoFamily() {
    return QStringLiteral("Lato");
}

} // namespace fonts
