#include "shell/after_next_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

void AfterNextFrame::install(QWidget& window, std::function<void()> then,
                             std::optional<std::chrono::milliseconds> limit) {
    auto* waiter = new AfterNextFrame(window, std::move(then));
    window.installEventFilter(waiter);
    if (limit)
        QTimer::singleShot(*limit, waiter, &AfterNextFrame::run);
}

AfterNextFrame::AfterNextFrame(QWidget& window, std::function<void()> then)
    : QObject(&window)
    , m_then(std::move(then)) {}

bool AfterNextFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // After this paint: the rest of the frame is drawn and shown before the timer runs.
        QTimer::singleShot(0, this, &AfterNextFrame::run);
    }
    return false;
}

void AfterNextFrame::run() {
    if (!m_then)
        return;
    parent()->removeEventFilter(this);
    // Taken first: whichever of the frame and the limit comes second finds nothing to run.
    const std::function<void()> then = std::exchange(m_then, nullptr);
    deleteLater();
    then();
}
