#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

// The endless colour exchange of a glowing frame: a value that goes from 0 to 1 in 3 s and back
// in 3 s, through an easing curve, in 64 steps each way (steps too small to see). An animation
// would wake the program on every frame to find the same step most of the time; this wakes
// only when the next step is due, some 21 times a second.
class GlowCycle : public QObject {
    Q_OBJECT

public:
    static constexpr int kMsEachWay = 3000;
    static constexpr int kStepsEachWay = 64;

    explicit GlowCycle(const QEasingCurve& curve, QObject* parent = nullptr);

    // Runs from the start of the cycle.
    void start();
    // Stops and goes back to the start.
    void stop();
    // Holds the moment reached, and goes on from it.
    void pause();
    void resume();
    // Asleep, a running cycle keeps its time but wakes for no step; woken, it shows the step
    // where the cycle stands by then. (For a glow that nobody can see.)
    void setAsleep(bool asleep);
    bool isAsleep() const { return m_asleep; }
    // Running and awake: stepping.
    bool isRunning() const { return m_state == State::running && !m_asleep; }
    bool isPaused() const { return m_state == State::paused; }
    bool isStopped() const { return m_state == State::stopped; }

    // One cycle, there and back.
    static constexpr int duration() { return 2 * kMsEachWay; }
    // Where the cycle stands, 0 to duration().
    int currentTime() const;
    // Shows the given moment of the cycle; a running cycle goes on from it.
    void setCurrentTime(int ms);
    // The eased value in its steps, 0 to 1.
    qreal value() const { return m_value; }
    // The value at a moment of the cycle.
    qreal valueAt(int ms) const;

signals:
    void valueChanged(qreal value);

private:
    enum class State { stopped, running, paused };

    void show(int ms);
    void wake();
    void scheduleAfter(int ms);

    QEasingCurve m_curve;
    std::vector<double> m_changes; // the moments within a cycle at which the step changes
    State m_state = State::stopped;
    bool m_asleep = false;
    QElapsedTimer m_clock;
    qint64 m_startedAt = 0; // on m_clock, of the cycle's start while running
    int m_heldAt = 0;       // the moment shown while not running
    qreal m_value = 0;
    QTimer m_timer;
};
