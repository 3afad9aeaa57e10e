/*
 * Decides whether a widget can really be seen and runs looping animations by that. SeenWatch
 * combines the widget's visibility, its window's minimised state, the native window's exposure and
 * the window's WindowSight, and emits seenChanged only when the combined answer flips. WindowSight
 * filters the window and its QWindow and asks x11_visibility to report when the native window is
 * fully covered, signalling changed so the watches recheck. SeenLoop pauses its animation while
 * the widget is unseen and, on resuming, jumps to where an unbroken run would be.
 */
#include "components/seen_watch.h"

#include "components/x11_visibility.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

SeenWatch::SeenWatch(QWidget* widget)
    : QObject(widget)
    , m_widget(widget) {
    widget->installEventFilter(this);
    followWindow();
    // The starting state is taken silently; seenChanged only reports later changes.
    m_seen = seen(widget);
}

bool SeenWatch::seen(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QWindow* handle = window->windowHandle();
    return widget->isVisible() && !window->isMinimized() && handle && handle->isExposed() &&
           !WindowSight::isCovered(window);
}

bool SeenWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Show:
            followWindow(); // it may stand in another window than when it was made
            check();
            break;
        case QEvent::Hide:
            // Hidden, or its window minimised (then it still counts as visible).
            setSeen(false);
            break;
        // Reparenting can move the widget into another window, whose WindowSight must be followed
        // instead.
        case QEvent::ParentChange:
            followWindow();
            check();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SeenWatch::followWindow() {
    // of() finds the window's WindowSight among its direct children or makes one, so every watch
    // in a window shares it.
    QObject* sight = WindowSight::of(m_widget->window());
    if (sight == m_sight)
        return;
    if (m_sight)
        disconnect(m_sight, nullptr, this, nullptr);
    m_sight = sight;
    connect(static_cast<WindowSight*>(sight), &WindowSight::changed, this, &SeenWatch::check);
}

void SeenWatch::check() {
    setSeen(seen(m_widget));
}

void SeenWatch::setSeen(bool seen) {
    if (seen == m_seen)
        return;
    m_seen = seen;
    emit seenChanged(seen);
}

SeenLoop::SeenLoop(QWidget* widget, QAbstractAnimation* loop)
    : QObject(widget)
    , m_watch(new SeenWatch(widget))
    , m_loop(loop) {
    connect(m_watch, &SeenWatch::seenChanged, this, &SeenLoop::apply);
    apply();
}

void SeenLoop::setWanted(bool wanted) {
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    // When no longer wanted, the loop is stopped and its clock dropped, so the next wanted run
    // starts afresh.
    if (!wanted) {
        m_loop->stop();
        m_since.invalidate();
    }
    apply();
}

void SeenLoop::apply() {
    if (!m_wanted)
        return;
    if (!m_watch->isSeen()) {
        if (m_loop->state() == QAbstractAnimation::Running)
            m_loop->pause();
        return;
    }
    // On the first run, or after the loop stopped, it starts from zero and the start time is
    // recorded.
    if (!m_since.isValid() || m_loop->state() == QAbstractAnimation::Stopped) {
        m_since.start();
        m_loop->start();
        return;
    }
    // Resuming jumps to where an unbroken run would be: a duration of 1000 ms with 2500 ms since
    // the start gives time 500.
    const int duration = m_loop->duration();
    m_loop->setCurrentTime(duration > 0 ? int(m_since.elapsed() % duration) : 0);
    m_loop->resume();
}

bool WindowSight::isCovered(const QWidget* window) {
    const auto* sight = window->findChild<WindowSight*>(QString(), Qt::FindDirectChildrenOnly);
    return sight && sight->m_covered;
}

WindowSight* WindowSight::of(QWidget* window) {
    if (auto* sight = window->findChild<WindowSight*>(QString(), Qt::FindDirectChildrenOnly))
        return sight;
    return new WindowSight(window);
}

WindowSight::WindowSight(QWidget* window)
    : QObject(window)
    , m_window(window) {
    window->installEventFilter(this);
    followHandle();
}

void WindowSight::followHandle() {
    QWindow* handle = m_window->windowHandle();
    if (handle != m_handle) {
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    // A new native window starts uncovered, and the platform is asked to tell about it.
    const WId id = handle && handle->handle() ? handle->winId() : 0;
    if (id == m_watchedId)
        return;
    m_watchedId = id;
    m_covered = false;
    if (id && x11_visibility::watch(*handle))
        QCoreApplication::instance()->installNativeEventFilter(this);
}

// Each native event is offered to x11_visibility for the watched id. Only a definite answer that
// differs from the stored one emits changed(). Returning false lets every event go on.
bool WindowSight::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    const std::optional<bool> covered =
        m_watchedId ? x11_visibility::fullyObscured(eventType, message, m_watchedId) : std::nullopt;
    if (covered && *covered != m_covered) {
        m_covered = *covered;
        emit changed();
    }
    return false;
}

bool WindowSight::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Expose: // the window's exposure is already set when the event comes
        if (watched == m_handle)
            emit changed();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WinIdChange: // a new native window, as after a change of the window's flags
    case QEvent::WindowStateChange:
        // These events may bring a new QWindow or native id, so the handle is followed again
        // before watchers recheck.
        if (watched == m_window) {
            followHandle();
            emit changed();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
