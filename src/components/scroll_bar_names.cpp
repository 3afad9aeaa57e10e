/*
 * Gives an area's vertical and horizontal scroll bars translated accessible names, built from the
 * caller's text in the ScrollBars translation context.
 */
#include "components/scroll_bar_names.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>

void nameScrollBars(QAbstractScrollArea* area, const QString& what) {
    area->verticalScrollBar()->setAccessibleName(
        QCoreApplication::translate("ScrollBars", "Scroll %1").arg(what));
    area->horizontalScrollBar()->setAccessibleName(
        QCoreApplication::translate("ScrollBars", "Scroll %1 sideways").arg(what));
}
