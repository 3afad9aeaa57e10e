#pragma once

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QWidget>

// Draws what is due in the window, then counts the pixels of `part` where the image the window
// holds differs from a fresh drawing of the window. Widgets that draw only what changed (a
// scroll moving what is already drawn, a growing view drawing its new part) must leave none.
// Needs a platform that keeps window images (offscreen does).
inline int stalePixels(QWidget& window, const QWidget& part) {
    QEvent drawNow(QEvent::UpdateRequest);
    QApplication::sendEvent(&window, &drawNow);
    const QImage stored =
        window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(part.mapTo(&window, QPoint()), part.size());
    if (stored.size() != fresh.size())
        return area.width() * area.height();
    int stale = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            stale += stored.pixel(x, y) != fresh.pixel(x, y) ? 1 : 0;
    return stale;
}
