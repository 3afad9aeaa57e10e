#pragma once

#include <QColor>
#include <QIcon>

// The dashboard's own line glyphs, drawn by the program.
namespace dashboard_icons {
// A circular arrow.
QIcon refresh(int size, const QColor& color);
// Four arrows pointing outwards from the centre.
QIcon move(int size, const QColor& color);
} // namespace dashboard_icons
