/*
 * Moves the window when its title bar's empty part is dragged with the left button. A press first
 * asks the platform to move the window. Only when that fails does it record the pointer's offset,
 * which later moves follow and a release clears.
 */
#include "app/window/window_drag_area.h"

#include <QMouseEvent>
#include <QWindow>

WindowDragArea::WindowDragArea(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    if (handle && handle->startSystemMove()) {
        // The platform now owns the drag, so no leftover offset may move the window on later
        // motion.
        m_grabOffset.reset();
    } else {
        // For example, with the pointer at (500,300) and the frame at (400,280), the offset is
        // (100,20), so a move to (520,310) puts the frame at (420,290).
        m_grabOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
    }
    event->accept();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (m_grabOffset && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - *m_grabOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    m_grabOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
