#include "components/glow_cycle.h"

#include <algorithm>
#include <cmath>

namespace {

// The progress at which the curve reaches `value`; the curves in use only rise.
double progressFor(const QEasingCurve& curve, double value) {
    double low = 0;
    double high = 1;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2;
        (curve.valueForProgress(middle) < value ? low : high) = middle;
    }
    return (low + high) / 2;
}

} // namespace

GlowCycle::GlowCycle(const QEasingCurve& curve, QObject* parent)
    : QObject(parent)
    , m_curve(curve) {
    // A step changes where the eased value crosses the middle between two steps: on the way
    // there at these moments, on the way back at their mirror images.
    for (int step = 1; step <= kStepsEachWay; ++step)
        m_changes.push_back(kMsEachWay * progressFor(m_curve, (step - 0.5) / kStepsEachWay));
    for (int i = kStepsEachWay - 1; i >= 0; --i)
        m_changes.push_back(duration() - m_changes[size_t(i)]);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &GlowCycle::wake);
}

qreal GlowCycle::valueAt(int ms) const {
    ms = std::clamp(ms, 0, duration());
    const qreal progress = qreal(ms <= kMsEachWay ? ms : duration() - ms) / kMsEachWay;
    return std::round(m_curve.valueForProgress(progress) * kStepsEachWay) / kStepsEachWay;
}

int GlowCycle::currentTime() const {
    if (m_state != State::running)
        return m_heldAt;
    return int((m_clock.elapsed() - m_startedAt) % duration());
}

void GlowCycle::start() {
    m_state = State::running;
    m_clock.start();
    m_startedAt = 0;
    show(0);
}

void GlowCycle::stop() {
    m_state = State::stopped;
    m_timer.stop();
    m_heldAt = 0;
    show(0);
}

void GlowCycle::pause() {
    if (m_state != State::running)
        return;
    m_heldAt = currentTime();
    m_state = State::paused;
    m_timer.stop();
    show(m_heldAt); // a step due since the last wake shows now
}

void GlowCycle::resume() {
    if (m_state != State::paused)
        return;
    m_state = State::running;
    setCurrentTime(m_heldAt);
}

void GlowCycle::setAsleep(bool asleep) {
    if (asleep == m_asleep)
        return;
    m_asleep = asleep;
    if (asleep)
        m_timer.stop();
    else if (m_state == State::running)
        show(currentTime());
}

void GlowCycle::setCurrentTime(int ms) {
    ms = std::clamp(ms, 0, duration());
    if (m_state == State::running) {
        if (!m_clock.isValid())
            m_clock.start();
        m_startedAt = m_clock.elapsed() - ms;
    } else {
        m_heldAt = ms;
    }
    show(ms);
}

void GlowCycle::show(int ms) {
    const qreal value = valueAt(ms);
    if (isRunning())
        scheduleAfter(ms);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void GlowCycle::wake() {
    if (isRunning())
        show(currentTime());
}

void GlowCycle::scheduleAfter(int ms) {
    // The first change after this moment, in this cycle or at the start of the next; woken a
    // millisecond late rather than early, so the step has surely changed.
    const auto next = std::upper_bound(m_changes.begin(), m_changes.end(), double(ms));
    const double due = next != m_changes.end() ? *next : duration() + m_changes.front();
    m_timer.start(int(std::ceil(due)) - ms + 1);
}
