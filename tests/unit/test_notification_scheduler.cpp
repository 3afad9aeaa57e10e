/*
 * Drives the reminder scheduler and the notification service on a fake clock, with platforms that
 * record each call. SchedulerFixture wires the clock, platforms, service and scheduler together.
 * Preferences live in an INI file in a temporary directory, which the scheduler and the test each
 * open afresh. A test writes the last interaction or the disabled flag there, asks for a plan or
 * records an interaction, then reads the platform's log, its pending reminders and the preferences
 * left behind. GatedPlatform holds a scheduling call open so that the order of overlapping calls
 * can be checked.
 */
#include "shell/notifications/notification_scheduler.h"
#include "shell/notifications/notification_service.h"
#include "shell/notifications/reminder_messages.h"
#include "support/fake_clock.h"
#include "support/recording_notification_platform.h"
#include "support/stderr_capture.h"
#include "support/task_helpers.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <qcorosignal.h>

using namespace std::chrono_literals;

namespace {

// Milliseconds in a day; the idle times and delays below are multiples or halves of it.
constexpr qint64 kDay = 86'400'000;
// A whole second, as the platform's moments are.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, Qt::UTC);

Json sources(const char* text) {
    return Json::parse(text);
}

// The scheduler on a fake clock, a seeded random source, preferences in a file of its own and
// a platform that records what it is asked.
struct SchedulerFixture {
    // Members are built in declaration order, so the directory, clock and platforms exist before
    // the service and scheduler that take them. The scheduler's factory opens the same file as
    // preferences(), and the seeded random source makes picks repeat from run to run.
    QTemporaryDir dir;
    FakeClock clock{kNow};
    RecordingNotificationPlatform platform;
    RecordingNotificationPlatform fallback;
    NotificationService service{{clock, platform, fallback}};
    NotificationScheduler scheduler{{service, clock,
                                     [this] {
                                         return std::make_unique<QSettings>(
                                             dir.filePath(QStringLiteral("preferences.ini")),
                                             QSettings::IniFormat);
                                     },
                                     QRandomGenerator(7)}};

    std::unique_ptr<QSettings> preferences() {
        return std::make_unique<QSettings>(dir.filePath(QStringLiteral("preferences.ini")),
                                           QSettings::IniFormat);
    }
    void plan(std::optional<Json> map) {
        awaitTask(scheduler.scheduleNextNotification(std::move(map)));
    }
    static QString scheduled(qint64 atMs, const QString& body) {
        return QStringLiteral("schedule 42 %1 %2")
            .arg(QDateTime::fromMSecsSinceEpoch(atMs, Qt::UTC).toString(Qt::ISODate), body);
    }
};

// A platform whose scheduling waits until it is let go, as a slow service manager does.
class GatedPlatform : public QObject, public RecordingNotificationPlatform {
    Q_OBJECT

public:
    // Logs its start, then waits for the released signal before recording the scheduling, so a
    // call can be held in flight.
    QCoro::Task<> schedule(int id, QString body, QDateTime moment) override {
        log.append(QStringLiteral("schedule starts"));
        co_await qCoro(this, &GatedPlatform::released);
        co_await RecordingNotificationPlatform::schedule(id, std::move(body), std::move(moment));
    }

signals:
    void released();
};

} // namespace

