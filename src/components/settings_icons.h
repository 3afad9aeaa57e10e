#pragma once

#include <QColor>
#include <QIcon>

// The line glyphs of the settings screens, drawn by the program itself.
namespace settings_icons {

// An arrow pointing left: the back action of a settings page.
QIcon arrowBack(int size, const QColor& color);
// A right arrow inside a circle, outlined: the action of a settings hub row.
QIcon arrowCircleRight(int size, const QColor& color);
// A lower-case i inside a circle, outlined: before a warning line.
QIcon infoOutline(int size, const QColor& color);

} // namespace settings_icons
