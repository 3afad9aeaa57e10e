/*
 * Drives the local service's demo account and data source routes through the real AuthProvider and
 * the data source handlers made by DataSourceRegistry. Each test builds a Demo, which adds the
 * routes to a fake service, signs in as the first demo account and makes handlers whose OAuth
 * hosts and web app address point at that service. Each address a handler opens is recorded
 * instead of shown. browse then fetches those addresses as a browser would, one hop at a time, so
 * a test can follow an authorization redirect to its return page and check what the next
 * checkStatus reports. The state lives in the service, so a disconnect, removal or connect made
 * through one handler shows in the next handler made for the same key.
 */
#include "core/wembra_ai_handler/session.h"
#include "datasources/data_source_registry.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_datasources.h"
#include "local_service/demo_source_state.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/source_handler_fixture.h"
#include "support/task_helpers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <memory>

// The local service remembers the demo firm's connections: its authorization pages connect a
// source, and disconnects and account removals change what the next status check sees.
class TestDemoSourceState : public QObject {
    Q_OBJECT

    struct Demo {
        // Starts at the real current time. The routes get this clock too, so expiry checks compare
        // against it.
        FakeClock clock{QDateTime::currentDateTimeUtc()};
        FakeService service;
        // Points the program's API settings at the fake service while the Demo lives. Members are
        // destroyed in reverse order, so this setting ends before the service does.
        ScopedApiSettings settings{service.apiSettings()};
        FakeSecureStore store;
        NotificationScheduler scheduler;
        std::unique_ptr<AuthProvider> auth;
        QStringList opened;

        Demo() {
            addDemoAccountRoutes(service, clock);
            addDemoDataSourceRoutes(service, clock);
            // The provider is made after the routes exist. QTRY_VERIFY then waits until its
            // initial loading ends before the sign-in.
            auth = std::make_unique<AuthProvider>(AuthProvider::Services{store, clock, scheduler});
            QTRY_VERIFY(!auth->isLoading());
            const DemoAccount& lead = demoAccounts().first();
            // The session login's result, from the first demo account's credentials, goes straight
            // into the provider's login.
            awaitTask(auth->login(awaitTask(wembra_ai_handler::login(lead.username, lead.password)),
                                  false));
        }

        // The program's default: every built-in provider and the return pages on this service.
        HandlerServices services() {
            // delay returns at once, so handler waits cost no time. openUrl appends each address
            // to opened rather than launching a browser, and writeLine drops its output.
            HandlerServices s;
            s.clock = &clock;
            s.delay = [](std::chrono::milliseconds) -> QCoro::Task<> {
                co_return;
            };
            s.openUrl = [this](const QUrl& url) {
                opened.append(QString::fromLatin1(url.toEncoded()));
            };
            s.writeLine = [](const QString&) {
            };
            s.oauth = SourceHandlerFixture::oauthSettings();
            // Each of the six OAuth providers gets the service's base address as its host, so
            // every authorization starts on the fake service.
            for (OAuthSettings::Provider* p :
                 {&s.oauth.hubspot, &s.oauth.jira, &s.oauth.pipedrive, &s.oauth.quickbooks,
                  &s.oauth.sharepoint, &s.oauth.xero})
                p->host = service.baseUrl();
            s.oauth.webAppBaseUrl = service.baseUrl();
            return s;
        }
        std::unique_ptr<DataSourceHandler> make(const QString& key) {
            // Makes a new handler on each call. Every handler shares this Demo's provider and
            // clock and its opened list.
            return DataSourceRegistry::create(key, *auth, services());
        }
    };

    // What a browser reads at the address, without following a redirect.
    static std::pair<int, QByteArray> browse(const QString& address, QByteArray* location) {
        // Uses a new network manager per call. ManualRedirectPolicy makes a 302 come back as it
        // is, so its Location header can be read. The wait is up to 5 seconds, and the test
        // process aborts without an answer.
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl::fromEncoded(address.toLatin1())};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 5000))
            qFatal("no answer");
        // location may be null when only the status and the body are needed.
        if (location)
            *location = reply->rawHeader("Location");
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll()};
    }

