/*
 * Integration tests that read the demo data sources through handlers made by DataSourceRegistry
 * and through the client routines. Each test gets a new SourceHandlerFixture whose lead details
 * carry demo authorisations dated from the fixture clock, with the demo data source routes on its
 * service. The handlers then report their status, list accounts and remove one, open a consent
 * address, and list drive files.
 */
#include "core/wembra_ai_handler/datasources.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "datasources/data_source_registry.h"
#include "local_service/demo_datasources.h"
#include "support/source_handler_fixture.h"

#include <QTest>

using namespace wembra_ai_handler;

// The local service's demo data reads cleanly through the handlers and routines.
class TestDemoDatasources : public QObject {
    Q_OBJECT

    std::unique_ptr<SourceHandlerFixture> m_f;
    QString m_token;

    std::unique_ptr<DataSourceHandler> make(const QString& key) {
        // Each call builds a new handler for the key over the fixture's provider and services.
        return DataSourceRegistry::create(key, *m_f->provider, m_f->services());
    }

private slots:
    void init() {
        m_f = std::make_unique<SourceHandlerFixture>();
        // Set before any handler is made; the statuses and authorisation date checked below come
        // from these demo authorisations.
        m_f->leadDetails["datasource_auth"] = demoSourceAuthorisations(m_f->clock.now());
        addDemoDataSourceRoutes(m_f->service);
        m_token = *m_f->provider->jwtToken();
    }
    void cleanup() { m_f.reset(); }

    void statuses() {
        const auto xero = make("xero");
        awaitTask(xero->checkStatus());
        QCOMPARE(xero->status(), SourceStatus::connected);
        const auto jira = make("jira");
        awaitTask(jira->checkStatus());
        QCOMPARE(jira->status(), SourceStatus::notConnected);
        // A source can be not connected and still report an authorisation date.
        QVERIFY(jira->getAuthedDate(*m_f->provider));
    }

    void accounts() {
        const auto organisations = awaitTask(make("xero")->fetchTenants());
        QCOMPARE(organisations.size(), 2);
        QCOMPARE(organisations[1].status, SourceStatus::notConnected);
        const auto companies = awaitTask(make("quickbooks")->fetchTenants());
        QCOMPARE(companies.size(), 2);
        QCOMPARE(companies[0].name, "Harbour Joinery Ltd");
        // Removes the first organisation by the id that fetchTenants returned.
        awaitTask(make("xero")->removeTenant(organisations[0].id));
    }

    void serviceSuppliedConnectOpens() {
        awaitTask(make("dropbox")->connect());
        // connect must open exactly one address, under the service's demo consent path for that
        // source.
        QCOMPARE(m_f->opened().size(), 1);
        QVERIFY(
            m_f->opened().first().startsWith(m_f->service.baseUrl() + "/demo-consent/dropbox/"));
    }

    void driveFiles() { QCOMPARE(awaitTask(getAllGoogleDriveFiles("p-uuid"))->size(), 3u); }
};

QTEST_GUILESS_MAIN(TestDemoDatasources)
#include "test_demo_datasources.moc"
