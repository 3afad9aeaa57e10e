#include "components/glow_cycle.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

// The glow's colour exchange: 3 s there and 3 s back, eased, in 64 steps each way, waking only
// when a step is due.
class TestGlowCycle : public QObject {
    Q_OBJECT

private slots:
    void valueFollowsTheEasedCycle_data() {
        QTest::addColumn<int>("ms");
        QTest::addColumn<qreal>("value");
        QTest::newRow("start") << 0 << 0.0;
        QTest::newRow("a quarter there") << 750 << 8.0 / 64; // 2 x 0.25^2 = 0.125
        QTest::newRow("half way there") << 1500 << 0.5;
        QTest::newRow("there") << 3000 << 1.0;
        QTest::newRow("a quarter back") << 3750 << 56.0 / 64; // 1 - 0.125
        QTest::newRow("back") << 6000 << 0.0;
    }
    void valueFollowsTheEasedCycle() {
        QFETCH(int, ms);
        QFETCH(qreal, value);
        GlowCycle cycle(QEasingCurve::InOutQuad);
        QCOMPARE(cycle.valueAt(ms), value);
        cycle.setCurrentTime(ms);
        QCOMPARE(cycle.value(), value);
    }

    // Every step is shown, one at a time, with the same steps on the way back.
    void eachWayTakesEveryStepOnce() {
        const GlowCycle cycle(QEasingCurve::InOutCubic);
        int changes = 0;
        qreal last = cycle.valueAt(0);
        for (int ms = 1; ms <= GlowCycle::duration(); ++ms) {
            const qreal value = cycle.valueAt(ms);
            QCOMPARE(value, cycle.valueAt(GlowCycle::duration() - ms));
            if (value == last)
                continue;
            QCOMPARE(std::abs(value - last), 1.0 / GlowCycle::kStepsEachWay);
            last = value;
            ++changes;
        }
        QCOMPARE(changes, 2 * GlowCycle::kStepsEachWay);
    }

    // Running, it tells each step as it comes, never one that did not change.
    void runningTellsEachStep() {
        GlowCycle cycle(QEasingCurve::InOutQuad);
        QSignalSpy steps(&cycle, &GlowCycle::valueChanged);
        cycle.start();
        QVERIFY(cycle.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(cycle.currentTime() >= 700, 5000);
        cycle.pause();
        const int reached = cycle.currentTime();
        QVERIFY(steps.size() >= 6); // 2 x 0.7^2 / 9 of the way there: 6 steps and more
        int expected = 0;
        for (int ms = 1; ms <= reached; ++ms)
            expected += cycle.valueAt(ms) != cycle.valueAt(ms - 1) ? 1 : 0;
        QCOMPARE(steps.size(), expected);
        for (qsizetype i = 1; i < steps.size(); ++i)
            QVERIFY(steps.at(i).at(0).toReal() != steps.at(i - 1).at(0).toReal());
        QCOMPARE(cycle.value(), cycle.valueAt(reached));
    }

    // Asleep, the cycle wakes for no step but keeps its time; woken, it shows the step where
    // the cycle stands by then, and steps on from there.
    void asleepItKeepsTimeAndWakesWhereItStands() {
        GlowCycle cycle(QEasingCurve::InOutQuad);
        cycle.start();
        cycle.setCurrentTime(1000);
        QSignalSpy steps(&cycle, &GlowCycle::valueChanged);
        cycle.setAsleep(true);
        QVERIFY(cycle.isAsleep() && !cycle.isRunning());
        const int fellAsleepAt = cycle.currentTime();
        // The middle of the way there, where a step comes every few milliseconds.
        QTRY_VERIFY_WITH_TIMEOUT(cycle.currentTime() >= fellAsleepAt + 700, 5000);
        QCOMPARE(steps.size(), 0);
        QCOMPARE(cycle.value(), cycle.valueAt(1000));

        cycle.setAsleep(false);
        QVERIFY(cycle.isRunning());
        const int woke = cycle.currentTime();
        QVERIFY(woke >= fellAsleepAt + 700);
        QCOMPARE(steps.size(), 1);
        QVERIFY(std::abs(cycle.value() - cycle.valueAt(woke)) <= 1.0 / GlowCycle::kStepsEachWay);
        QTRY_VERIFY_WITH_TIMEOUT(steps.size() > 1, 5000);
    }

    // A cycle started asleep stands at its start until it wakes.
    void startedAsleepItWaits() {
        GlowCycle cycle(QEasingCurve::InOutQuad);
        cycle.setAsleep(true);
        cycle.start();
        QVERIFY(!cycle.isRunning() && !cycle.isStopped());
        QCOMPARE(cycle.value(), 0.0);
        cycle.setAsleep(false);
        QVERIFY(cycle.isRunning());
    }

    void pauseHoldsTheMomentAndStopGoesBack() {
        GlowCycle cycle(QEasingCurve::InOutQuad);
        cycle.start();
        cycle.setCurrentTime(2000);
        cycle.pause();
        QVERIFY(cycle.isPaused());
        QCOMPARE(cycle.currentTime(), 2000);
        QCOMPARE(cycle.value(), cycle.valueAt(2000));
        cycle.setCurrentTime(4500); // shown while paused too
        QCOMPARE(cycle.value(), cycle.valueAt(4500));
        cycle.resume();
        QVERIFY(cycle.isRunning());
        QVERIFY(cycle.currentTime() >= 4500);
        cycle.stop();
        QVERIFY(!cycle.isRunning() && !cycle.isPaused());
        QCOMPARE(cycle.currentTime(), 0);
        QCOMPARE(cycle.value(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestGlowCycle)
#include "test_glow_cycle.moc"
