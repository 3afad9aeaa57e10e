#pragma once

#include <QColor>
#include <QIcon>

// The line glyphs of the source pages, drawn by the program.
namespace source_icons {
// A triangle inside a circle, outlined: starts a guide.
QIcon playCircleOutline(int size, const QColor& color);
} // namespace source_icons
