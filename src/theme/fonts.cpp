#include "theme/fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>

namespace fonts {

void registerLato() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QStringList faces{"Regular", "Italic", "Medium", "Semibold", "Bold"};
    for (const QString& face : faces) {
        const QString path = QStringLiteral(":/fonts/Lato-%1.ttf").arg(face);
        if (QFontDatabase::addApplicationFont(path) < 0)
            std::fprintf(stderr, "Could not load the font %s\n", qPrintable(path));
    }
}

QString latoFamily() {
    return QStringLiteral("Lato");
}

} // namespace fonts
