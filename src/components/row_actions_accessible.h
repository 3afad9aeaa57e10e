#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// For QAccessible::installFactory: the interface of every list or table view that is a
// RowActionSource. Like Qt's own, it counts its children as Qt's views name them in their
// accessibility events: a list's rows; a table's corner, column headers, and then each row's
// header and cells. Each item reads its model's texts and tick, and takes the actions a click
// would; its painted buttons are its children, each a button that can be pressed.
QAccessibleInterface* rowActionsAccessible(const QString& className, QObject* object);
