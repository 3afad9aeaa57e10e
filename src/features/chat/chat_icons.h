#pragma once

#include <QColor>
#include <QIcon>

// The glyphs of the chat screens (messages, charts), drawn by the program itself.
enum class ChatIcon {
    barChart,   // three bars on a base line
    dashboard,  // four tiles
    copy,       // two overlapping sheets
    thumbUp,    // an outlined thumb up
    thumbDown,  // an outlined thumb down
    search,     // a magnifying glass
    dragHandle, // six dots
};

namespace chat_icons {

// The glyph at the given size (logical pixels) in one colour.
QIcon icon(ChatIcon glyph, int size, const QColor& color);

} // namespace chat_icons
