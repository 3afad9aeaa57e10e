#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// A single-shot timer behind an interface, so that tests can run it on a fake clock instead of
// waiting: a wait of 30 s is tested at 30 s.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // (Re)starts the wait; onTimeout runs once when it ends, unless stopped first.
    virtual void start(std::chrono::milliseconds duration) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    std::function<void()> onTimeout;
};

// Makes the timers of an object; the timer lives no longer than the object that owns it.
using OneShotTimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;

// The program's timers: QTimer.
std::unique_ptr<OneShotTimer> makeEventLoopTimer();
