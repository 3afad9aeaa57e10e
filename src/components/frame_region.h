#pragma once

#include <QRect>
#include <QRegion>

// What an animated frame changes within `area`: everything but the inside of its rounded
// `box`, whose 1-wide border and the corners' arcs (which reach into the box) are kept. Drawing
// only this leaves the box's contents alone on every step.
QRegion frameRegion(const QRect& area, const QRect& box, int radius);
