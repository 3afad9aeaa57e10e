/*
 * Tests AuthProvider's restore from the secure store, its sign-in, its role-dependent detail
 * loads, token revocation, sign-out and the order of its change announcements. Every provider
 * built through makeProvider records a Snapshot of loading and of whether a token is held on each
 * changed signal, so tests compare whole announcement sequences. The fake store can answer late or
 * fail chosen removes, the fake clock dates the tokens and RecordingScheduler logs each scheduling
 * call. init resets all shared state and serves default answers, a client profile among them,
 * which tests override by registering the same path again. restored() waits for the restore the
 * constructor starts, so each test acts on a settled provider.
 */
#include "core/app_error.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QSignalSpy>
#include <QTest>

// Lets UserType serve as a QTest data column in roles_data.
Q_DECLARE_METATYPE(UserType)

namespace {

const QString kProfilePath = QStringLiteral("/api/v1/app/user/profile/");
const QString kLeadPath = QStringLiteral("/api/v1/core/lead/details/");
const QString kClientPath = QStringLiteral("/api/v1/core/client/datasources/");

// moc misreads raw strings inside macro arguments and ones that span lines, so the fixtures
// stand here, one raw string a line.
const QByteArray kLeadDetails =
    R"({"datasource_auth":{"xero":{"last_auth":"2025-01-01T00:00:00Z","auth_expiry":"2099-01-01T00:00:00Z"}},)"
    R"("company_name":"Firm Ltd","contact":{"first_name":"Ana","last_name":"Lee",)"
    R"("mobile":"0123"},"address":{"line_1":"1 High St","line_2":"","line_3":null,)"
    R"("postal_code":"AB1"},"www":"https://firm.example","onboarding_jobs":{"user_setup":true,)"
    R"("datasource_connections":true},"profile_complete":false,"users_with_no_permissions":2,)"
    R"("tenant":{"uuid":"4f6c-tenant"},"is_initial":true})";

// The company record the provider builds from kLeadDetails. Contact and address members are
// flattened under prefixes, "www" becomes customer_website and the null line_3 stays null. It is
// compared as dumped text, so member order counts as well.
const QByteArray kExpectedCompany =
    R"({"company_name":"Firm Ltd","contact_first_name":"Ana","contact_last_name":"Lee",)"
    R"("contact_mobile":"0123","address_line_1":"1 High St","address_line_2":"",)"
    R"("address_line_3":null,"postal_code":"AB1","customer_website":"https://firm.example"})";

// Records every sources argument before it may throw, so a test sees the call even when scheduling
// failed.
class RecordingScheduler : public NotificationScheduler {
public:
    // When fail is set, the TransportError reaches whoever awaited the scheduling;
    // schedulerFailureReachesCallerWithoutAnnouncement relies on this.
    QCoro::Task<> scheduleNextNotification(std::optional<Json> sources) override {
        calls.append(sources);
        if (fail)
            throw TransportError(QStringLiteral("scheduler failed"));
        co_return;
    }
    QList<std::optional<Json>> calls;
    bool fail = false;
};

// What an announcement showed: loading, and whether a token was held.
struct Snapshot {
    // True while the provider reports a load in progress.
    bool loading;
    // True when the provider holds a JWT at the moment of the announcement.
    bool signedIn;
    // Defaulted equality lets QCOMPARE compare whole lists of announcements.
    bool operator==(const Snapshot&) const = default;
};

} // namespace

