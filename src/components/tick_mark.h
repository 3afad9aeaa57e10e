#pragma once

#include <QRectF>

class QPainter;

// The tick of every tick row and tick box: a rounded square filled with the primary colour and
// a white tick when ticked, an outline when not; faint when it cannot be changed.
namespace tick_mark {

inline constexpr int kSize = 20;

void paint(QPainter* p, const QRectF& box, bool ticked, bool usable);

} // namespace tick_mark