private slots:
    // Asks each registered source for its status. The demo lead starts with five sources
    // connected, listed in registry key order, and with Jira's authorization expiry already before
    // the clock's time.
    void theDemoLeadHasMixedStatuses() {
        Demo demo;
        QStringList connected;
        for (const QString& key : DataSourceRegistry::keys()) {
            const auto handler = demo.make(key);
            awaitTask(handler->checkStatus());
            if (handler->status() == SourceStatus::connected)
                connected.append(key);
        }
        QCOMPARE(connected,
                 (QStringList{"xero", "sharepoint", "quickbooks", "hubspot", "google-drive"}));
        // Jira's authorization has expired.
        QVERIFY(demo.make("jira")->getAuthExpiry(*demo.auth) < demo.clock.now());
    }

    void openingAnAuthorizationPageConnectsTheSource_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("Pipedrive") << "pipedrive";
        QTest::newRow("Jira") << "jira";
        QTest::newRow("HubSpot, after a disconnect") << "hubspot";
    }
    // The disconnect comes first so that every row starts not connected, HubSpot included. connect
    // opens exactly one address: an authorization page on this service that answers 302 to an
    // /authenticators/ return page. Loading that page gives 200, and the next checkStatus reports
    // the source as connected.
    void openingAnAuthorizationPageConnectsTheSource() {
        QFETCH(QString, key);
        Demo demo;
        const auto handler = demo.make(key);
        awaitTask(handler->disconnect());
        awaitTask(handler->checkStatus());
        QCOMPARE(handler->status(), SourceStatus::notConnected);
        awaitTask(handler->connect());
        QCOMPARE(demo.opened.size(), 1);

        QByteArray location;
        QCOMPARE(browse(demo.opened.first(), &location).first, 302);
        QVERIFY(location.startsWith(demo.service.baseUrl().toLatin1() + "/authenticators/"));
        const auto [status, page] = browse(QString::fromLatin1(location), nullptr);
        QCOMPARE(status, 200);
        QVERIFY(page.contains("You can close this page"));
        awaitTask(handler->checkStatus());
        QCOMPARE(handler->status(), SourceStatus::connected);
    }

    // Sources whose consent address the service hands out get one on this service.
    void openingAHandedOutConsentPageConnectsTheSource_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("Asana") << "asana";
        QTest::newRow("Dropbox") << "dropbox";
        QTest::newRow("Google Drive, after a disconnect") << "google-drive";
    }
    // For these sources connect opens a /demo-consent/ address on the service itself. Loading it
    // answers 200 directly, with no redirect, and the source is then connected.
    void openingAHandedOutConsentPageConnectsTheSource() {
        QFETCH(QString, key);
        Demo demo;
        const auto handler = demo.make(key);
        awaitTask(handler->disconnect());
        awaitTask(handler->connect());
        QCOMPARE(demo.opened.size(), 1);
        QVERIFY(demo.opened.first().startsWith(demo.service.baseUrl() + "/demo-consent/"));
        const auto [status, page] = browse(demo.opened.first(), nullptr);
        QCOMPARE(status, 200);
        QVERIFY(page.contains("You can close this page"));
        awaitTask(handler->checkStatus());
        QCOMPARE(handler->status(), SourceStatus::connected);
    }

    // Both rows ask for Pipedrive. The first names another firm in state. The second names the
    // demo tenant but gives a return address on another host.
    void anotherFirmOrReturnAddressIsRefused_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("another firm") << "redirect_uri=http://127.0.0.1/authenticators/pipedrive/"
                                         "&state=p:someone-else";
        QTest::newRow("a return page elsewhere")
            << "redirect_uri=https://elsewhere.example/authenticators/pipedrive/&state=p:" +
                   QString::fromLatin1(DemoSourceState::kTenantUuid);
    }
    // The authorize route answers 400 to either query, and Pipedrive stays not connected
    // afterwards, so the refused request changed nothing.
    void anotherFirmOrReturnAddressIsRefused() {
        QFETCH(QString, query);
        Demo demo;
        QCOMPARE(browse(demo.service.baseUrl() + "/oauth/authorize?" + query, nullptr).first, 400);
        const auto handler = demo.make("pipedrive");
        awaitTask(handler->checkStatus());
        QCOMPARE(handler->status(), SourceStatus::notConnected);
    }

    // The firm counts as connected while any source is (an expired one, Jira's, does not);
    // with the last one gone, the lead's details say so, and a source connected again brings
    // it back.
    void theFirmIsConnectedWhileAnySourceIs() {
        // The initial flag is true. Each connected source is then disconnected in turn, and the
        // lead's details are refreshed after each one; the flag stays true until the last source
        // goes. After that, starting Xero's connect and loading its authorization page, which
        // answers 302, brings the flag back to true without the redirect target being loaded.
        Demo demo;
        QCOMPARE(demo.auth->dataSourcesConnected(), std::optional<bool>(true));
        QStringList connected;
        for (const QString& key : DataSourceRegistry::keys()) {
            const auto source = demo.make(key);
            awaitTask(source->checkStatus());
            if (source->status() == SourceStatus::connected)
                connected.append(key);
        }
        // More than one source is needed so that the loop checks both the still-true step and the
        // final false one.
        QVERIFY(connected.size() > 1);
        for (const QString& key : connected) {
            awaitTask(demo.make(key)->disconnect());
            awaitTask(demo.auth->fetchUserDetails());
            QCOMPARE(demo.auth->dataSourcesConnected(),
                     std::optional<bool>(key != connected.last()));
        }
        const auto xero = demo.make(QStringLiteral("xero"));
        awaitTask(xero->connect());
        QCOMPARE(browse(demo.opened.last(), nullptr).first, 302);
        awaitTask(demo.auth->fetchUserDetails());
        QCOMPARE(demo.auth->dataSourcesConnected(), std::optional<bool>(true));
    }

    // Xero starts with two organisations. Removing one leaves one, and removing the same id again
    // fails. Disconnecting QuickBooks leaves it not connected with an empty company list.
    void removalsAndDisconnectsAreRemembered() {
        Demo demo;
        const auto xero = demo.make("xero");
        auto organisations = awaitTask(xero->fetchTenants());
        QCOMPARE(organisations.size(), 2);
        awaitTask(xero->removeTenant(organisations.first().id));
        QCOMPARE(awaitTask(xero->fetchTenants()).size(), 1);
        QVERIFY(failureText(xero->removeTenant(organisations.first().id)));

        const auto quickbooks = demo.make("quickbooks");
        awaitTask(quickbooks->disconnect());
        awaitTask(quickbooks->checkStatus());
        QCOMPARE(quickbooks->status(), SourceStatus::notConnected);
        QVERIFY(awaitTask(quickbooks->fetchTenants()).isEmpty());
        // Connecting again brings the demo companies back.
        awaitTask(quickbooks->connect());
        // Loading the authorization page, which answers 302, is enough to reconnect QuickBooks.
        QCOMPARE(browse(demo.opened.last(), nullptr).first, 302);
        awaitTask(quickbooks->checkStatus());
        QCOMPARE(quickbooks->status(), SourceStatus::connected);
        QCOMPARE(awaitTask(quickbooks->fetchTenants()).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestDemoSourceState)
#include "test_demo_source_state.moc"
