#pragma once

#include <QString>

class QScrollBar;

// The thin vertical scroll bar of the program's lists: a 6 wide thumb with rounded ends in the
// outline variant colour, no arrows. The margins place the thumb inside its scroll area: they
// lie outside the thumb (the bar is that much wider), never inside its 6; the left one keeps
// it clear of the list's content.
QString thinScrollBarStyle(int top = 4, int right = 7, int left = 0);

// Gives one scroll bar that look through a style sheet of its own, so that the widgets of the
// list it scrolls keep the plain style.
void applyThinScrollBarStyle(QScrollBar* bar, int top = 4, int right = 7, int left = 0);
