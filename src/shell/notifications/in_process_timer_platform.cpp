/*
 * Holds at most one pending notification and a single-shot timer. schedule and cancel set or clear
 * that notification, arm restarts the timer for at most one step, and wake either rearms or hands
 * the body to the show callback once the clock has reached the moment.
 */
#include "shell/notifications/in_process_timer_platform.h"

#include "core/clock.h"
#include "core/task_utils.h"

#include <algorithm>

InProcessTimerPlatform::InProcessTimerPlatform(Clock& clock, Show show, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_show(std::move(show)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &InProcessTimerPlatform::wake);
}

QCoro::Task<bool> InProcessTimerPlatform::isAvailable() {
    co_return true;
}

QCoro::Task<> InProcessTimerPlatform::schedule(int id, QString body, QDateTime moment) {
    // Any earlier pending notification is replaced, whatever its id.
    m_pending = Pending{id, std::move(body), std::move(moment)};
    arm();
    co_return;
}

QCoro::Task<> InProcessTimerPlatform::cancel(int id) {
    if (m_pending && m_pending->id == id) {
        m_pending.reset();
        m_timer.stop();
    }
    co_return;
}

std::optional<QDateTime> InProcessTimerPlatform::pendingMoment() const {
    if (!m_pending)
        return std::nullopt;
    return m_pending->moment;
}

std::optional<std::chrono::milliseconds> InProcessTimerPlatform::nextWake() const {
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.intervalAsDuration();
}

void InProcessTimerPlatform::wake() {
    if (!m_pending)
        return;
    if (m_clock.now() < m_pending->moment) {
        arm();
        return;
    }
    // The body is moved out first, because reset destroys the Pending that holds it.
    QString body = std::move(m_pending->body);
    m_pending.reset();
    m_timer.stop();
    startDetached(m_show(std::move(body)), "Showing the reminder failed");
}

void InProcessTimerPlatform::arm() {
    const qint64 left = m_clock.now().msecsTo(m_pending->moment);
    // A moment 90 s away gives a 60 s wait and then 30 s. A moment already past gives 0, so wake
    // fires on the next turn of the loop.
    m_timer.start(std::clamp(std::chrono::milliseconds(left), std::chrono::milliseconds(0), kStep));
}
