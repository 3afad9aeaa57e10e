#pragma once

#include <QString>

class QImageReader;

// The program's own images, embedded as resources under ":/assets/".
namespace assets {

inline QString logo() {
    return QStringLiteral(":/assets/ask_wembra_logo.png");
}
inline QString logoAnimation() {
    return QStringLiteral(":/assets/ask_wembra_logo.gif");
}
inline QString logoWithText() {
    return QStringLiteral(":/assets/ask_wembra_logo_with_text.png");
}
inline QString trayIcon() {
    return QStringLiteral(":/assets/ask_wembra_logo.ico");
}
inline QString backgroundMainPage() {
    return QStringLiteral(":/assets/background_main_page.png");
}
inline QString backgroundMainPageDimmed() {
    return QStringLiteral(":/assets/background_main_page_dimmed.png");
}

// A reader for one of these images, by the format its name gives. Left to guess, Qt loads every
// image plugin to ask which one reads the file, which costs start-up time for nothing.
void prepareReader(QImageReader& reader, const QString& path);

} // namespace assets
