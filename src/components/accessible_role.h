#pragma once

#include <QAccessible>

#include <functional>

class QWidget;

// What assistive technology needs of a widget that paints itself and whose Qt class says
// nothing about it (a plain QWidget): the role it plays and, where a click on it does
// something, that action.
struct AccessibleRole {
    QAccessible::Role role = QAccessible::Grouping;
    // What a click does: offered as "Press" (and "ShowMenu" for a drop-down).
    std::function<void()> press{};
    // The value a drop-down or field shows, when it has one.
    std::function<QString()> value{};
};

// Gives the widget its role (in its constructor); the widget keeps its own name and
// description.
void giveAccessibleRole(QWidget* widget, AccessibleRole role);
