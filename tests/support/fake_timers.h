#pragma once

#include "core/one_shot_timer.h"
#include "support/fake_clock.h"

#include <QList>

#include <algorithm>
#include <chrono>
#include <memory>

// Timers on the fake clock: one fires only when the test moves the clock to its end, so a wait
// of 30 s is tested at 30 s without waiting.
class FakeTimers {
public:
    explicit FakeTimers(FakeClock& clock)
        : m_clock(clock) {}
    FakeTimers(const FakeTimers&) = delete;
    FakeTimers& operator=(const FakeTimers&) = delete;

    OneShotTimerFactory factory() {
        return [this] {
            return std::make_unique<Timer>(*this);
        };
    }

    // Moves the clock on and fires each timer that comes due on the way, in order.
    void advance(std::chrono::milliseconds by) {
        const QDateTime end = m_clock.now().addMSecs(by.count());
        for (;;) {
            Timer* next = nullptr;
            for (Timer* timer : std::as_const(m_active)) {
                if (timer->due <= end && (!next || timer->due < next->due))
                    next = timer;
            }
            if (!next)
                break;
            m_clock.set(next->due);
            next->stop();
            if (next->onTimeout)
                next->onTimeout();
        }
        m_clock.set(end);
    }

    int activeCount() const { return int(m_active.size()); }

private:
    class Timer final : public OneShotTimer {
    public:
        explicit Timer(FakeTimers& owner)
            : m_owner(owner) {}
        ~Timer() override { stop(); }
        void start(std::chrono::milliseconds duration) override {
            due = m_owner.m_clock.now().addMSecs(duration.count());
            if (!m_owner.m_active.contains(this))
                m_owner.m_active.append(this);
        }
        void stop() override { m_owner.m_active.removeAll(this); }
        bool isActive() const override { return m_owner.m_active.contains(this); }

        QDateTime due;

    private:
        FakeTimers& m_owner;
    };

    FakeClock& m_clock;
    QList<Timer*> m_active;
};
