#pragma once

#include "shell/window/window_icon_button_widget.h"

// The back arrow at the top left of a page: a tap or Escape leads to the page's parent. Escape
// counts only while the arrow is on screen, and never while a dialog lies over it.
class BackArrowButton : public WindowIconButtonWidget {
    Q_OBJECT

public:
    static constexpr int kIconSize = 24;

    explicit BackArrowButton(std::function<void()> onBack, QWidget* parent = nullptr);
};
