/*
 * Runs each data-source connector that DataSourceRegistry builds against the scripted fake service
 * and auth provider of SourceHandlerFixture. Every slot gets a new fixture, and make() and
 * profileLoads() always read the current one. A connector is created from a key with the shared
 * provider and the fixture's services. It is then driven through a status check (wait, profile
 * reload, wait, expiry test, possibly a mark that starts another reload), a disconnect, tenant
 * listing and removal, or reading its authorization instants. Coroutine tasks are run to their end
 * with awaitTask or failureText. Provider announcements are awaited with QTRY_COMPARE so that no
 * reload is still running when cleanup drops the fixture.
 */
#include "datasources/data_source_registry.h"
#include "datasources/invalid_argument_error.h"
#include "datasources/source_status.h"
#include "datasources/tenant_list_item.h"
#include "support/source_handler_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Paths the fake service is scripted on; kDisconnect is also used to count the disconnect requests
// that were sent.
const QString kQbCompanies = QStringLiteral("/api/v1/core/quickbooks/companies/");
const QString kXeroOrganisations = QStringLiteral("/api/v1/core/xero/organisations/");
const QString kDisconnect = QStringLiteral("/api/v1/core/datasource/disconnect-connection/");

// The first company has a numeric realm_id and the second has a text id and no name, so the list
// must turn both ids into text and fill in a default name.
const QByteArray kCompanies =
    R"({"companies":[{"realm_id":9130,"company_name":"North Ltd"},{"realm_id":"77"}]})";
// The second organisation has no name and is inactive, which checks the default name and the
// status mapping.
const QByteArray kOrganisations =
    R"({"organisations":[{"tenant_id":"t-1","tenant_name":"Demo NZ","is_active":true,"last_auth":"2026-01-02T03:04:05Z"},{"tenant_id":"t-2","is_active":false,"last_auth":"2026-02-01T00:00:00Z"}]})";
// Only the second entry lacks last_auth, yet accountListFailuresGiveEmptyLists expects the whole
// list to come back empty.
const QByteArray kOrganisationWithoutLastAuth =
    R"({"organisations":[{"tenant_id":"t-1","tenant_name":"A","is_active":true,"last_auth":"2026-01-02T03:04:05Z"},{"tenant_id":"t-2","tenant_name":"B","is_active":true}]})";

} // namespace

// The connectors against a fake service: registry, status check, disconnect, account lists and
// the authorization instants.
class TestDataSourceHandlers : public QObject {
    Q_OBJECT

    std::unique_ptr<SourceHandlerFixture> m_f;

    // Every loading flag the connector reports is appended to m_f->loading, so tests can compare
    // the exact on/off sequence.
    std::unique_ptr<DataSourceHandler> make(const QString& key) {
        auto handler = DataSourceRegistry::create(key, *m_f->provider, m_f->services());
        handler->setOnLoading([this](bool on) { m_f->loading.append(on); });
        return handler;
    }

    // Each reload of the user details is one request to the profile path, so this counts reloads,
    // including those that marks start.
    int profileLoads() const {
        return int(m_f->service.requestsTo(SourceHandlerFixture::kProfilePath).size());
    }

    // The announcements a status check makes: its reload ends with one; a connected source adds
    // the one of markDataSourcesConnected and the one ending the reload that it starts. A test
    // waits for them all, so that no load outlives its fixture.
    static int announcementsOfChecks(int checks, int connected) { return checks + 2 * connected; }

private slots:
    // A new fixture per slot keeps scripted responses, recorded requests, events and loading flags
    // from leaking between tests.
    void init() { m_f = std::make_unique<SourceHandlerFixture>(); }
    // Dropping the fixture destroys the provider and the service, so every test must first let its
    // pending reloads announce their end.
    void cleanup() { m_f.reset(); }

