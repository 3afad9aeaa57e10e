#include "components/click_tail_filter.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

void ClickTailFilter::arm(QWidget* widget) {
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window || window->findChild<ClickTailFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new ClickTailFilter(window);
}

ClickTailFilter::ClickTailFilter(QWindow* window)
    : QObject(window) {
    // On the window, so it sees the pointer before any widget of the window does.
    window->installEventFilter(this);
}

bool ClickTailFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The second press of a double click comes first as a press marked so (the widgets
        // get only the double click that follows); any other press is a click of its own.
        if (static_cast<QMouseEvent*>(event)->flags() & Qt::MouseEventCreatedDoubleClick)
            return true;
        finish(watched);
        return false;
    case QEvent::MouseButtonDblClick:
        m_takingUntilRelease = true;
        return true;
    case QEvent::MouseMove:
        return m_takingUntilRelease;
    case QEvent::MouseButtonRelease:
        if (!m_takingUntilRelease)
            return false;
        finish(watched);
        return true;
    default:
        return false;
    }
}

void ClickTailFilter::finish(QObject* window) {
    window->removeEventFilter(this);
    setParent(nullptr); // a popup closing meanwhile arms a filter of its own
    deleteLater();
}