class TestAuthProvider : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeService* m_service = nullptr;
    FakeSecureStore m_store;
    FakeClock m_clock;
    RecordingScheduler m_scheduler;
    QList<Snapshot> m_announced;

    // Dates the token from the fake clock. By default it expires an hour from now and was issued a
    // minute ago; token(0) expires exactly now, which restore treats as expired.
    QString token(qint64 expOffset = 3600, qint64 iatOffset = -60) const {
        return makeJwt({{"exp", m_clock.seconds() + expOffset},
                        {"iat", m_clock.seconds() + iatOffset},
                        {"name", "Ana Lee"}});
    }

    void serveProfile(const QByteArray& profile) {
        m_service->on("GET", kProfilePath, ScriptedResponse::json(200, profile));
    }

    std::unique_ptr<AuthProvider> makeProvider() {
        auto provider =
            std::make_unique<AuthProvider>(AuthProvider::Services{m_store, m_clock, m_scheduler});
        // The lambda reads the provider through a raw pointer. The connection ends when the
        // provider, its sender, is destroyed, so the pointer is never read after reset.
        connect(provider.get(), &AuthProvider::changed, this, [this, p = provider.get()] {
            m_announced.append({p->isLoading(), p->jwtToken().has_value()});
        });
        return provider;
    }

    // Creates the provider and waits for its restore to end.
    std::unique_ptr<AuthProvider> restored() {
        auto provider = makeProvider();
        // Spins the event loop for up to five seconds. qFatal stops the whole run rather than let
        // later checks act on a half-restored provider.
        if (!QTest::qWaitFor([&] { return !provider->isLoading(); }, 5000))
            qFatal("the restore did not end");
        return provider;
    }

    // Only an announcement that is finished loading and holds a token counts. Interim
    // announcements made while loading with a token do not.
    bool everShowedSignedInPages() const {
        return std::any_of(m_announced.begin(), m_announced.end(),
                           [](const Snapshot& s) { return !s.loading && s.signedIn; });
    }

