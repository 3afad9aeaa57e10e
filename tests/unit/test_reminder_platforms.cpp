/*
 * Tests the reminder platforms: the systemd timer platform's command lines and failure texts, the
 * reminder mode's argument encoding, and the in-process timer. A RecordingRunner stands in for the
 * process runner. It records each command line and answers with the results queued in it, so a
 * test can script what the service manager reports and then compare every command that was issued.
 * The in-process timer tests move a FakeClock by hand and call wake() themselves. They then read
 * nextWake() and pendingMoment() to see when the platform would run again and what it still holds.
 */
#include "shell/notifications/in_process_timer_platform.h"
#include "shell/notifications/notification_error.h"
#include "shell/notifications/process_runner.h"
#include "shell/notifications/reminder_mode.h"
#include "shell/notifications/systemd_timer_platform.h"
#include "support/fake_clock.h"
#include "support/task_helpers.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Records the command lines it is given and answers each with the next scripted result.
class RecordingRunner : public ProcessRunner {
public:
    // Each call records one command and consumes at most one scripted result, so results are
    // matched to commands in the order the platform issues them.
    QCoro::Task<Result> run(QString program, QStringList arguments) override {
        // Stores the program followed by its arguments as one list, the same shape the expected
        // command lines in the tests use.
        commands.append(QStringList{program} + arguments);
        // With nothing queued, every command succeeds with exit code 0 and no output, so a test
        // only scripts the commands it wants to fail.
        co_return results.isEmpty() ? Result{true, 0, {}} : results.takeFirst();
    }
    QList<QStringList> commands;
    QList<Result> results;
};

// The program path contains a blank, so the expected command line shows that it reaches
// systemd-run as a single argument after "--".
const QString kProgram = QStringLiteral("/opt/ask wembra/bin/ask-wembra-ai");

} // namespace

// The platforms under the reminders: the service manager's command lines, the program's own
// reminder mode arguments and the in-process timer.
class TestReminderPlatforms : public QObject {
    Q_OBJECT

private slots:
    // Runs the availability check, a cancel and a schedule for reminder id 42, then compares all
    // three command lines in the order they were issued.
    void systemdCommandLines() {
        RecordingRunner runner;
        SystemdTimerPlatform platform(runner, kProgram);
        const QString body = QStringLiteral("Which invoices are overdue right now? Ask Wembra.");
        // The moment is passed in local time, yet the expected --on-calendar value is written in
        // UTC, so the platform converts it before formatting.
        const QDateTime moment =
            QDateTime::fromString(QStringLiteral("2026-12-17T05:50:47Z"), Qt::ISODate)
                .toLocalTime();
        QVERIFY(awaitTask(platform.isAvailable()));
        // Cancelling stops every timer unit that matches the id's pattern with a wildcard, so it
        // needs no record of which moment was scheduled.
        awaitTask(platform.cancel(42));
        awaitTask(platform.schedule(42, body, moment));
        const QStringList reminder = reminder_mode::argumentsFor(body);
        // The unit name ends in the moment's Unix time in seconds, here 1797486647, so two
        // reminders with the same id but different moments get distinct units. The body is passed
        // on as the reminder mode's encoded arguments after the program, never as raw text.
        QCOMPARE(runner.commands,
                 QList<QStringList>({
                     {"systemctl", "--user", "show-environment"},
                     {"systemctl", "--user", "stop", "ask-wembra-ai-reminder-42-*.timer"},
                     QStringList{"systemd-run", "--user", "--quiet", "--collect",
                                 "--unit=ask-wembra-ai-reminder-42-1797486647",
                                 "--description=Ask Wembra AI reminder",
                                 "--on-calendar=2026-12-17 05:50:47 UTC",
                                 "--timer-property=AccuracySec=1s",
                                 "--timer-property=RemainAfterElapse=no", "--", kProgram} +
                         reminder,
                 }));
    }

    void systemdFailures_data() {
        QTest::addColumn<bool>("cancelling");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("failure"); // empty: none
        // The failure text names the command and its exit code and adds the trimmed error output:
        // the "no bus\n" output becomes "(1): no bus".
        QTest::newRow("schedule refused") << false << true << 1 << "systemd-run failed (1): no bus";
        QTest::newRow("schedule did not run") << false << false << -1 << "systemd-run did not run";
        // On cancel, exit code 5 counts as success, because it means no matching timer was
        // running.
        QTest::newRow("nothing to cancel") << true << true << 5 << "";
        QTest::newRow("cancel refused") << true << true << 1 << "systemctl failed (1): no bus";
    }
    void systemdFailures() {
        QFETCH(bool, cancelling);
        QFETCH(bool, finished);
        QFETCH(int, exitCode);
        QFETCH(QString, failure);
        RecordingRunner runner;
        // One scripted result answers the single command that either cancel or schedule issues.
        runner.results.append({finished, exitCode, QByteArray("no bus\n")});
        SystemdTimerPlatform platform(runner, kProgram);
        const auto text = cancelling
                              ? failureText(platform.cancel(42))
                              : failureText(platform.schedule(42, QStringLiteral("Hi"),
                                                              QDateTime::currentDateTimeUtc()));
        // An empty expected string stands for no failure; value_or makes a missing failure compare
        // equal to it.
        QCOMPARE(text.value_or(QString()), failure);
    }

