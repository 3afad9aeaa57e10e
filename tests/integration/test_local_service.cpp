#include "app/notifications/notification_scheduler.h"
#include "core/wembra_ai_handler/session.h"
#include "local_service/demo_accounts.h"
#include "providers/auth_provider.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/task_helpers.h"

#include <QTest>

Q_DECLARE_METATYPE(UserType)

// The demo accounts of the local stand-in service sign in through the real client code.
class TestLocalService : public QObject {
    Q_OBJECT

private slots:
    void accountsSignIn_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<UserType>("role");
        QTest::addColumn<bool>("hasCompany");
        QTest::newRow("lead") << 0 << UserType::lead << true;
        QTest::newRow("agent") << 1 << UserType::agent << true;
        QTest::newRow("client") << 2 << UserType::client << false;
    }
    void accountsSignIn() {
        QFETCH(int, index);
        QFETCH(UserType, role);
        QFETCH(bool, hasCompany);
        FakeClock clock(QDateTime::currentDateTimeUtc());
        FakeService service;
        ScopedApiSettings settings(service.apiSettings());
        addDemoAccountRoutes(service, clock);
        FakeSecureStore store;
        NotificationScheduler scheduler;
        AuthProvider auth({store, clock, scheduler});

        const DemoAccount& account = demoAccounts().at(index);
        const QString token =
            awaitTask(wembra_ai_handler::login(account.username, account.password));
        awaitTask(auth.login(token, false));
        QVERIFY(auth.jwtToken());
        QCOMPARE(auth.userType(), role);
        QCOMPARE(auth.companyDetails().has_value(), hasCompany);
        QVERIFY(auth.sourceAuthorisations() && auth.sourceAuthorisations()->contains("xero"));
    }

    void rejectsWrongPasswordAndForeignTokens() {
        FakeClock clock(QDateTime::currentDateTimeUtc());
        FakeService service;
        ScopedApiSettings settings(service.apiSettings());
        addDemoAccountRoutes(service, clock);
        QCOMPARE(failureText(wembra_ai_handler::login(demoAccounts().first().username, "wrong")),
                 std::optional<QString>("Exception: 401:No active account found with the given "
                                        "credentials"));
        QVERIFY(failureText(wembra_ai_handler::getProfileDetails("not.a.token")));
    }
};

QTEST_GUILESS_MAIN(TestLocalService)
#include "test_local_service.moc"
