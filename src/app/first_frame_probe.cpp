#include "app/first_frame_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void FirstFrameProbe::installIfAsked(QWidget& window) {
    if (qEnvironmentVariableIsSet("WEMBRA_STARTUP_PROBE"))
        window.installEventFilter(new FirstFrameProbe(&window));
}

bool FirstFrameProbe::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Paint && !m_seen) {
        m_seen = true;
        // After this paint: the rest of the frame is drawn and shown before the timer runs.
        QTimer::singleShot(0, this, [] {
            std::fputs("first window shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return false;
}
