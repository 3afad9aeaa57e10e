/*
 * Queries, and so may create, the object's accessible interface, then deletes it so that the next
 * query builds it anew.
 */
#include "components/accessible_refresh.h"

#include <QAccessible>

void refreshAccessibleInterface(QObject* object) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
