#pragma once

#include <QString>

class QScrollBar;

// The thin vertical scroll bar of the program's lists: a thumb (6 wide unless told) with rounded
// ends in the outline variant colour, no arrows. The margins place the thumb inside its scroll
// area: they lie outside the thumb (the bar is that much wider), never inside it; the left one
// keeps it clear of the list's content.
QString thinScrollBarStyle(int top = 4, int right = 7, int left = 0, int thumbWidth = 6);

// Gives one scroll bar that look through a style sheet of its own, so that the widgets of the
// list it scrolls keep the plain style.
void applyThinScrollBarStyle(QScrollBar* bar, int top = 4, int right = 7, int left = 0);
