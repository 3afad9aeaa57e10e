#pragma once

#include <QColor>
#include <QIcon>

// The line glyphs of the written setup guide, drawn by the program.
namespace setup_guide_icons {
// Two chain links at a slant.
QIcon link(int size, const QColor& color);
// A shield with a tick.
QIcon security(int size, const QColor& color);
// A cloud with an arrow pointing up.
QIcon cloudUpload(int size, const QColor& color);
// Two ticked lines of a list.
QIcon checklist(int size, const QColor& color);
// A tick inside a circle, outlined.
QIcon checkCircle(int size, const QColor& color);
} // namespace setup_guide_icons
