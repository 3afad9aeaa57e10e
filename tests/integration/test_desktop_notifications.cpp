/*
 * Checks that reminders reach a desktop notification service over the session bus, with a
 * FakeNotificationService registered there for each test. One test calls DesktopNotifier directly
 * and checks every field of the single notification received. Another runs the program named by
 * WEMBRA_PROGRAM with reminder mode arguments and no display, then checks its exit code and what
 * arrived. The tests skip without a session bus, and the test with no fake service also skips when
 * a notification service already answers.
 */
#include "build_config.h"
#include "shell/notifications/desktop_notifier.h"
#include "shell/notifications/reminder_mode.h"
#include "support/fake_notification_service.h"
#include "support/task_helpers.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

// The reminder reaching the desktop: the notification call over the test's private session
// bus, received by a fake notification service, from the notifier and from the program's own
// reminder mode as the service manager starts it.
class TestDesktopNotifications : public QObject {
    Q_OBJECT

    const QString m_appId = QString::fromLatin1(build_config::kAppId);

    static void requireSessionBus() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("No session bus (run the tests inside dbus-run-session)");
    }

private slots:
    // When the service advertises body-markup, the notifier escapes <, > and & so that the text
    // shows literally; when it does not, the body is sent unchanged.
    void theNotifierSendsTheReminder_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("received");
        QTest::newRow("plain service") << QStringList{"body"} << "Who owes <you> & me?"
                                       << "Who owes <you> & me?";
        QTest::newRow("service that reads markup")
            << QStringList{"body", "body-markup"} << "Who owes <you> & me?"
            << "Who owes &lt;you&gt; &amp; me?";
    }
    // Expects the program's title as both appName and summary, and the app id as both the icon and
    // the desktop-entry hint. It also expects no replaced notification, no actions, and an expire
    // timeout of -1, which leaves the expiry to the server.
    void theNotifierSendsTheReminder() {
        requireSessionBus();
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        QFETCH(QString, received);
        FakeNotificationService service(capabilities);
        QVERIFY(service.isRegistered());

        awaitTask(DesktopNotifier().notify(QStringLiteral("Ask Wembra AI"), body));
        QCOMPARE(service.received().size(), 1);
        const auto& notification = service.received().constFirst();
        QCOMPARE(notification.appName, QStringLiteral("Ask Wembra AI"));
        QCOMPARE(notification.summary, QStringLiteral("Ask Wembra AI"));
        QCOMPARE(notification.body, received);
        QCOMPARE(notification.appIcon, m_appId);
        QCOMPARE(notification.hints.value(QStringLiteral("desktop-entry")).toString(), m_appId);
        QCOMPARE(notification.replacesId, 0u);
        QVERIFY(notification.actions.isEmpty()); // a click does what the desktop does
        QCOMPARE(notification.expireTimeout, -1);
    }

    // No fake service is registered here, so notify should fail with the refusal text. If another
    // service on the bus takes the call, there is nothing to check.
    void noNotificationServiceIsAnError() {
        requireSessionBus();
        const auto failure =
            failureText(DesktopNotifier().notify(QStringLiteral("Ask Wembra AI"), "Hi"));
        if (!failure)
            QSKIP("A notification service of this machine answers on the session bus");
        QVERIFY2(failure->startsWith(QStringLiteral("The notification was refused: ")),
                 qPrintable(*failure));
    }

    // The program itself, started the way the timer starts it, shows the reminder and exits.
    void theReminderModeShowsTheReminder_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("received"); // empty: nothing
        // $HOME and %h must arrive as written, unexpanded, since the expected body equals the body
        // sent.
        const QString body = QStringLiteral("What's changed since I last checked? $HOME %h");
        QTest::newRow("reminder") << reminder_mode::argumentsFor(body) << 0 << body;
        // An argument the mode cannot read makes the program exit with 2 and send nothing.
        QTest::newRow("unreadable body")
            << QStringList{"--show-reminder", "not*base64"} << 2 << QString();
    }
    void theReminderModeShowsTheReminder() {
        requireSessionBus();
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, received);
        const QString program = qEnvironmentVariable("WEMBRA_PROGRAM");
        if (program.isEmpty())
            QSKIP("WEMBRA_PROGRAM names the program under test (CTest sets it)");
        FakeNotificationService service;
        QVERIFY(service.isRegistered());

        QProcess process;
        // The spy is attached before start so the finished signal cannot be missed.
        QSignalSpy finished(&process, &QProcess::finished);
        // No display: the mode needs none.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing DISPLAY and QT_QPA_PLATFORM makes the run show that the mode works without a
        // display.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // Allows up to 30 seconds for the program to start, send the notification and exit.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        // An empty expected body means that no notification may arrive.
        if (received.isEmpty()) {
            QVERIFY(service.received().isEmpty());
            return;
        }
        QCOMPARE(service.received().size(), 1);
        QCOMPARE(service.received().constFirst().summary, QStringLiteral("Ask Wembra AI"));
        QCOMPARE(service.received().constFirst().body, received);
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "test_desktop_notifications.moc"
