#pragma once

#include <QColor>
#include <QIcon>

// The glyphs of the compact windows, drawn by the program itself on the chrome's 24 x 24 grid.
enum class MiniChatIcon {
    send,      // an arrow in a circle
    hourglass, // waiting for the answer to begin
    stop,      // a square in a circle
    floatLogo, // a filled circle: float as the logo button
};

namespace mini_chat_icons {

QIcon icon(MiniChatIcon glyph, int size, const QColor& color);

} // namespace mini_chat_icons
