#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

class QWidget;

// Checks of what assistive technology reads of a screen: the tree of QAccessible interfaces
// that the platform bridge (AT-SPI) walks, from a widget down, item views' rows included.
namespace accessible_checks {

// One object that a screen reader or UI automation cannot use.
struct Fault {
    QString object;  // describeObject() of it
    QString problem; // "has no name", ...
    QString text() const { return object + QStringLiteral(": ") + problem; }
};

// Faults of every shown object under the widget (the widget included) that can take the
// keyboard focus or is meant to be used (a button, check box, field, tab, list row, or
// anything that shows the click cursor, but for a label whose click goes to the control it
// names, and a tab bar or list whose click goes to one of its items):
// - it has no role of its own (a bare container, "filler" to AT-SPI) or no name;
// - it offers no action, or only taking the focus, where a click does something (a button
//   that can only be focused, a clickable card with no action).
// Also every shown image without a name (a warning sign that says nothing); an image that is
// only decoration is drawn rather than shown as one.
// Rows of an item view are looked at up to the first kMaxRows of each view: they share their
// view's delegate.
QList<Fault> faultsUnder(QWidget* root);

constexpr int kMaxRows = 40;

// "Role 'name' (Class#objectName) in Class#objectName < ...": the object's role and name, its
// widget's class and objectName, and the widgets it sits in, nearest first; a row of an item
// view by its row, column and view.
QString describeObject(QAccessibleInterface* object);

// The first shown object under the widget with the role and name; nullptr when none.
QAccessibleInterface* findObject(QWidget* root, QAccessible::Role role, const QString& name);

} // namespace accessible_checks
