#pragma once

#include <QColor>
#include <QIcon>

// The line glyphs of the people screens, drawn by the program.
namespace user_icons {
QIcon pencil(int size, const QColor& color);
QIcon trash(int size, const QColor& color);
QIcon mail(int size, const QColor& color);
// A person with a plus sign.
QIcon personAdd(int size, const QColor& color);
// Two people with a plus sign.
QIcon groupAdd(int size, const QColor& color);
QIcon attach(int size, const QColor& color);
} // namespace user_icons