// When the next reminder is due and what it says, on a fake clock.
class TestNotificationScheduler : public QObject {
    Q_OBJECT

private slots:
    // Counted from the last interaction, the rows put the reminder at day 1 (first plan), 3, 5, 61
    // and, with the stop message, 62. Nothing is scheduled or cancelled at 62 idle days or more,
    // when disabled, or with an empty or absent map.
    void plansTheNextReminder_data() {
        QTest::addColumn<qint64>("idleMs"); // -1: no interaction stored yet
        QTest::addColumn<QString>("map");   // empty: no map at all
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<qint64>("delayMs"); // -1: nothing scheduled or cancelled
        QTest::addColumn<bool>("stop");
        QTest::newRow("first plan ever") << -1ll << "{\"xero\":{}}" << false << kDay << false;
        QTest::newRow("two days idle") << 2 * kDay << "{\"xero\":{}}" << false << kDay << false;
        QTest::newRow("exactly three days")
            << 3 * kDay << "{\"xero\":{}}" << false << 2 * kDay << false;
        QTest::newRow("thirty days")
            << 30 * kDay << "{\"asana\":{}}" << false << 31 * kDay << false;
        QTest::newRow("61.5 days: the stop message")
            << 61 * kDay + kDay / 2 << "{\"xero\":{}}" << false << kDay / 2 << true;
        QTest::newRow("exactly 62 days") << 62 * kDay << "{\"xero\":{}}" << false << -1ll << false;
        QTest::newRow("70 days") << 70 * kDay << "{\"xero\":{}}" << false << -1ll << false;
        QTest::newRow("disabled") << kDay << "{\"xero\":{}}" << true << -1ll << false;
        QTest::newRow("empty map") << kDay << "{}" << false << -1ll << false;
        QTest::newRow("no map") << kDay << "" << false << -1ll << false;
    }
    void plansTheNextReminder() {
        QFETCH(qint64, idleMs);
        QFETCH(QString, map);
        QFETCH(bool, disabled);
        QFETCH(qint64, delayMs);
        QFETCH(bool, stop);
        SchedulerFixture f;
        const qint64 now = kNow.toMSecsSinceEpoch();
        // Each preferences() object is a temporary whose destruction writes the file, so the value
        // is on disk before the scheduler opens its own.
        if (idleMs >= 0)
            f.preferences()->setValue(NotificationScheduler::kLastInteractionKey, now - idleMs);
        if (disabled)
            f.preferences()->setValue(NotificationScheduler::kDisabledKey, true);
        // A reminder from before, which only a new plan may replace.
        f.platform.pending.insert(42, {QStringLiteral("earlier"), kNow.addDays(1)});

        f.plan(map.isEmpty() ? std::nullopt : std::optional<Json>(Json::parse(map.toStdString())));

        auto preferences = f.preferences();
        // When nothing is planned, the earlier reminder survives and no message is recorded as
        // sent.
        if (delayMs < 0) {
            QCOMPARE(f.platform.log, QStringList());
            QCOMPARE(f.platform.pending.value(42).body, QStringLiteral("earlier"));
            QVERIFY(!preferences->contains(NotificationScheduler::kLastMessageKey));
            return;
        }
        // The scheduled body must be the text stored as the last message, and the old reminder is
        // cancelled before the new one is scheduled.
        const QString text = preferences->value(NotificationScheduler::kLastMessageKey).toString();
        QCOMPARE(f.platform.log,
                 QStringList({QStringLiteral("cancel 42"), f.scheduled(now + delayMs, text)}));
        // The disabled flag is set exactly when the stop message went out.
        QCOMPARE(preferences->value(NotificationScheduler::kDisabledKey, false).toBool(), stop);
        QCOMPARE(text == reminder_messages::kStopMessage, stop);
        if (!stop)
            QVERIFY(reminder_messages::messagePool(Json::parse(map.toStdString()), std::nullopt)
                        .contains(text));
        if (idleMs < 0) // the current time became the last interaction
            QCOMPARE(preferences->value(NotificationScheduler::kLastInteractionKey).toLongLong(),
                     now);

        // Once the stop message is out, later plans do nothing.
        f.platform.log.clear();
        f.clock.set(kNow.addSecs(60));
        // For the other rows, this replan a minute later logs a fresh cancel and schedule.
        f.plan(Json::parse(map.toStdString()));
        QCOMPARE(f.platform.log.isEmpty(), stop);
    }