    void noServiceManagerMeansNotAvailable() {
        RecordingRunner runner;
        // A nonzero exit from show-environment, which is the first command isAvailable runs, makes
        // the platform report that it is unavailable.
        runner.results.append({true, 1, QByteArray("Failed to connect to bus")});
        SystemdTimerPlatform platform(runner, kProgram);
        QVERIFY(!awaitTask(platform.isAvailable()));
    }

    // Whatever the body holds reaches the reminder mode unchanged, as one argument of letters,
    // digits, - and _ that no shell, option parser or service manager reads anything into.
    void reminderArgumentsCarryAnyBody_data() {
        QTest::addColumn<QString>("body");
        QTest::newRow("reminder") << "What's my biggest opportunity this month?";
        QTest::newRow("variables and specifiers") << "$HOME ${USER} %h %% `id` $(id)";
        QTest::newRow("option-like") << "--help";
        QTest::newRow("markup and lines") << "<b>bold</b> & co\nnext line";
        QTest::newRow("unicode") << QStringLiteral("Über café — 数据 😀");
    }
    // The bodies include shell variables, systemd specifiers, an option-like text, markup, a line
    // break and non-ASCII characters.
    void reminderArgumentsCarryAnyBody() {
        QFETCH(QString, body);
        const QStringList arguments = reminder_mode::argumentsFor(body);
        QCOMPARE(arguments.size(), 2);
        QCOMPARE(arguments[0], QStringLiteral("--show-reminder"));
        // Only letters, digits, - and _ may appear, so nothing in the second argument can be
        // expanded or read as an option.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
        QVERIFY(plain.match(arguments[1]).hasMatch());
        // The round trip through bodyFrom must give back exactly the original body.
        QCOMPARE(reminder_mode::bodyFrom(arguments), std::optional<QString>(body));
    }

    // bodyFrom accepts exactly two arguments: the --show-reminder option followed by a non-empty
    // encoded body that decodes to UTF-8 text. Anything else yields nullopt.
    void unreadableArgumentsShowNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no body") << QStringList{"--show-reminder"};
        QTest::newRow("another option") << QStringList{"--show", "SGk"};
        QTest::newRow("not base64url") << QStringList{"--show-reminder", "SGk$"};
        QTest::newRow("not UTF-8") << QStringList{"--show-reminder", "_w"};
        QTest::newRow("empty") << QStringList{"--show-reminder", ""};
        QTest::newRow("extra") << QStringList{"--show-reminder", "SGk", "x"};
        // The encoder produces arguments for a body one character over kMaxBodyLength, but the
        // reader must still refuse them.
        QTest::newRow("too long") << reminder_mode::argumentsFor(
            QString(reminder_mode::kMaxBodyLength + 1, 'a'));
    }
    void unreadableArgumentsShowNothing() {
        QFETCH(QStringList, arguments);
        QCOMPARE(reminder_mode::bodyFrom(arguments), std::nullopt);
    }

    // The in-process timer wakes at most a minute apart and fires at the moment by the clock.
    void inProcessTimerFiresByTheClock() {
        FakeClock clock;
        QStringList shown;
        InProcessTimerPlatform platform(clock, [&shown](QString body) -> QCoro::Task<> {
            shown.append(body);
            co_return;
        });
        // The moment is 62 days ahead, far beyond one step, so the first wake is capped at kStep.
        const QDateTime moment = clock.now().addDays(62);
        awaitTask(platform.schedule(42, QStringLiteral("Stop"), moment));
        QCOMPARE(platform.nextWake(), std::optional(InProcessTimerPlatform::kStep));

        // Ten seconds before the moment, the next wake shrinks to exactly the time that remains,
        // and nothing is shown yet.
        clock.set(moment.addSecs(-10));
        platform.wake();
        QCOMPARE(platform.nextWake(), std::optional(std::chrono::milliseconds(10s)));
        QVERIFY(shown.isEmpty());

        // A wake after the moment has passed still shows the body once, then clears the pending
        // moment and stops asking to be woken.
        clock.set(moment.addSecs(3)); // woken late, after a sleep
        platform.wake();
        QCOMPARE(shown, QStringList{QStringLiteral("Stop")});
        QCOMPARE(platform.pendingMoment(), std::nullopt);
        QCOMPARE(platform.nextWake(), std::nullopt);
    }

    void inProcessTimerCancels() {
        FakeClock clock;
        int shown = 0;
        InProcessTimerPlatform platform(clock, [&shown](QString) -> QCoro::Task<> {
            ++shown;
            co_return;
        });
        awaitTask(platform.schedule(42, QStringLiteral("Hi"), clock.now().addSecs(5)));
        // Cancelling a different id leaves the pending reminder in place; only cancelling 42
        // removes it, and a later wake then shows nothing.
        awaitTask(platform.cancel(7)); // another id leaves it
        QVERIFY(platform.pendingMoment());
        awaitTask(platform.cancel(42));
        QCOMPARE(platform.nextWake(), std::nullopt);
        clock.set(clock.now().addSecs(10));
        platform.wake();
        QCOMPARE(shown, 0);
    }
};

QTEST_GUILESS_MAIN(TestReminderPlatforms)
#include "test_reminder_platforms.moc"
