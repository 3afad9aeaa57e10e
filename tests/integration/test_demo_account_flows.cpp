/*
 * Integration tests that give each test a fresh local service fixture with the demo account and
 * flow routes on one shared fake clock, then drive the client routines through awaitTask and
 * failureText. The first test checks verification and password reset with the demo code against
 * wrong codes and unknown addresses. The second signs in the first demo account and checks the
 * greeting, a rejected token and the lead details flag.
 */
#include "core/app_error.h"
#include "core/wembra_ai_handler/account.h"
#include "core/wembra_ai_handler/session.h"
#include "local_service/demo_account_flows.h"
#include "local_service/demo_accounts.h"
#include "support/fake_clock.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

using namespace wembra_ai_handler;

// The local service's verification, password reset and greeting, through the client routines.
class TestDemoAccountFlows : public QObject {
    Q_OBJECT

    FakeClock m_clock{QDateTime::currentDateTimeUtc()};
    // Optional so init can build a new fixture and cleanup can destroy it, which gives each test
    // its own service state.
    std::optional<ServiceFixture> m_fixture;

private slots:
    void init() {
        m_fixture.emplace();
        // Both route sets take the same fake clock object, so any time they read is the same
        // instant.
        addDemoAccountRoutes(m_fixture->service, m_clock);
        addDemoAccountFlowRoutes(m_fixture->service, m_clock);
    }
    void cleanup() { m_fixture.reset(); }

    void theDemoCodeVerifiesAndResets() {
        const QString code = QString::fromLatin1(kDemoAccountCode);
        // For the right code only a non-empty answer is required. A wrong code's failure text has
        // the form "Exception: <status>:<message>".
        QVERIFY(!awaitTask(verifyATenant("new@northwind.example", code)).isEmpty());
        QCOMPARE(failureText(verifyATenant("new@northwind.example", "000000")),
                 std::optional<QString>("Exception: 400:The verification code is not valid."));
        QVERIFY(awaitTask(initResetPassword("lead@northwind.example")).contains("lead@"));
        // Only the status is checked here, not the full message.
        QVERIFY(failureText(initResetPassword("nobody@northwind.example"))->contains("404"));
        QVERIFY(
            !awaitTask(finishResetPassword("lead@northwind.example", code, "New#pass1")).isEmpty());
        QVERIFY(failureText(finishResetPassword("lead@northwind.example", "111111", "New#1"))
                    ->contains("400"));
    }

    void aSignedInDemoAccountIsGreeted() {
        const DemoAccount& lead = demoAccounts().first();
        const QString token = awaitTask(login(lead.username, lead.password));
        const QString greeting = awaitTask(fetchGreeting(token));
        QVERIFY2(greeting.contains(lead.firstName), qPrintable(greeting));
        // Checks that the greeting has no leading or trailing whitespace.
        QCOMPARE(greeting, greeting.trimmed());
        QCOMPARE(failureText(fetchGreeting("not.a.token")),
                 std::optional<QString>("Exception: 401:Fetching a greeting failed."));
        // The demo firm is still being set up, so the reminder after sign-in shows.
        QCOMPARE(awaitTask(getLeadDetails(token)).value("is_initial", false), true);
    }
};

QTEST_GUILESS_MAIN(TestDemoAccountFlows)
#include "test_demo_account_flows.moc"
