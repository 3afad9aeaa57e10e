#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// A plain push button filled with one colour and labelled in another, drawn as given: the
// platform style lightens a button's own fill (a primary fill under white text reads at 3:1),
// so the colours are set by a style sheet. A little lighter under the pointer, darker while
// pressed, and ringed in the ink's opposite while it has the keyboard. The fill must carry the
// ink at 4.5:1 or more.
QPushButton* filledButton(const QString& label, const QColor& fill, const QColor& ink,
                          QWidget* parent = nullptr);
