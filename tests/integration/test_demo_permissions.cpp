/*
 * Integration tests for demo permissions. Each test gets a fresh fixture with the permission
 * routes on a fake clock and a lead token for profile 101, and granted() reduces a fetched
 * permission set to the identifiers held for one profile and source. The tests cover per-tenant
 * and flat permission lists, and grants and revocations seen in the next fetch. They also cover
 * the lead's count of members who hold no permission after a data-driven sequence of steps, and
 * the address prompt on the first SharePoint grant.
 */
#include "core/wembra_ai_handler/permissions.h"
#include "core/wembra_ai_handler/session.h"
#include "core/wembra_ai_handler/sharepoint.h"
#include "features/users/permissions/permission_selection.h"
#include "local_service/demo_accounts.h"
#include "local_service/demo_members.h"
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

    // Fetches the profile's permissions for the keyword again and keeps only the granted
    // identifiers, so each call shows the current grants.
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
        // keepsTenants tells the per-tenant shape from the flat one; for this source the answer
        // holds two entries.
        QVERIFY(permission_selection::keepsTenants(xero));
        QCOMPARE(xero.size(), 2u);
        const Json hubspot = awaitTask(getAllPermissions(m_lead, "hubspot"));
        QVERIFY(!permission_selection::keepsTenants(hubspot));
        QVERIFY(!hubspot.empty());
        // A source with no permissions answers 404, and getAllPermissions turns that into an empty
        // result instead of a failure.
        QVERIFY(awaitTask(getAllPermissions(m_lead, "dropbox")).empty()); // 404
    }

    void grantsAndRevocationsShowInTheNextLoad() {
        QCOMPARE(granted("102", "hubspot"), QStringList());
        // An empty optional from addPermission means the grant went through with nothing more to
        // ask.
        QCOMPARE(awaitTask(addPermission(m_lead, "hubspot", "102", "hubspot.deals")), std::nullopt);
        QCOMPARE(granted("102", "hubspot"), QStringList{"hubspot.deals"});
        awaitTask(removePermission(m_lead, "hubspot", "102", "hubspot.deals"));
        QCOMPARE(granted("102", "hubspot"), QStringList());
        // Revoking a permission that is already revoked fails, and so does granting an identifier
        // the source does not offer.
        QVERIFY(failureText(removePermission(m_lead, "hubspot", "102", "hubspot.deals")));
        QVERIFY(failureText(addPermission(m_lead, "hubspot", "102", "made.up")));
    }

    // The lead's details count the agents and clients who hold no permission of any source,
    // as the grants stand at the time of asking.
    void theFirmCountsWhoHoldsNoPermission_data() {
        // "grant <id>" (HubSpot's deals) or "revoke <id> <source>" (all of it), in order
        QTest::addColumn<QStringList>("steps");
        // The expected change in the no-permission count once all the steps have run.
        QTest::addColumn<int>("change");
        // Profile 103 starts with no permission, so one grant takes it off the count; 102 already
        // holds some, so a grant changes nothing.
        QTest::newRow("granted to an agent who held none") << QStringList{"grant 103"} << -1;
        QTest::newRow("granted to an agent who held some") << QStringList{"grant 102"} << 0;
        QTest::newRow("granted, then revoked")
            << QStringList{"grant 103", "revoke 103 hubspot"} << 0;
        // The expected +1 means that after these revocations 102 holds no permission in any
        // source.
        QTest::newRow("all an agent held revoked") << QStringList{"revoke 102 xero"} << 1;
    }
    void theFirmCountsWhoHoldsNoPermission() {
        QFETCH(QStringList, steps);
        QFETCH(int, change);
        // Account and member routes are added on top so that getLeadDetails can answer with the
        // count; they share the fake clock.
        addDemoAccountRoutes(m_fixture->service, m_clock);
        addDemoMemberRoutes(m_fixture->service, m_clock);
        // Reads the count again on every call, as the grants stand at that moment.
        const auto withoutAny = [this] {
            return awaitTask(getLeadDetails(m_lead))["users_with_no_permissions"].get<int>();
        };
        const int before = withoutAny();
        QVERIFY(before > 0); // the demo firm starts with an agent who holds none
        for (const QString& step : steps) {
            // Steps are split on spaces: words[1] is the profile id and, for a revocation,
            // words[2] is the source.
            const QStringList words = step.split(u' ');
            if (words[0] == u"grant") {
                QCOMPARE(awaitTask(addPermission(m_lead, "hubspot", words[1], "hubspot.deals")),
                         std::nullopt);
            } else {
                const QStringList held = granted(words[1], words[2]);
                // A revocation step fails its row if the profile holds nothing in that source.
                QVERIFY(!held.isEmpty());
                // Revokes each held permission one at a time, then checks that the source is
                // empty.
                for (const QString& permission : held)
                    awaitTask(removePermission(m_lead, words[2], words[1], permission));
                QCOMPARE(granted(words[1], words[2]), QStringList());
            }
        }
        QCOMPARE(withoutAny(), before + change);
    }

    void sharepointAsksForTheAddressUntilItIsSet() {
        const auto asked =
            awaitTask(addPermission(m_lead, "sharepoint", "102", "sharepoint.read_documents"));
        // The first grant answers with a prompt that carries the available addresses and a
        // message, yet the grant still takes effect.
        QVERIFY(asked);
        QVERIFY(asked->at("available_emails").is_array());
        QVERIFY(asked->at("message").is_string());
        QCOMPARE(granted("102", "sharepoint"), QStringList{"sharepoint.read_documents"});
        // Once an address is stored in the cache for the profile, a further grant answers with no
        // prompt.
        awaitTask(setEmailToSharepointCache(m_lead, "documents@northwind.example", "102"));
        QCOMPARE(
            awaitTask(addPermission(m_lead, "sharepoint", "102", "sharepoint.search_documents")),
            std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestDemoPermissions)
#include "test_demo_permissions.moc"
