#include "core/wembra_ai_handler/permissions.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "features/users/permissions/permission_selection.h"
#include "local_service/demo_permissions.h"
#include "support/fake_clock.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QTest>

using namespace wembra_ai_handler;

// The local service's permissions: per-tenant and flat sources, grants and revocations that show
// in the next load, and the SharePoint cache question.
class TestDemoPermissions : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeClock m_clock;
    QString m_lead;

    QStringList granted(const QString& profileId, const QString& keyword) {
        return permission_selection::grantedIdentifiers(
            awaitTask(fetchPermissions(m_lead, profileId, keyword)), keyword);
    }

private slots:
    void init() {
        addDemoPermissionRoutes(m_fixture.emplace().service, m_clock);
        m_lead = makeJwt({{"exp", m_clock.seconds() + 3600}, {"user_id", 101}});
    }
    void cleanup() { m_fixture.reset(); }

    void sourcesOfferPerTenantOrFlatLists() {
        const Json xero = awaitTask(getAllPermissions(m_lead, "xero"));
        QVERIFY(permission_selection::keepsTenants(xero));
        QCOMPARE(xero.size(), 2u);
        const Json hubspot = awaitTask(getAllPermissions(m_lead, "hubspot"));
        QVERIFY(!permission_selection::keepsTenants(hubspot));
        QVERIFY(!hubspot.empty());
        QVERIFY(awaitTask(getAllPermissions(m_lead, "dropbox")).empty()); // 404
    }

    void grantsAndRevocationsShowInTheNextLoad() {
        QCOMPARE(granted("102", "hubspot"), QStringList());
        QCOMPARE(awaitTask(addPermission(m_lead, "hubspot", "102", "hubspot.deals")), std::nullopt);
        QCOMPARE(granted("102", "hubspot"), QStringList{"hubspot.deals"});
        awaitTask(removePermission(m_lead, "hubspot", "102", "hubspot.deals"));
        QCOMPARE(granted("102", "hubspot"), QStringList());
        QVERIFY(failureText(removePermission(m_lead, "hubspot", "102", "hubspot.deals")));
        QVERIFY(failureText(addPermission(m_lead, "hubspot", "102", "made.up")));
    }

    void sharepointAsksForTheAddressUntilItIsSet() {
        const auto asked =
            awaitTask(addPermission(m_lead, "sharepoint", "102", "sharepoint.read_documents"));
        QVERIFY(asked);
        QVERIFY(asked->at("available_emails").is_array());
        QVERIFY(asked->at("message").is_string());
        QCOMPARE(granted("102", "sharepoint"), QStringList{"sharepoint.read_documents"});
        awaitTask(setEmailToSharepointCache(m_lead, "documents@northwind.example", "102"));
        QCOMPARE(
            awaitTask(addPermission(m_lead, "sharepoint", "102", "sharepoint.search_documents")),
            std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDemoPermissions)
#include "test_demo_permissions.moc"