    void poolFollowsTheSources_data() {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QList<int>>("categories"); // each twice in the pool, in this order
        using enum NotificationCategory;
        // Each category met in the map adds its messages twice, and keys sharing a category add it
        // once. General and executivePrompts close the pool once each, whatever the map holds.
        QTest::newRow("no key with a category") << "{\"foo\":{},\"bar\":{}}" << QList<int>{};
        QTest::newRow("xero and quickbooks: finance once")
            << "{\"xero\":{},\"quickbooks\":{}}" << QList<int>{int(finance)};
        QTest::newRow("atlassian") << "{\"atlassian\":{}}" << QList<int>{int(projectManagement)};
        QTest::newRow("in the order first met")
            << "{\"hubspot\":{},\"google_drive\":{},\"pipedrive\":{},\"dropbox\":{}}"
            << QList<int>{int(salesCrm), int(documentSearch)};
    }
    void poolFollowsTheSources() {
        QFETCH(QString, map);
        QFETCH(QList<int>, categories);
        QStringList expected;
        for (int category : categories)
            expected << reminder_messages::messagesOf(NotificationCategory(category))
                     << reminder_messages::messagesOf(NotificationCategory(category));
        expected << reminder_messages::messagesOf(NotificationCategory::general)
                 << reminder_messages::messagesOf(NotificationCategory::executivePrompts);
        QCOMPARE(reminder_messages::messagePool(Json::parse(map.toStdString()), std::nullopt),
                 expected);
    }

    void theLastTextIsNotChosenAgain() {
        SchedulerFixture f;
        // Entry 6 of executivePrompts is stored as the last text. With no category in the map the
        // pool is just general plus executivePrompts, which leaves 18 once that entry is excluded.
        const QString last =
            reminder_messages::messagesOf(NotificationCategory::executivePrompts).at(6);
        f.preferences()->setValue(NotificationScheduler::kLastMessageKey, last);
        const Json map = sources("{\"foo\":{}}");
        QCOMPARE(reminder_messages::messagePool(map, last).size(), 18);
        QSet<QString> chosen;
        // Three hundred draws from the seeded source reach every other text and never the stored
        // one.
        for (int i = 0; i < 300; ++i)
            chosen.insert(f.scheduler._pickMessage(map));
        QVERIFY(!chosen.contains(last));
        QCOMPARE(chosen.size(), 18); // and every other one can come
    }

    // After a chat question nothing is pending until the next details load plans from the new
    // interaction time.
    void aChatQuestionRemovesTheReminder() {
        SchedulerFixture f;
        f.plan(sources("{\"xero\":{}}"));
        QVERIFY(f.platform.pending.contains(42));
        // Two hours later a chat question cancels reminder 42 and records that moment as the last
        // interaction.
        f.clock.set(kNow.addSecs(7200));
        awaitTask(f.scheduler.recordInteraction());
        QVERIFY(f.platform.pending.isEmpty());
        QCOMPARE(f.platform.log.last(), QStringLiteral("cancel 42"));
        QCOMPARE(f.preferences()->value(NotificationScheduler::kLastInteractionKey).toLongLong(),
                 kNow.addSecs(7200).toMSecsSinceEpoch());

        f.clock.set(kNow.addSecs(9000));
        f.plan(sources("{\"xero\":{}}"));
        // The replan at 9000 seconds counts from the question, so the reminder lands one day after
        // 7200 seconds, not after 9000.
        QCOMPARE(f.platform.pending.value(42).moment, kNow.addSecs(7200).addDays(1));
    }

    // A failing platform reaches neither the details load nor the chat, and nothing is noted
    // as sent.
    void aFailingPlatformStaysInside() {
        SchedulerFixture f;
        // After 61.5 idle days this plan would send the stop message, which the failing platform
        // refuses.
        f.preferences()->setValue(NotificationScheduler::kLastInteractionKey,
                                  kNow.toMSecsSinceEpoch() - 61 * kDay - kDay / 2);
        f.platform.failSchedule = true;
        StderrCapture errors;
        f.plan(sources("{\"xero\":{}}"));
        awaitTask(f.scheduler.recordInteraction());
        QVERIFY(errors.lines().join(QLatin1Char('\n')).contains(QStringLiteral("refused")));
        auto preferences = f.preferences();
        QVERIFY(!preferences->contains(NotificationScheduler::kLastMessageKey));
        QVERIFY(!preferences->value(NotificationScheduler::kDisabledKey, false).toBool());
    }

