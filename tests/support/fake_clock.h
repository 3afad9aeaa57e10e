/*
 * A Clock whose now() stays at a fixed instant until set() moves it, so tests decide exactly what
 * time the program sees.
 */
#pragma once

#include "core/clock.h"

class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime now = QDateTime::fromSecsSinceEpoch(1750000000))
        : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }
    qint64 seconds() const { return m_now.toSecsSinceEpoch(); }

private:
    QDateTime m_now;
};
