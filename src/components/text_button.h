#pragma once

#include <QString>

#include <functional>

class QAbstractButton;

// What every text-only button shares: its label (also its accessible name), the click cursor,
// keyboard focus by Tab, its own size, and the press action run on a click.
void setUpTextButton(QAbstractButton& button, const QString& label,
                     std::function<void()> onPressed);
