/*
 * Integration tests for the company profile that the lead confirms. The demo account and profile
 * routes share a fake clock, and an AuthProvider built over a fake secure store and a notification
 * scheduler is handed a token from login. The profile saved through updateProfileLead is read back
 * through fetchUserDetails. The second test checks that a non-lead account is refused and that a
 * form missing fields gets 400, and that neither leaves a saved profile.
 */
#include "core/http_transport.h"
#include "core/wembra_ai_handler/company_profile.h"
#include "core/wembra_ai_handler/session.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_company_profile.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

using namespace wembra_ai_handler;

namespace {

// The profile that the tests save. It has an empty second address line and must differ from the
// demo firm's starting profile, which the first test checks before saving.
Json editedProfile() {
    return {{"company_name", "Northwind Partners"},
            {"contact_first_name", "Lena"},
            {"contact_last_name", "Marsh-Hale"},
            {"contact_mobile", "+44 7700 900999"},
            {"address_line_1", "3 Quay Road"},
            {"address_line_2", ""},
            {"address_line_3", "Bristol"},
            {"postal_code", "BS1 5TT"},
            {"customer_website", "https://partners.northwind.example"}};
}

} // namespace

// The local service keeps the company profile the lead confirms and serves it back with the
// lead details.
class TestDemoCompanyProfile : public QObject {
    Q_OBJECT

    FakeClock m_clock{QDateTime::currentDateTimeUtc()};

    // Signs in the demo account at the given index with its username and password and returns the
    // token. Going by the expected 403, index 0 acts as the lead and index 1 as an agent.
    QString signIn(int index) {
        const DemoAccount& account = demoAccounts().at(index);
        return awaitTask(login(account.username, account.password));
    }

private slots:
    void theSavedProfileComesBackWithTheNextDetails() {
        ServiceFixture fixture;
        addDemoAccountRoutes(fixture.service, m_clock);
        addDemoCompanyProfileRoutes(fixture.service, m_clock);
        FakeSecureStore store;
        NotificationScheduler scheduler;
        AuthProvider auth({store, m_clock, scheduler});
        const QString token = signIn(0);
        // The provider does not sign in itself; it is handed the token that login already
        // returned.
        awaitTask(auth.login(token, false));
        QVERIFY(auth.companyDetails());
        QVERIFY(*auth.companyDetails() != editedProfile());
        // Until the lead has confirmed it once, the profile counts as incomplete.
        QCOMPARE(auth.profileComplete(), std::optional<bool>(false));

        awaitTask(updateProfileLead(editedProfile(), token));
        // The provider's details change only after this fetch, and the checks below read what it
        // brought back.
        awaitTask(auth.fetchUserDetails());
        QVERIFY(auth.companyDetails());
        // Comparing the serialized forms lets QCOMPARE print both texts when they differ.
        QCOMPARE(json::serialize(*auth.companyDetails()), json::serialize(editedProfile()));
        QCOMPARE(auth.profileComplete(), std::optional<bool>(true));
    }

    void onlyTheLeadSavesAndOnlyWithEveryField() {
        ServiceFixture fixture;
        addDemoAccountRoutes(fixture.service, m_clock);
        addDemoCompanyProfileRoutes(fixture.service, m_clock);
        const QString agent = signIn(1);
        QCOMPARE(failureText(updateProfileLead(editedProfile(), agent)),
                 std::optional<QString>("Exception: 403:Only the firm's lead can change its "
                                        "profile."));
        // of finds the profile state kept on this fixture's service, so the test can confirm that
        // nothing was stored.
        QVERIFY(!DemoCompanyProfile::of(fixture.service).saved());
        // A form that lacks fields, as another client might send it, changes nothing.
        const auto partial =
            makeRequest("POST", "/api/v1/core/lead/complete/", HeaderSet::Bearer, signIn(0),
                        FormFields{{"company_name", QStringLiteral("Only a name")}});
        // performRequest gives back the response instead of a failure, so the 400 is read from its
        // status field.
        QCOMPARE(awaitTask(performRequest(partial)).status, 400);
        QVERIFY(!DemoCompanyProfile::of(fixture.service).saved());
    }
};

QTEST_GUILESS_MAIN(TestDemoCompanyProfile)
#include "test_demo_company_profile.moc"
