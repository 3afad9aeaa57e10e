#include "app/after_first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

void AfterFirstFrame::install(QWidget& window, std::function<void()> then) {
    window.installEventFilter(new AfterFirstFrame(window, std::move(then)));
}

AfterFirstFrame::AfterFirstFrame(QWidget& window, std::function<void()> then)
    : QObject(&window)
    , m_then(std::move(then)) {}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // After this paint: the rest of the frame is drawn and shown before the timer runs.
        QTimer::singleShot(0, watched, std::move(m_then));
        deleteLater();
    }
    return false;
}
