#pragma once

#include <QString>

class QLabel;
class QWidget;

// The text pieces of the popups after sign-in.
namespace popup_texts {

// A wrapped line in the medium body style, on-surface colour.
QLabel* line(const QString& text, QWidget* parent);
// The same in italics in the on-surface-variant colour (on-surface when unset): a hint.
QLabel* hint(const QString& text, QWidget* parent);

} // namespace popup_texts