    void aSchedulerWithoutServicesPlansNothing() {
        // A scheduler built without services must still finish both calls.
        NotificationScheduler inert;
        awaitTask(inert.scheduleNextNotification(sources("{\"xero\":{}}")));
        awaitTask(inert.recordInteraction());
    }

    // The platform takes whole seconds and refuses the past.
    void momentsAreWholeSecondsAhead_data() {
        QTest::addColumn<qint64>("nowMs"); // after kNow
        QTest::addColumn<qint64>("delayMs");
        QTest::addColumn<qint64>("momentMs"); // after kNow
        QTest::newRow("whole") << 0ll << kDay << kDay;
        // kNow is a whole second. 250 ms later plus 1000 ms is 1250, rounded up to 2000. Delays of
        // 0 or 300 still land one second ahead. In the past row, now is at 600, so the earliest
        // allowed moment is 1600, which rounds up to 2000.
        QTest::newRow("rounded up") << 250ll << 1000ll << 2000ll;
        QTest::newRow("at least one second") << 0ll << 300ll << 1000ll;
        QTest::newRow("none") << 0ll << 0ll << 1000ll;
        QTest::newRow("past") << 600ll << -5000ll << 2000ll;
    }
    void momentsAreWholeSecondsAhead() {
        QFETCH(qint64, nowMs);
        QFETCH(qint64, delayMs);
        QFETCH(qint64, momentMs);
        SchedulerFixture f;
        f.clock.set(kNow.addMSecs(nowMs));
        const QDateTime moment = awaitTask(f.service.scheduleNotification(
            QStringLiteral("Hi"), std::chrono::milliseconds(delayMs)));
        QCOMPARE(moment, kNow.addMSecs(momentMs));
        QCOMPARE(f.platform.pending.value(42).moment, moment);
    }

    // What is asked later takes effect later, however long the platform takes: a question
    // asked while a reminder is being scheduled still leaves none pending.
    void operationsTakeEffectInOrder() {
        FakeClock clock{kNow};
        GatedPlatform platform;
        RecordingNotificationPlatform fallback;
        NotificationService service({clock, platform, fallback});
        bool scheduled = false;
        bool cancelled = false;
        // The schedule starts and blocks on the gate; the cancel asked next must wait behind it
        // rather than reach the platform first.
        startDetachedFlag(service.scheduleNotification(QStringLiteral("Hi"), 1h), scheduled);
        startDetachedFlag(service.cancelNotification(), cancelled);
        settle();
        QCOMPARE(platform.log, QStringList{QStringLiteral("schedule starts")});
        QVERIFY(!scheduled && !cancelled);
        emit platform.released();
        // Completion arrives through the event loop, so the flags are polled; the cancel is logged
        // last, leaving nothing pending.
        QTRY_VERIFY(scheduled && cancelled);
        QCOMPARE(platform.log.last(), QStringLiteral("cancel 42"));
        QVERIFY(platform.pending.isEmpty());
    }

    void theFallbackServesWhenThePlatformIsAbsent() {
        SchedulerFixture f;
        // With the platform unavailable, initialize switches the service to the fallback, and the
        // plan goes there without touching the platform.
        f.platform.available = false;
        awaitTask(f.service.initialize());
        QVERIFY(f.service.usesFallback());
        f.plan(sources("{\"xero\":{}}"));
        QVERIFY(f.platform.log.isEmpty());
        QVERIFY(f.fallback.pending.contains(42));
    }

private:
    // The coroutine lambda has no captures and takes the task and flag as parameters, which live
    // in its frame, so nothing dangles once the lambda temporary is gone. The flag is set when the
    // task finishes, so the caller's bool must outlive it.
    template <typename T> static void startDetachedFlag(QCoro::Task<T> task, bool& done) {
        (void)[](QCoro::Task<T> t, bool& flag)->QCoro::Task<> {
            co_await std::move(t);
            flag = true;
        }
        (std::move(task), done);
    }
};

// Creates a core application, which gives the event loop that the signals and coroutines here
// need.
QTEST_GUILESS_MAIN(TestNotificationScheduler)
#include "test_notification_scheduler.moc"
