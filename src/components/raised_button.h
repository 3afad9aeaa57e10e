#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QPushButton;
class QWidget;

// A raised button with an icon before its label: in the primary colours, or on the surface
// colour with a primary label that darkens to the primary colour at alpha 50 while pressed.
QPushButton* raisedButton(const QString& label, const QIcon& icon, bool primaryColours,
                          std::function<void()> onPressed, QWidget* parent = nullptr);
