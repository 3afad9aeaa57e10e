#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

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

// The image from its file, at about `cover` where the format can decode smaller (it then still
// covers that size); the one read ahead, if it was.
QImage readImage(const QString& path, const QSize& cover = {});
// Starts reading these images, each on a thread of its own, for their first readImage(): the
// first screen's while the program comes up, and the next screen's once it is drawn. Called
// after the application object is made (image plugins are looked up through the paths it sets
// up); an image is read ahead once.
void readAhead(const QStringList& paths);
// The image read ahead for this path, handed over once (waiting for the read if it is still
// under way); the null image when it was not read ahead.
QImage takeReadAhead(const QString& path);

} // namespace assets
