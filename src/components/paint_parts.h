#pragma once

#include <QList>
#include <QRect>
#include <QRegion>

// The parts to paint a region in, one clip rectangle each: its rectangles, cut into bands of at
// most kPaintPartRows rows. Drawing through one clip of several rectangles takes the painter's
// slow way, and the raster engine hands any blend of 96 or more rows to its thread pool, which
// for the small paints of an animation step costs many times the blend itself (the threads
// are woken for a few microseconds of work each).
inline constexpr int kPaintPartRows = 64;
QList<QRect> paintParts(const QRegion& region);
