#pragma once

#include <QObject>

class QWidget;

// For the start-up benchmark: once the window's first frame is drawn, writes "first window
// shown" on standard output and ends the program. Installed only when WEMBRA_STARTUP_PROBE is
// set.
class FirstFrameProbe : public QObject {
public:
    static void installIfAsked(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    bool m_seen = false;
};
