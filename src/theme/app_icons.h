#pragma once

#include <QColor>
#include <QIcon>

#include <functional>

class QPainter;

// The line glyphs of the window chrome, drawn by the program itself.
enum class AppIcon {
    minimize,       // a minus sign
    fullscreen,     // four corners pointing outwards (enter full screen)
    fullscreenExit, // four corners pointing inwards (exit full screen)
    close,          // a cross
    settings,       // an outlined gear
    closeSquare,    // a square with a cross
    visibility,     // an open eye, solid
    visibilityOff,  // an eye crossed by a slash, solid
    search,         // a magnifier, its handle to the bottom right
};

namespace app_icons {

// The glyph at the given size (logical pixels) in one colour, drawn with a line of the given
// width on its 24 x 24 grid.
QIcon icon(AppIcon glyph, int size, const QColor& color, qreal penWidth = 1.8);

// A glyph drawn by `draw` on a 24 x 24 grid scaled to the size, with a round-capped pen of the
// given width in the colour; at least at twice the size, so it stays sharp on high-DPI screens.
QIcon drawnIcon(int size, const QColor& color, qreal penWidth,
                const std::function<void(QPainter&)>& draw);
// drawnIcon with the glyphs' usual line, 1.8 wide.
QIcon drawnIcon(int size, const QColor& color, const std::function<void(QPainter&)>& draw);

// drawnIcon, drawn once for each name, size and colour and shared after: for icons asked for
// again and again (on every message, at every turn of the conversation). A copy per use adds
// up, and Qt's pixmap cache keeps the pixmaps of every icon drawn.
QIcon drawnOnce(const QString& name, int size, const QColor& color, qreal penWidth,
                const std::function<void(QPainter&)>& draw);

} // namespace app_icons