private slots:
    void init() {
        m_service = &m_fixture.emplace().service;
        // Assigning a fresh store clears its entries, its delay, its failing removes and its log
        // together.
        m_store = FakeSecureStore();
        m_scheduler.calls.clear();
        m_scheduler.fail = false;
        m_announced.clear();
        // Default answers: client sources, the full lead details and a type-30 profile, which is a
        // client.
        m_service->on("GET", kClientPath,
                      ScriptedResponse::json(200, R"({"datasource_auth":{"hubspot":{}}})"));
        m_service->on("GET", kLeadPath, ScriptedResponse::json(200, kLeadDetails));
        serveProfile(R"({"user_type":30})");
    }
    void cleanup() {
        // Lets outstanding tasks finish while the fake service still exists, before the fixture is
        // destroyed.
        settle();
        m_fixture.reset();
    }

    // Loading must already be true right after construction, even though the store answers 20 ms
    // later.
    void constructionRaisesLoadingAtOnce() {
        m_store.delayMs = 20;
        m_store.entries = {{"remember_me", "true"}, {"jwt_token", "not-a-token"}};
        auto provider = makeProvider();
        QVERIFY(provider->isLoading());
        QVERIFY(QTest::qWaitFor([&] { return !provider->isLoading(); }, 5000));
    }

    void restore_data() {
        QTest::addColumn<QString>("remember");
        QTest::addColumn<QString>("storedToken"); // "valid", "now", or a literal
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("tokenKept");
        QTest::newRow("valid remembered token") << "true"
                                                << "valid" << true << true;
        // An expired remembered token fails the restore, and both the token and the remember_me
        // entry are removed from the store.
        QTest::newRow("exp equals now") << "true"
                                        << "now" << false << false;
        // Without remember_me set to true the restore does not sign in, yet it leaves the stored
        // entries in place.
        QTest::newRow("remember_me false") << "false"
                                           << "valid" << false << true;
        QTest::newRow("remember_me missing") << ""
                                             << "valid" << false << true;
        QTest::newRow("not a JWT") << "true"
                                   << "opaque-token" << false << false;
        // exp stored as a JSON string rather than a number is rejected like a malformed token.
        QTest::newRow("exp not an integer") << "true"
                                            << "textexp" << false << false;
        QTest::newRow("no stored token") << "true"
                                         << "" << false << false;
    }
    void restore() {
        QFETCH(QString, remember);
        QFETCH(QString, storedToken);
        QFETCH(bool, signedIn);
        QFETCH(bool, tokenKept);
        QString stored = storedToken;
        // Row tokens are symbolic because the real ones depend on the fake clock; any other value
        // is stored literally.
        if (storedToken == "valid")
            stored = token();
        else if (storedToken == "now")
            stored = token(0);
        else if (storedToken == "textexp")
            stored = makeJwt({{"exp", "4102444800"}});
        if (!remember.isEmpty())
            m_store.entries.insert("remember_me", remember);
        if (!stored.isEmpty())
            m_store.entries.insert("jwt_token", stored);
        m_store.entries.insert("welcome_seen", "true");

        m_store.delayMs = 1; // as a real keychain, which always answers later
        auto provider = restored();
        QCOMPARE(provider->jwtToken().has_value(), signedIn);
        // The token entry survives only when the row keeps it and a token was stored at all; the
        // same holds for remember_me.
        QCOMPARE(m_store.entries.contains("jwt_token"), tokenKept && !stored.isEmpty());
        QCOMPARE(m_store.entries.contains("remember_me"), tokenKept && !remember.isEmpty());
        // welcome_seen is read during restore whether or not the user ends up signed in.
        QVERIFY(provider->welcomeSeen());
        QCOMPARE(m_announced.last(), (Snapshot{false, signedIn}));
        // The profile is fetched only when the restore signs in.
        QCOMPARE(m_service->requestsTo(kProfilePath).size(), signedIn ? 1 : 0);
    }

    void roles_data() {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<UserType>("role");
        QTest::addColumn<bool>("leadDetailsLoaded");
        QTest::addColumn<bool>("clientSourcesLoaded");
        // Type 10 loads lead details only for a tenant lead. Type 20 always loads them. Type 30,
        // like a profile with no type, loads the client sources instead.
        QTest::newRow("10 not tenant lead")
            << QByteArray(R"({"user_type":10,"is_tenant_lead":false})") << UserType::lead << false
            << false;
        QTest::newRow("10 tenant lead") << QByteArray(R"({"user_type":10,"is_tenant_lead":true})")
                                        << UserType::lead << true << false;
        QTest::newRow("20 agent") << QByteArray(R"({"user_type":20})") << UserType::agent << true
                                  << false;
        QTest::newRow("30 client")
            << QByteArray(R"({"user_type":30})") << UserType::client << false << true;
        QTest::newRow("missing type") << QByteArray("{}") << UserType::client << false << true;
    }
    void roles() {
        QFETCH(QByteArray, profile);
        QFETCH(UserType, role);
        QFETCH(bool, leadDetailsLoaded);
        QFETCH(bool, clientSourcesLoaded);
        serveProfile(profile);
        auto provider = restored();
        awaitTask(provider->login(token(), true));
        QCOMPARE(provider->userType(), role);
        QCOMPARE(m_service->requestsTo(kLeadPath).size(), leadDetailsLoaded ? 1 : 0);
        QCOMPARE(m_service->requestsTo(kClientPath).size(), clientSourcesLoaded ? 1 : 0);
        QVERIFY(provider->jwtToken());
        // Each sign-in schedules notifications exactly once.
        QCOMPARE(m_scheduler.calls.size(), 1);
    }

    void leadDetailsFillTheFirmState() {
        serveProfile(R"({"user_type":10,"is_tenant_lead":true})");
        auto provider = restored();
        awaitTask(provider->login(token(), false));
        const Json& company = *provider->companyDetails();
        QCOMPARE(QByteArray::fromStdString(company.dump()), kExpectedCompany);
        QCOMPARE(provider->dataSourcesConnected(), true);
        QCOMPARE(provider->profileComplete(), false);
        QCOMPARE(provider->unpermittedUserCount(), std::optional<qint64>(2));
        QCOMPARE(provider->tenantUuid(), std::optional<QString>("4f6c-tenant"));
        QCOMPARE(provider->tenantSetupPending(), true);
        QVERIFY(provider->leadOfTenant());
        QVERIFY(provider->sourceAuthorisations()->contains("xero"));
        // The scheduler received the same source authorisations that the provider holds.
        QVERIFY(*m_scheduler.calls.first() == *provider->sourceAuthorisations());
        // A sign-in writes the token first and then the remember choice, which here is false.
        QCOMPARE(
            m_store.log.filter("write"),
            QStringList({"write jwt_token=" + *provider->jwtToken(), "write remember_me=false"}));
    }

    // For an agent, lead details without a tenant object, with a non-text uuid or with status 500
    // make the sign-in end signed out.
    void malformedLeadDetailsSignOut_data() {
        QTest::addColumn<QByteArray>("details");
        QTest::newRow("no tenant object")
            << QByteArray(R"({"contact":{},"address":{},"onboarding_jobs":{}})");
        QTest::newRow("uuid not a text") << QByteArray(
            R"({"contact":{},"address":{},"onboarding_jobs":{},"tenant":{"uuid":5}})");
        // An empty QByteArray marks the 500 row, which the test branches on below.
        QTest::newRow("status 500") << QByteArray();
    }
    void malformedLeadDetailsSignOut() {
        QFETCH(QByteArray, details);
        serveProfile(R"({"user_type":20})");
        if (details.isEmpty())
            m_service->on("GET", kLeadPath, ScriptedResponse::json(500, "{}"));
        else
            m_service->on("GET", kLeadPath, ScriptedResponse::json(200, details));
        auto provider = restored();
        awaitTask(provider->login(token(), true));
        // Waits for loading to clear in case the sign-out is still running when login's task ends.
        QVERIFY(QTest::qWaitFor([&] { return !provider->isLoading(); }, 5000));
        QVERIFY(!provider->jwtToken());
        QVERIFY(!m_store.entries.contains("jwt_token"));
        // A sign-in that failed never schedules notifications.
        QVERIFY(m_scheduler.calls.isEmpty());
    }

    void tokenRevocation_data() {
        QTest::addColumn<QString>("resetBefore"); // empty: member missing
        QTest::addColumn<qint64>("iatOffset");
        QTest::addColumn<bool>("signedIn");
        // The reset instant is one minute before the fake clock's now, in UTC ISO form, matching
        // the default iat offset of -60.
        const QString at = m_clock.now().addSecs(-60).toUTC().toString(Qt::ISODate);
        // A token issued exactly at the reset instant stays valid, while one issued a second
        // before it is revoked.
        QTest::newRow("iat equals reset instant") << at << qint64(-60) << true;
        QTest::newRow("one second earlier") << at << qint64(-61) << false;
        // Without jwt_reset_before nothing is revoked.
        QTest::newRow("no reset instant") << QString() << qint64(-60) << true;
    }
    void tokenRevocation() {
        QFETCH(QString, resetBefore);
        QFETCH(qint64, iatOffset);
        QFETCH(bool, signedIn);
        Json profile = {{"user_type", 30}};
        if (!resetBefore.isEmpty())
            profile["jwt_reset_before"] = resetBefore.toStdString();
        serveProfile(QByteArray::fromStdString(profile.dump()));
        auto provider = restored();
        awaitTask(provider->login(token(3600, iatOffset), true));
        QVERIFY(QTest::qWaitFor([&] { return !provider->isLoading(); }, 5000));
        QCOMPARE(provider->jwtToken().has_value(), signedIn);
    }

    void signInAnnouncements() {
        auto provider = restored();
        m_announced.clear();
        awaitTask(provider->login(token(), true));
        // A sign-in announces twice while loading with a token, then once finished and signed in.
        QCOMPARE(m_announced, (QList<Snapshot>{{true, true}, {true, true}, {false, true}}));
        QCOMPARE(m_store.entries.value("remember_me"), QStringLiteral("true"));
    }

    // The lead details fail with 503, whether the store answers at once or 30 ms later. No
    // announcement may show a finished load with a token before the sign-out.
    void failedDetailsDuringSignInNeverShowsSignedInPages_data() {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("store answers at once") << 0;
        QTest::newRow("store answers later") << 30;
    }
    void failedDetailsDuringSignInNeverShowsSignedInPages() {
        QFETCH(int, delayMs);
        m_store.delayMs = delayMs;
        serveProfile(R"({"user_type":10,"is_tenant_lead":true})");
        m_service->on("GET", kLeadPath, ScriptedResponse::json(503, "{}"));
        auto provider = restored();
        m_announced.clear();
        awaitTask(provider->login(token(), true));
        QVERIFY(QTest::qWaitFor([&] { return !provider->isLoading(); }, 5000));
        QVERIFY(!provider->jwtToken());
        QVERIFY(!everShowedSignedInPages());
        QCOMPARE(m_announced.last(), (Snapshot{false, false}));
    }

    // Sign-out announces loading and then signed out. It removes both stored entries but keeps the
    // firm details and the tenant uuid; storedSignInKept stays silent when every remove succeeds.
    void signOutAnnouncementsKeepFirmDetails() {
        serveProfile(R"({"user_type":10,"is_tenant_lead":true})");
        auto provider = restored();
        awaitTask(provider->login(token(), true));
        m_announced.clear();
        QSignalSpy kept(provider.get(), &AuthProvider::storedSignInKept);
        awaitTask(provider->logout());
        QCOMPARE(m_announced, (QList<Snapshot>{{true, true}, {false, false}}));
        QCOMPARE(kept.count(), 0);
        QVERIFY(!m_store.entries.contains("jwt_token"));
        QVERIFY(!m_store.entries.contains("remember_me"));
        QVERIFY(!provider->rememberMe());
        QVERIFY(provider->companyDetails());
        QCOMPARE(provider->tenantUuid(), std::optional<QString>("4f6c-tenant"));
    }

    // The store's failure is the user's to hear of, once the sign-out is through: the signed-out
    // pages show first, and the popup over them.
    void signOutWithFailingStoreStillSignsOut_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the token") << "jwt_token";
        QTest::newRow("the choice") << "remember_me";
    }
    // failingRemoves makes removing that one key fail. storedSignInKept must fire exactly once,
    // and only after loading has cleared and the token is gone.
    void signOutWithFailingStoreStillSignsOut() {
        QFETCH(QString, failing);
        auto provider = restored();
        awaitTask(provider->login(token(), true));
        m_store.failingRemoves = {failing};
        QList<Snapshot> whenTold;
        connect(provider.get(), &AuthProvider::storedSignInKept, this, [&] {
            whenTold.append({provider->isLoading(), provider->jwtToken().has_value()});
        });
        awaitTask(provider->logout());
        QVERIFY(!provider->jwtToken());
        QVERIFY(!provider->isLoading());
        QCOMPARE(whenTold, (QList<Snapshot>{{false, false}}));
        // The other entry is removed all the same.
        QCOMPARE(m_store.entries.keys(), QStringList(failing));
    }

    // The first token's profile answer says agent and arrives 300 ms late; the second token's says
    // client. An agent profile would load lead details, so an empty request list for that path
    // proves the first answer was discarded.
    void lateDetailsForPreviousUserAreIgnored() {
        const QString first = token();
        const QString second = makeJwt(
            {{"exp", m_clock.seconds() + 7200}, {"iat", m_clock.seconds() - 10}, {"name", "Bo"}});
        m_service->on("GET", kProfilePath, [first](const RecordedRequest& request) {
            if (request.header("Authorization") == "Bearer " + first.toUtf8()) {
                ScriptedResponse slow = ScriptedResponse::json(200, R"({"user_type":20})");
                slow.delayMs = 300;
                return slow;
            }
            return ScriptedResponse::json(200, R"({"user_type":30})");
        });
        auto provider = restored();
        auto firstSignIn = provider->login(first, false);
        // Lets the first profile request go out before the second sign-in starts.
        settle(50);
        awaitTask(provider->login(second, false));
        awaitTask(std::move(firstSignIn));
        QCOMPARE(provider->jwtToken(), std::optional<QString>(second));
        QCOMPARE(provider->userType(), UserType::client);
        QVERIFY(m_service->requestsTo(kLeadPath).isEmpty());
        QVERIFY(!provider->isLoading());
    }

    // When the scheduler fails, fetchUserDetails throws TransportError to its caller, makes no
    // announcement and leaves the token in place.
    void schedulerFailureReachesCallerWithoutAnnouncement() {
        auto provider = restored();
        awaitTask(provider->login(token(), true));
        m_scheduler.fail = true;
        m_announced.clear();
        QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(provider->fetchUserDetails()));
        QVERIFY(m_announced.isEmpty());
        QVERIFY(provider->jwtToken());
    }

    void markOperations() {
        serveProfile(R"({"user_type":10,"is_tenant_lead":true})");
        auto provider = restored();
        awaitTask(provider->login(token(), true));
        m_announced.clear();
        // Announces once and sets the flag at once, before the reload it starts brings back
        // kLeadDetails' profile_complete of false.
        provider->markProfileComplete();
        QCOMPARE(m_announced.size(), 1);
        QCOMPARE(provider->profileComplete(), true);
        // The load it started announces again and takes the service's value.
        QVERIFY(QTest::qWaitFor([&] { return m_announced.size() == 2; }, 5000));
        QCOMPARE(provider->profileComplete(), false);

        m_announced.clear();
        // Neither markWelcomeAsSeen nor markInitStateNotified announces; the welcome flag still
        // reaches the store.
        awaitTask(provider->markWelcomeAsSeen());
        provider->markInitStateNotified();
        QVERIFY(m_announced.isEmpty());
        QCOMPARE(m_store.entries.value("welcome_seen"), QStringLiteral("true"));
        QCOMPARE(provider->initStateNotified(), true);
    }

    // The provider goes (the program ends) while a sign-in waits for the store or the service:
    // the sign-in ends, and what would have followed does nothing.
    void destroyedDuringALoadItsTailDoesNothing_data() {
        QTest::addColumn<QString>("waitingFor"); // "store" or the path of the slow request
        QTest::newRow("the store") << "store";
        QTest::newRow("the profile") << kProfilePath;
        QTest::newRow("the lead details") << kLeadPath;
    }
    void destroyedDuringALoadItsTailDoesNothing() {
        QFETCH(QString, waitingFor);
        serveProfile(R"({"user_type":10,"is_tenant_lead":true})");
        auto provider = restored();
        if (waitingFor == "store") {
            // A 20 ms store delay makes the sign-in wait on the store, before any request is sent.
            m_store.delayMs = 20;
        } else {
            ScriptedResponse slow =
                waitingFor == kLeadPath
                    ? ScriptedResponse::json(200, kLeadDetails)
                    : ScriptedResponse::json(200, R"({"user_type":10,"is_tenant_lead":true})");
            slow.delayMs = 50;
            // Any other row delays just the chosen path by 50 ms, so the sign-in waits on that
            // request.
            m_service->on("GET", waitingFor, slow);
        }
        auto signIn = provider->login(token(), true);
        // Waits until the slow request has actually gone out, so the provider is destroyed
        // mid-request.
        if (waitingFor != "store")
            QTRY_COMPARE(m_service->requestsTo(waitingFor).size(), 1);
        // Destroying the provider must let the pending sign-in task end without resuming into
        // freed state.
        provider.reset();
        awaitTask(std::move(signIn));
        const bool store = waitingFor == "store";
        // Destroyed while waiting on the store, only one write is logged; destroyed later, both
        // the token and the remember choice were written.
        QCOMPARE(m_store.log.filter("write").size(), store ? 1 : 2);
        QCOMPARE(m_service->requestsTo(kProfilePath).size(), store ? 0 : 1);
        QCOMPARE(m_service->requestsTo(kLeadPath).size(), waitingFor == kLeadPath ? 1 : 0);
        // No row reaches scheduling once the provider is gone.
        QVERIFY(m_scheduler.calls.isEmpty());
    }

    void updateDatasourceAuth() {
        auto provider = restored();
        // Without a sign-in the update fails with "Not Authenticated".
        QCOMPARE(failureText(provider->updateDatasourceAuth()),
                 std::optional<QString>("Exception: Not Authenticated"));

        serveProfile(R"({"user_type":20})");
        awaitTask(provider->login(token(), true));
        // Clears the sign-in's requests so the count below covers only this update.
        m_service->clearRequests();
        m_service->on("GET", kClientPath,
                      ScriptedResponse::json(200, R"({"datasource_auth":{"jira":{}}})"));
        // An agent's update reads the client sources path, and the new source then appears among
        // the authorisations.
        awaitTask(provider->updateDatasourceAuth()); // an agent reads the client sources
        QVERIFY(provider->sourceAuthorisations()->contains("jira"));
        QCOMPARE(m_service->requestsTo(kClientPath).size(), 1);

        // A failing update leaves the previously loaded authorisations in place.
        m_service->on("GET", kClientPath, ScriptedResponse::json(500, "{}"));
        QVERIFY(failureText(provider->updateDatasourceAuth()));
        QVERIFY(provider->sourceAuthorisations()->contains("jira"));
    }
};

// The provider runs on an event loop but needs no GUI.
QTEST_GUILESS_MAIN(TestAuthProvider)
#include "test_auth_provider.moc"
