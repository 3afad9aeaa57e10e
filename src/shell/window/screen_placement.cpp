/*
 * Places a frame by first choosing a screen and then clamping each axis on its own into that
 * screen's available area. The screen is the one that holds the frame's centre, or else the one it
 * covers most.
 */
#include "shell/window/screen_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

qint64 coveredArea(const QRect& frame, const QRect& screen) {
    const QRect covered = frame.intersected(screen);
    // The qint64 product keeps large areas from overflowing int; an empty intersection gives 0.
    return qint64(covered.width()) * covered.height();
}

const ScreenArea& holdingScreen(const QRect& frame, const QList<ScreenArea>& screens) {
    for (const ScreenArea& screen : screens)
        if (screen.geometry.contains(frame.center()))
            return screen;
    // The strict comparison below keeps the first screen, the primary from screenAreas, when every
    // overlap is zero.
    const ScreenArea* most = &screens.first();
    for (const ScreenArea& screen : screens)
        if (coveredArea(frame, screen.geometry) > coveredArea(frame, most->geometry))
            most = &screen;
    return *most;
}

int fitted(int start, int length, int areaStart, int areaLength) {
    if (length >= areaLength)
        return areaStart;
    // For example, start 1900 and length 500 in an area from 0, 1920 wide, clamps into 0 to 1420
    // and gives 1420.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect keptOnScreen(const QRect& frame, const QList<ScreenArea>& screens) {
    if (screens.isEmpty())
        return frame;
    const QRect area = holdingScreen(frame, screens).available;
    QRect placed = frame;
    placed.moveTo(fitted(frame.x(), frame.width(), area.x(), area.width()),
                  fitted(frame.y(), frame.height(), area.y(), area.height()));
    return placed;
}

QList<ScreenArea> screenAreas() {
    QList<ScreenArea> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen, the list holds the other screens in the platform's order.
    if (primary)
        areas.append({primary->geometry(), primary->availableGeometry()});
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.append({screen->geometry(), screen->availableGeometry()});
    return areas;
}
