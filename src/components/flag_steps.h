#pragma once

// The two steps through which screens set or clear one of their busy or hover flags and then
// bring their widgets in line with their state.
template <typename Redraw> void setFlagTrue(bool& flag, Redraw&& redraw) {
    flag = true;
    redraw();
}

template <typename Redraw> void setFlagFalse(bool& flag, Redraw&& redraw) {
    flag = false;
    redraw();
}