    // One row per accepted key pins every value the created connector reports.
    void registryValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("authKey");
        QTest::addColumn<QString>("title"); // empty: a single-account source
        QTest::newRow("xero") << "xero"
                              << "Xero"
                              << "Xero.svg"
                              << "xero"
                              << "Connected Xero Tenants";
        QTest::newRow("sharepoint") << "sharepoint"
                                    << "Sharepoint"
                                    << "Sharepoint.svg"
                                    << "sharepoint"
                                    << "";
        QTest::newRow("pipedrive") << "pipedrive"
                                   << "Pipedrive"
                                   << "Pipedrive.svg"
                                   << "pipedrive"
                                   << "";
        QTest::newRow("quickbooks") << "quickbooks"
                                    << "Quickbooks"
                                    << "Quickbooks.svg"
                                    << "quickbooks"
                                    << "Connected Companies";
        QTest::newRow("asana") << "asana"
                               << "Asana"
                               << "Asana.svg"
                               << "asana"
                               << "";
        QTest::newRow("hubspot") << "hubspot"
                                 << "Hubspot"
                                 << "Hubspot.svg"
                                 << "hubspot"
                                 << "";
        // For "jira" the authorization key is "atlassian", unlike its key. Disconnect sends this
        // key, and setAuthorisation entries are keyed by it.
        QTest::newRow("jira") << "jira"
                              << "Jira"
                              << "Jira.svg"
                              << "atlassian"
                              << "";
        QTest::newRow("dropbox") << "dropbox"
                                 << "Dropbox"
                                 << "Dropbox.svg"
                                 << "dropbox"
                                 << "";
        // The key uses a hyphen and the authorization key an underscore, so the two cannot be
        // swapped.
        QTest::newRow("google-drive") << "google-drive"
                                      << "Google Drive"
                                      << "GoogleDrive.svg"
                                      << "google_drive"
                                      << "";
    }
    void registryValues() {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, authKey);
        QFETCH(QString, title);
        const auto handler = DataSourceRegistry::create(key, *m_f->provider, m_f->services());
        QCOMPARE(handler->key(), key);
        QCOMPARE(handler->name(), name);
        QCOMPARE(handler->iconPath(), "assets/logos_svg/" + icon);
        QCOMPARE(handler->authKey(), authKey);
        QCOMPARE(handler->status(), SourceStatus::notConnected);
        // The connector keeps the provider it was given, checked by address rather than by value.
        QCOMPARE(&handler->authProvider(), m_f->provider.get());
        // Multi-account support follows from a non-empty title; single-account sources fall back
        // to "Connected Accounts" as their title.
        QCOMPARE(handler->supportsMultiTenant(), !title.isEmpty());
        QCOMPARE(handler->multiTenantTitle(),
                 title.isEmpty() ? QStringLiteral("Connected Accounts") : title);
        // Every row's key must also appear in the registry's own key list.
        QVERIFY(DataSourceRegistry::keys().contains(key));
    }

    // Keys match exactly: case, an authorization key in place of a key, empty text and leading
    // space are all rejected.
    void registryRejectsOtherKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("capital") << "Xero";
        QTest::newRow("authorization key") << "google_drive";
        QTest::newRow("atlassian") << "atlassian";
        QTest::newRow("empty") << "";
        QTest::newRow("padded") << " jira";
    }
    void registryRejectsOtherKeys() {
        QFETCH(QString, key);
        try {
            DataSourceRegistry::create(key, *m_f->provider, m_f->services());
            QFAIL("no failure");
        } catch (const InvalidArgumentError& e) {
            // The key is appended verbatim, so for the empty row the text ends after the colon and
            // space.
            QCOMPARE(e.text(), "Unknown data source key: " + key);
        }
    }

    // Exact ARGB values are pinned; disabled is compared as a whole QColor because its alpha is
    // 40, not fully opaque.
    void borderColours() {
        QCOMPARE(getBorderColor(SourceStatus::notConnected).rgba(), 0xFFFFFFFFu);
        QCOMPARE(getBorderColor(SourceStatus::authInProgress).rgba(), 0xFF2196F3u);
        QCOMPARE(getBorderColor(SourceStatus::needsSetup).rgba(), 0xFFFF9800u);
        QCOMPARE(getBorderColor(SourceStatus::connected).rgba(), 0xFF4CAF50u);
        QCOMPARE(getBorderColor(SourceStatus::disabled), QColor(0x9E, 0x9E, 0x9E, 40));
    }

    // Offsets are seconds from now for auth_expiry: 60 lies ahead and gives connected, -60 lies
    // behind and gives notConnected.
    void statusByExpiry_data() {
        QTest::addColumn<int>("offset");
        QTest::addColumn<SourceStatus>("expected");
        QTest::newRow("one minute ahead") << 60 << SourceStatus::connected;
        QTest::newRow("one minute behind") << -60 << SourceStatus::notConnected;
    }
    void statusByExpiry() {
        QFETCH(int, offset);
        QFETCH(SourceStatus, expected);
        // last_auth lies an hour back in both rows, so only the expiry decides the outcome.
        m_f->setAuthorisation("atlassian", Json{{"last_auth", m_f->isoIn(-3600)},
                                                {"auth_expiry", m_f->isoIn(offset)}});
        const auto handler = make("jira");
        // Starting from authInProgress shows that the check overwrites the status in both rows.
        handler->setStatus(SourceStatus::authInProgress);
        // The spy is attached before the check so that it counts every announcement, including the
        // first reload's.
        QSignalSpy announced(m_f->provider.get(), &AuthProvider::changed);
        awaitTask(handler->checkStatus());
        QCOMPARE(handler->status(), expected);
        // Loading is switched on once and off once around the whole check.
        QCOMPARE(m_f->loading, (QList<bool>{true, false}));
        const bool connected = expected == SourceStatus::connected;
        // Connected: announcementsOfChecks(1, 1) = 3 announcements; not connected: 1.
        QTRY_COMPARE(announced.size(), announcementsOfChecks(1, connected ? 1 : 0));
        // Connected: the check's own reload, then the one markDataSourcesConnected starts.
        QCOMPARE(profileLoads(), connected ? 2 : 1);
    }

    // The connector under test is built from a copy of the services whose delay only records, so
    // no real time passes.
    void statusCheckWaitsTwoThenOneSecondAroundTheReload() {
        const auto handler = make("hubspot");
        QList<int> loadsAtWait;
        HandlerServices services = m_f->services();
        // Each wait logs its length and the number of profile loads made so far, which fixes the
        // order of waits and reload.
        services.delay = [this, &loadsAtWait](std::chrono::milliseconds d) -> QCoro::Task<> {
            m_f->events.append(QStringLiteral("wait %1").arg(d.count()));
            loadsAtWait.append(profileLoads());
            co_return;
        };
        const auto timed = DataSourceRegistry::create("hubspot", *m_f->provider, services);
        awaitTask(timed->checkStatus());
        QCOMPARE(m_f->events, (QStringList{"wait 2000", "wait 1000"}));
        // {0, 1}: the 2000 ms wait starts before any reload and the 1000 ms wait after exactly
        // one, so the order is wait, reload, wait.
        QCOMPARE(loadsAtWait, (QList<int>{0, 1}));
        // The fixture holds no authorisation entry for "hubspot".
        QCOMPARE(timed->status(), SourceStatus::notConnected); // no entry
    }

    // Each row has last_auth but no auth_expiry: "sharepoint" ends quietly, the others fail the
    // task, and all end notConnected.
    void missingExpiry_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("authKey");
        QTest::addColumn<bool>("fails");
        QTest::newRow("sharepoint quiet") << "sharepoint"
                                          << "sharepoint" << false;
        QTest::newRow("xero fails") << "xero"
                                    << "xero" << true;
        QTest::newRow("google drive fails") << "google-drive"
                                            << "google_drive" << true;
    }
    void missingExpiry() {
        QFETCH(QString, key);
        QFETCH(QString, authKey);
        QFETCH(bool, fails);
        // The authorization key is turned into Latin-1 bytes because setAuthorisation is called
        // with a C string.
        m_f->setAuthorisation(authKey.toLatin1().constData(), Json{{"last_auth", m_f->isoIn(-60)}});
        const auto handler = make(key);
        // failureText yields a text only when the task failed, so has_value() tells the two row
        // kinds apart.
        const auto failure = failureText(handler->checkStatus());
        QCOMPARE(failure.has_value(), fails);
        QCOMPARE(handler->status(), SourceStatus::notConnected);
        // Loading goes off even when the check fails.
        QCOMPARE(m_f->loading, (QList<bool>{true, false}));
    }

    // An auth_expiry that does not parse as an instant fails the check and leaves the status
    // notConnected.
    void unparsableExpiryFails() {
        m_f->setAuthorisation("xero", Json{{"auth_expiry", "next week"}});
        const auto handler = make("xero");
        QVERIFY(failureText(handler->checkStatus()));
        QCOMPARE(handler->status(), SourceStatus::notConnected);
    }

    // Two checks run at once, and only "xero" has an expiry ahead.
    void severalChecksAtOnceEachReload() {
        m_f->setAuthorisation("xero", Json{{"auth_expiry", m_f->isoIn(600)}});
        const auto xero = make("xero");
        const auto jira = make("jira");
        QSignalSpy announced(m_f->provider.get(), &AuthProvider::changed);
        bool done1 = false, done2 = false;
        // Both tasks are started detached so that they interleave, and each sets its flag when its
        // check ends.
        startDetached(
            [](DataSourceHandler* h, bool& d) -> QCoro::Task<> {
                co_await h->checkStatus();
                d = true;
            }(xero.get(), done1),
            "check");
        startDetached(
            [](DataSourceHandler* h, bool& d) -> QCoro::Task<> {
                co_await h->checkStatus();
                d = true;
            }(jira.get(), done2),
            "check");
        // Both checks are given up to 5000 ms to finish.
        QVERIFY(QTest::qWaitFor([&] { return done1 && done2; }, 5000));
        QCOMPARE(xero->status(), SourceStatus::connected);
        QCOMPARE(jira->status(), SourceStatus::notConnected);
        // The reload that the connected source started ends before the fixture goes.
        QTRY_COMPARE(announced.size(), announcementsOfChecks(2, 1));
        // 3 loads: one reload per check plus the one that xero's mark starts; announcements are 2
        // + 2 × 1 = 4.
        QCOMPARE(profileLoads(), 3);
    }

    // The page (and with it the connector) goes while the check waits for the reload: the
    // check still reloads and marks the source connected, but leaves the gone page alone.
    void aCheckWhosePageWentStillReloadsAndMarksConnected() {
        m_f->setAuthorisation("xero", Json{{"auth_expiry", m_f->isoIn(600)}});
        QList<std::optional<bool>> connectedFlags;
        QObject listening; // ends the connection below before the list goes
        connect(m_f->provider.get(), &AuthProvider::changed, &listening,
                [&] { connectedFlags.append(m_f->provider->dataSourcesConnected()); });
        auto handler = make("xero");
        // The task is taken before the connector is destroyed, so the check keeps running with no
        // connector behind it.
        auto check = handler->checkStatus();
        handler.reset();
        awaitTask(std::move(check));
        // The reload's end, the mark, then the end of the reload that the mark started (which
        // takes the service's value again).
        QTRY_COMPARE(connectedFlags.size(), announcementsOfChecks(1, 1));
        // The fake service still reports not connected, so the first reload gives false, the mark
        // gives true and the reload it starts gives false again.
        QCOMPARE(connectedFlags, (QList<std::optional<bool>>{false, true, false}));
        QCOMPARE(profileLoads(), 2);
        // Only the on flag was recorded; with the connector gone, no off flag reaches the list.
        QCOMPARE(m_f->loading, QList<bool>{true});
    }

    // The provider going (the program ends) while a check reloads: the check ends without
    // touching it.
    void aCheckOutlivedByTheProviderEndsSafely() {
        m_f->setAuthorisation("xero", Json{{"auth_expiry", m_f->isoIn(600)}});
        const auto handler = make("xero");
        auto check = handler->checkStatus();
        // Destroying the provider mid-check leaves the connector alive, so its status and loading
        // flags can still be read.
        m_f->provider.reset();
        awaitTask(std::move(check));
        // Although the expiry lies ahead, the check cannot mark anything without the provider, and
        // the status stays notConnected.
        QCOMPARE(handler->status(), SourceStatus::notConnected);
        QCOMPARE(m_f->loading, (QList<bool>{true, false}));
    }

    void disconnectSendsTheAuthorizationKey() {
        // Only a 200 response is scripted.
        m_f->service.on("DELETE", kDisconnect, ScriptedResponse::json(200, "{}"));
        const auto handler = make("jira");
        // Starting from connected shows that disconnect resets the status.
        handler->setStatus(SourceStatus::connected);
        awaitTask(handler->disconnect());
        QCOMPARE(handler->status(), SourceStatus::notConnected);
        const auto sent = m_f->service.requestsTo(kDisconnect);
        QCOMPARE(sent.size(), 1);
        // The form body carries the authorization key "atlassian", not the key "jira".
        QCOMPARE(sent.first().body, QByteArray("datasource_keyword=atlassian"));
        // Disconnect reports loading off once and never on.
        QCOMPARE(m_f->loading, QList<bool>{false});
    }

    void disconnectFailureIsOnlyWritten_data() {
        QTest::addColumn<bool>("pageGoes"); // the page and its connector go while it waits
        QTest::newRow("page stays") << false;
        QTest::newRow("page goes") << true;
    }
    // A 503 on disconnect is reported only as a line in the fixture's event log, with the fixed
    // text shown for that status.
    void disconnectFailureIsOnlyWritten() {
        QFETCH(bool, pageGoes);
        m_f->service.on("DELETE", kDisconnect, ScriptedResponse::json(503, "{}"));
        auto handler = make("dropbox");
        auto disconnecting = handler->disconnect();
        if (pageGoes)
            handler.reset();
        awaitTask(std::move(disconnecting));
        QCOMPARE(m_f->events, QStringList{"line Disconnecting Dropbox failed: Exception: "
                                          "Internal server error"});
        // When the connector went while waiting, no loading flag is reported at all.
        QCOMPARE(m_f->loading, pageGoes ? QList<bool>{} : QList<bool>{false});
    }

    // After logout there is no token, so disconnect fails before sending anything, yet still
    // reports loading off.
    void disconnectWithoutTokenFails() {
        awaitTask(m_f->provider->logout());
        const auto handler = make("asana");
        QVERIFY(failureText(handler->disconnect()));
        QCOMPARE(m_f->loading, QList<bool>{false});
        QVERIFY(m_f->service.requestsTo(kDisconnect).isEmpty());
    }

    void quickbooksCompanies() {
        m_f->service.on("GET", kQbCompanies, ScriptedResponse::json(200, kCompanies));
        // The connector is a temporary that lives until the full expression ends, including
        // awaitTask.
        const auto tenants = awaitTask(make("quickbooks")->fetchTenants());
        QCOMPARE(tenants.size(), 2);
        // The numeric realm_id 9130 becomes the text "9130".
        QCOMPARE(tenants[0].id, "9130");
        QCOMPARE(tenants[0].name, "North Ltd");
        QCOMPARE(tenants[1].name, "Unnamed company");
        // Companies are always listed as connected and carry no last authorization instant.
        QCOMPARE(tenants[1].status, SourceStatus::connected);
        QVERIFY(!tenants[1].lastAuth);
    }

    void xeroOrganisations() {
        m_f->service.on("GET", kXeroOrganisations, ScriptedResponse::json(200, kOrganisations));
        const auto tenants = awaitTask(make("xero")->fetchTenants());
        QCOMPARE(tenants.size(), 2);
        QCOMPARE(tenants[0].status, SourceStatus::connected);
        // last_auth is read as a UTC instant, and is_active true maps to connected.
        QCOMPARE(tenants[0].lastAuth, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
        QCOMPARE(tenants[1].name, "Unnamed tenant");
        // is_active false maps to notConnected.
        QCOMPARE(tenants[1].status, SourceStatus::notConnected);
    }

    // Each row is a failure of a different kind: one entry without last_auth, a server error,
    // companies that are not an array, a forbidden reply. Each gives an empty list instead of a
    // failure.
    void accountListFailuresGiveEmptyLists_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("xero without last_auth") << "xero" << 200 << kOrganisationWithoutLastAuth;
        QTest::newRow("xero 500") << "xero" << 500 << QByteArray("{}");
        QTest::newRow("quickbooks malformed")
            << "quickbooks" << 200 << QByteArray(R"({"companies":5})");
        QTest::newRow("quickbooks 403") << "quickbooks" << 403 << QByteArray("{}");
    }
    void accountListFailuresGiveEmptyLists() {
        QFETCH(QString, key);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The "xero" key reads organisations and the "quickbooks" key reads companies.
        m_f->service.on("GET", key == "xero" ? kXeroOrganisations : kQbCompanies,
                        ScriptedResponse::json(status, body));
        QVERIFY(awaitTask(make(key)->fetchTenants()).isEmpty());
    }

    // Without a token, neither list sends a request.
    void accountListsWithoutTokenAskNothing() {
        awaitTask(m_f->provider->logout());
        QVERIFY(awaitTask(make("xero")->fetchTenants()).isEmpty());
        QVERIFY(awaitTask(make("quickbooks")->fetchTenants()).isEmpty());
        QVERIFY(m_f->service.requests().isEmpty());
    }

    // Removal posts the id as one form field. The 404 failure text has a space after the status
    // colon. A single-account source neither sends anything nor lists anything.
    void removeTenant() {
        m_f->service.on("POST", "/api/v1/core/quickbooks/company/",
                        ScriptedResponse::json(200, "{}"));
        m_f->service.on("POST", "/api/v1/core/xero/organisation/",
                        ScriptedResponse::json(404, R"({"server_message":"Unknown"})"));
        awaitTask(make("quickbooks")->removeTenant("9130"));
        QCOMPARE(m_f->service.requests().last().body, QByteArray("realm_id=9130"));
        QCOMPARE(failureText(make("xero")->removeTenant("t-1")),
                 QStringLiteral("Exception: 404: Unknown"));
        QCOMPARE(m_f->service.requests().last().body, QByteArray("tenant_id=t-1"));
        // Recorded before the "hubspot" removal, so any request it sent would show as a larger
        // count.
        const qsizetype before = m_f->service.requests().size();
        awaitTask(make("hubspot")->removeTenant("x"));
        QCOMPARE(m_f->service.requests().size(), before);
        QVERIFY(awaitTask(make("hubspot")->fetchTenants()).isEmpty());
    }

    // Reading instants never fails: an entry that is absent or does not parse simply gives no
    // value.
    void authorizationInstants() {
        m_f->setAuthorisation("xero",
                              Json{{"last_auth", "2026-03-04T05:06:07Z"}, {"auth_expiry", "soon"}});
        m_f->setAuthorisation("hubspot", Json{{"auth_expiry", "2026-12-31T00:00:00Z"}});
        // The scripted authorisations reach the provider only with this reload, before any
        // connector reads them.
        awaitTask(m_f->provider->fetchUserDetails());
        const auto xero = make("xero");
        QCOMPARE(xero->getAuthedDate(*m_f->provider),
                 QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
        // Here an unparsable expiry gives an empty value, whereas checkStatus fails on the same
        // kind of entry.
        QVERIFY(!xero->getAuthExpiry(*m_f->provider)); // does not parse
        const auto hubspot = make("hubspot");
        QVERIFY(!hubspot->getAuthedDate(*m_f->provider));
        QCOMPARE(hubspot->getAuthExpiry(*m_f->provider),
                 QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC));
        // "dropbox" has no entry, so it has no expiry.
        QVERIFY(!make("dropbox")->getAuthExpiry(*m_f->provider));
    }

    void tenantListItemRemovesItsId() {
        QString removed;
        // The callback is given first, then the name, then the id.
        const TenantListItem item{[&removed](const QString& id) { removed = id; }, "North Ltd",
                                  "9130"};
        // remove() passes the item's id, not its name, to the callback.
        item.remove();
        QCOMPARE(removed, "9130");
        QCOMPARE(TenantListItem::kRemoveLabel, "Remove");
    }
};

QTEST_GUILESS_MAIN(TestDataSourceHandlers)
#include "test_data_source_handlers.moc"
