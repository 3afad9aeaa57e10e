#pragma once

#include <QPushButton>

#include <functional>

// "Start Interactive Guide": a flat text button with the play icon, in the primary colour.
QPushButton* makeGuideStartButton(std::function<void()> onPressed, QWidget* parent);
