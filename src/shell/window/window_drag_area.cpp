/*
 * A left press on this empty strip is only remembered at first. Once the pointer has gone the
 * platform's drag distance, the window moves: by the platform's own move where it accepts one, or
 * else by following the pointer at a fixed grab offset. A release with no move before it counts as
 * a click, and it is sent on, as a press and a release, to the widget found under the bar at that
 * point. Every release clears the press, the offset and the moving flag, so the next press starts
 * afresh.
 */
#include "shell/window/window_drag_area.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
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
    // Nothing moves yet, so a plain click stays a click.
    m_pressAt = event->globalPosition().toPoint();
    m_grabOffset.reset();
    m_moving = false;
    event->accept();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    // A move with no press recorded here is passed on untouched, for example when the press landed
    // elsewhere.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressAt) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint global = event->globalPosition().toPoint();
    // Example: pressed at (100, 10) with a drag distance of 10, a move to (106, 14) gives 6 + 4 =
    // 10 and starts the move, while (105, 14) does not.
    if (!m_moving && (global - *m_pressAt).manhattanLength() >= QApplication::startDragDistance())
        startMove();
    // The offset exists only when the platform refused the move, so while the platform moves the
    // window this does nothing.
    if (m_grabOffset)
        window()->move(global - *m_grabOffset);
    event->accept();
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the state is cleared below.
    const bool click = m_pressAt && !m_moving && event->button() == Qt::LeftButton;
    m_pressAt.reset();
    m_grabOffset.reset();
    m_moving = false;
    if (click)
        clickBeneath(*event);
    QWidget::mouseReleaseEvent(event);
}

void WindowDragArea::startMove() {
    m_moving = true;
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    if (!handle || !handle->startSystemMove())
        m_grabOffset = *m_pressAt - top->frameGeometry().topLeft();
}

void WindowDragArea::clickBeneath(const QMouseEvent& release) {
    // Look past the whole bar, not only this area, for the widget under the pointer.
    QWidget* bar = parentWidget() ? parentWidget() : this;
    QWidget* top = window();
    const QPointF global = release.globalPosition();
    const bool wasTransparent = bar->testAttribute(Qt::WA_TransparentForMouseEvents);
    // For the lookup only, the bar is made transparent so that childAt passes over it and its
    // children. Its former setting goes back straight after.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPointer<QWidget> beneath = top->childAt(top->mapFromGlobal(global.toPoint()));
    bar->setAttribute(Qt::WA_TransparentForMouseEvents, wasTransparent);
    if (!beneath || beneath == bar || bar->isAncestorOf(beneath))
        return;

    const QPointF local = beneath->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      release.modifiers());
    // The press may delete the widget. The QPointer then reads null, and the release is not sent.
    QApplication::sendEvent(beneath, &press);
    if (!beneath)
        return;
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                   release.modifiers());
    QApplication::sendEvent(beneath, &up);
}
