/*
 * Integration tests for the people in the demo firm. Each test gets a fresh fixture with the
 * member routes on a fake clock and a lead token for profile 101, and every change is checked by
 * listing again through users(), clients() or clientByEmail(). Agents are added, renamed and
 * removed. Clients are invited with a tenancy, given a second one and then lose the first, and are
 * invited in bulk from a CSV file; a client's token is refused with 403.
 */
#include "core/app_users.h"
#include "core/wembra_ai_handler/members.h"
#include "local_service/demo_members.h"
#include "support/fake_clock.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QTemporaryDir>
#include <QTest>

using namespace wembra_ai_handler;

// The local service's demo firm: its people read cleanly through the records, and every change
// shows in the next list.
class TestDemoMembers : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeClock m_clock;
    QString m_lead;

    // Token valid for an hour past the fake clock that names the profile. In these tests 101 acts
    // as the lead and 201 as a client.
    QString tokenOf(int profileId) const {
        return makeJwt({{"exp", m_clock.seconds() + 3600}, {"user_id", profileId}});
    }
    // Each call fetches the list again, so the result shows the latest change.
    QList<AppUser> users() { return parseUsers(awaitTask(getAllTenantUsers(m_lead))); }
    QList<Client> clients() { return awaitTask(getAllTenantClients(m_lead)); }
    // Linear search over a freshly fetched client list that matches the stored email exactly.
    std::optional<Client> clientByEmail(const QString& email) {
        for (const Client& c : clients()) {
            if (c.email == email)
                return c;
        }
        // An empty result lets tests assert that a removed client is gone.
        return std::nullopt;
    }

private slots:
    void init() {
        addDemoMemberRoutes(m_fixture.emplace().service, m_clock);
        m_lead = tokenOf(101);
    }
    void cleanup() { m_fixture.reset(); }

    void agentsAreAddedRenamedAndRemoved() {
        const qsizetype before = users().size();
        QCOMPARE(users().first().role, AppUserType::lead);
        awaitTask(addUserToTenant(m_lead, "Ann", "Lee", "ann@northwind.example"));
        // The same address in different case is refused with 409, so the duplicate check ignores
        // case.
        QCOMPARE(failureText(addUserToTenant(m_lead, "Ann", "Lee", "ANN@northwind.example")),
                 std::optional<QString>("Exception: 409:A user with this e-mail already exists."));
        // Taken as the last user, which relies on the list putting the newest member at the end.
        const AppUser added = users().last();
        QCOMPARE(users().size(), before + 1);
        QCOMPARE(added.role, AppUserType::agent);
        awaitTask(updateUserInTenant(m_lead, added.profileId, "Ann", "Lee-Ray"));
        QCOMPARE(users().last().lastName, QString("Lee-Ray"));
        awaitTask(removeUserFromTenant(m_lead, added.profileId));
        QCOMPARE(users().size(), before);
        // Removing the lead's own profile fails.
        QVERIFY(failureText(removeUserFromTenant(m_lead, "101"))); // never the lead
    }

    void clientsAreInvitedAssignedAndRemoved() {
        awaitTask(inviteClientUsers(m_lead, "Cy", "Dee", "cy@dee.example",
                                    {{"xero", "2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f", {}}}, false));
        std::optional<Client> cy = clientByEmail("cy@dee.example");
        QVERIFY(cy);
        QCOMPARE(cy->tenancies.size(), 1);
        QCOMPARE(cy->tenancies[0].foreignTenantName, QString("Harbour Joinery (NZ)"));
        // The assign and remove routines take the profile id as a number, while Client holds it as
        // text.
        const qint64 id = cy->profileId.toLongLong();

        awaitTask(
            assignAdditionalTenantsToClients(m_lead, id, "quickbooks", "9130354887123456", true));
        awaitTask(
            removeTenantsFromClients(m_lead, id, "xero", "2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f"));
        cy = clientByEmail("cy@dee.example");
        QCOMPARE(cy->tenancies.size(), 1);
        QCOMPARE(cy->tenancies[0].datasourceKeyword, QString("quickbooks"));
        // tenancyCount follows the list: one tenancy assigned and one removed leaves one.
        QCOMPARE(cy->tenancyCount, 1);

        awaitTask(removeClientFromTenant(m_lead, cy->profileId));
        QVERIFY(!clientByEmail("cy@dee.example"));
    }

    void bulkInvitationTakesCsvAndRefusesOtherFiles() {
        QTemporaryDir dir;
        // Writes the bytes to a named file in the temporary directory, aborts the test run if the
        // file cannot be opened, and returns its path.
        const auto write = [&dir](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write");
            file.write(bytes);
            return file.fileName();
        };
        awaitTask(inviteClientUsersBulk(
            m_lead, write("new.csv", "first_name,last_name,email\nRia,Bose,ria@bose.example\n")));
        QVERIFY(clientByEmail("ria@bose.example"));
        // A .txt file is refused with 400, and the message names the accepted kinds.
        QCOMPARE(failureText(inviteClientUsersBulk(m_lead, write("notes.txt", "x"))),
                 std::optional<QString>("Exception: 400:Upload a CSV or XLSX file."));
    }

    void clientsAreRefused() {
        // Profile 201 is a client, and a client's token may not list users.
        const auto failure = failureText(getAllTenantUsers(tokenOf(201)));
        QVERIFY(failure && failure->startsWith("Exception: 403:"));
    }
};

QTEST_GUILESS_MAIN(TestDemoMembers)
#include "test_demo_members.moc"
