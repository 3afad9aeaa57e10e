#pragma once

#include <QString>

// The thin vertical scroll bar of the program's lists: 6 wide (unless told), rounded ends, a faint
// thumb in the outline variant colour, no arrows. The margins place the bar inside its scroll
// area.
QString thinScrollBarStyle(int top = 4, int right = 7, int width = 6);
