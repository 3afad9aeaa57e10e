/*
 * Checks the permissions page rules that need no screen: how members are ordered and split, and
 * which data source and tenant a member starts on. It also covers how source keys become labels,
 * which permissions are ticked, and how saved changes update the granted list. Small helpers build
 * members, clients and tenancies, and kEntries gives three tenant entries for choose to filter and
 * select from.
 */
#include "features/users/permissions/permission_members.h"
#include "features/users/permissions/permission_selection.h"

#include <QTest>

using namespace permission_members;
using namespace permission_selection;

namespace {

// Members default to the agent role.
AppUser user(const char* id, const char* first, const char* last, const char* email,
             AppUserType role = AppUserType::agent) {
    return {id, first, last, email, role};
}

QStringList names(const QList<AppUser>& users) {
    QStringList out;
    for (const AppUser& u : users)
        out.append(displayName(u));
    return out;
}

Client clientWith(const char* id, QList<Tenancy> tenancies) {
    Client c;
    c.profileId = id;
    c.tenancies = std::move(tenancies);
    return c;
}

// T1 has a string id and permission a, 42 has a numeric id and permission b, and T3 has no
// permissions.
const char* const kEntries =
    R"([{"tenant_id":"T1","permissions":[{"permission":"a","name":"A"}]},
        {"tenant_id":42,"tenant_name":"Forty-two","permissions":[{"permission":"b","name":"B"}]},
        {"tenant_id":"T3"}])";

// "-" marks that no tenant is selected.
QString chosenId(const Shown& shown) {
    return shown.selectedTenant ? tenantIdOf(*shown.selectedTenant) : QStringLiteral("-");
}

} // namespace

// The rules of the permissions page that need no screen: order, sources, tenants and changes.
class TestPermissionRules : public QObject {
    Q_OBJECT

private slots:
    void membersSortByLowerCaseDisplayName() {
        const QList<AppUser> users = {
            user("1", "Zed", "", "z@x"),
            user("2", "adam", "", "a@x"),
            user("3", "", "", "mia@x"), // no name: sorts and shows by e-mail
            user("4", "Lena", "Marsh", "lead@x", AppUserType::lead),
            user("5", "Bea", "", "b@x", AppUserType::client),
            user("6", "amy", "", "am@x", AppUserType::client),
        };
        // The lead comes ahead of the agents, which follow in lower-case name order, with the
        // nameless one placed by its e-mail. Clients are listed apart, so amy precedes Bea.
        QCOMPARE(names(agentUsers(users)), (QStringList{"Lena Marsh", "adam", "mia@x", "Zed"}));
        QCOMPARE(names(clientUsers(users)), (QStringList{"amy", "Bea"}));
        // adam sorts before Zed because case is ignored.
        QVERIFY(compareByDisplayName(users[1], users[0]));
        // There is no subtitle when the display name already is the e-mail, even if it differs
        // only in case; a named lead shows its e-mail.
        QCOMPARE(subtitle(users[2]), std::nullopt);
        QCOMPARE(subtitle(user("7", "MIA@X", "", "mia@x")), std::nullopt);
        QCOMPARE(subtitle(users[3]), std::optional<QString>("lead@x"));
    }

    void aClientAmongTheMembersIsListedOnce() {
        Client listed = clientWith("7", {});
        listed.firstName = "Bea";
        // Client 7 is already a member, so only client 8 is added, as a member with the client
        // role.
        const QList<AppUser> all = withClients(
            {user("7", "Bea", "Doe", "b@x", AppUserType::client)}, {listed, clientWith("8", {})});
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[1].profileId, QString("8"));
        QCOMPARE(all[1].role, AppUserType::client);
    }

    void sourceForUser_data() {
        QTest::addColumn<bool>("isClient");
        QTest::addColumn<QString>("selected"); // empty: none
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("expected"); // empty: none
        // An agent keeps the selected source even when it is outside the list, otherwise takes the
        // first, otherwise gets none. A client keeps the selection only if one of its tenancies
        // has that keyword; otherwise it gets its first tenancy's keyword, whatever the list
        // holds.
        QTest::newRow("agent keeps the selected")
            << false << "hubspot" << QStringList{"xero"} << "hubspot";
        QTest::newRow("agent takes the first")
            << false << "" << QStringList{"xero", "jira"} << "xero";
        QTest::newRow("agent without sources") << false << "" << QStringList() << "";
        QTest::newRow("client with that source")
            << true << "quickbooks" << QStringList{"xero"} << "quickbooks";
        QTest::newRow("client: first tenancy")
            << true << "hubspot" << QStringList{"hubspot"} << "xero";
    }
    void sourceForUser() {
        QFETCH(bool, isClient);
        QFETCH(QString, selected);
        QFETCH(QStringList, sources);
        ClientsById clients;
        // Client 9 holds xero and quickbooks tenancies, the only keywords the client rows can land
        // on.
        clients.insert("9", clientWith("9", {{"xero", "T1", "N"}, {"quickbooks", "Q1", "Q"}}));
        const AppUser member =
            isClient ? user("9", "C", "", "c@x", AppUserType::client) : user("1", "A", "", "a@x");
        const auto source = permission_members::sourceForUser(
            member, clients, selected.isEmpty() ? std::nullopt : std::optional(selected), sources);
        QTEST(source.value_or(QString()), "expected");
    }

    void formatText_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("two words") << "google_drive"
                                   << "Google Drive";
        QTest::newRow("one word") << "quickbooks"
                                  << "Quickbooks";
        // The key is split on underscores and each piece gets a capital; an empty piece stays
        // empty, which leaves two spaces.
        QTest::newRow("empty piece") << "a__b"
                                     << "A  B";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formatText() {
        QFETCH(QString, key);
        QTEST(permission_members::formatText(key), "label");
    }

    void tenantEntries_data() {
        QTest::addColumn<bool>("isClient");
        QTest::addColumn<QStringList>("tenancyIds");
        QTest::addColumn<QString>("preferred"); // empty: none
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("permissions");
        // Agents see all three entries. The preferred "42" matches the numeric id by its text, an
        // unknown preference falls back to the first entry, and choosing T3 shows no permissions.
        QTest::newRow("agent: the first")
            << false << QStringList() << "" << QStringList{"T1", "42", "T3"} << "T1" << 1;
        QTest::newRow("agent: numeric id preferred")
            << false << QStringList() << "42" << QStringList{"T1", "42", "T3"} << "42" << 1;
        QTest::newRow("agent: unknown preferred")
            << false << QStringList() << "T9" << QStringList{"T1", "42", "T3"} << "T1" << 1;
        QTest::newRow("agent: entry without permissions")
            << false << QStringList() << "T3" << QStringList{"T1", "42", "T3"} << "T3" << 0;
        // A client sees only the entries for its own tenancies, in kEntries order. With no
        // preference the choice is its first tenancy that has an entry, so T9 is passed over for
        // 42.
        QTest::newRow("client: own entries, first own tenancy")
            << true << QStringList{"T9", "42", "T1"} << "" << QStringList{"T1", "42"} << "42" << 1;
        QTest::newRow("client: preferred among its own")
            << true << QStringList{"42", "T1"} << "T1" << QStringList{"T1", "42"} << "T1" << 1;
        QTest::newRow("client: preferred not its own")
            << true << QStringList{"42"} << "T1" << QStringList{"42"} << "42" << 1;
        // With no matching entry nothing is chosen and no permissions show, yet hasTenants stays
        // true.
        QTest::newRow("client: no match")
            << true << QStringList{"T7"} << "" << QStringList() << "-" << 0;
    }
    void tenantEntries() {
        QFETCH(bool, isClient);
        QFETCH(QStringList, tenancyIds);
        QFETCH(QString, preferred);
        QList<Tenancy> tenancies;
        for (const QString& id : tenancyIds)
            tenancies.append({"xero", id, "Org " + id});
        const AppUser member =
            isClient ? user("9", "C", "", "c@x", AppUserType::client) : user("1", "A", "", "a@x");
        const Shown shown = choose(json::parse(kEntries), {"b"}, member, tenancies,
                                   preferred.isEmpty() ? std::nullopt : std::optional(preferred));
        QVERIFY(shown.hasTenants);
        QStringList entries;
        for (const Json& entry : shown.tenantEntries)
            entries.append(tenantIdOf(entry));
        QTEST(entries, "entries");
        QTEST(chosenId(shown), "chosen");
        QTEST(int(shown.permissions.size()), "permissions");
        // b is granted, so the only permission of entry 42 starts ticked.
        if (chosenId(shown) == u"42")
            QVERIFY(isTicked(shown.permissions[0]));
    }

    void aFlatSourceTicksFromTheGrantedList() {
        const Json fetched = json::parse(R"({"permissions":{"hubspot":["a",7]}})");
        // The granted list for a source turns the number 7 into "7"; a missing permissions member
        // or source gives an empty list.
        const QStringList granted = grantedIdentifiers(fetched, "hubspot");
        QCOMPARE(granted, (QStringList{"a", "7"}));
        QCOMPARE(grantedIdentifiers(json::parse("{}"), "hubspot"), QStringList());
        QCOMPARE(grantedIdentifiers(json::parse(R"({"permissions":{}})"), "x"), QStringList());
        const Shown shown =
            choose(json::parse(R"([{"permission":"a","name":"A"},{"permission":7,"name":"S"},)"
                               R"({"permission":"c","name":"C"}])"),
                   granted, user("1", "A", "", "a@x"), {}, std::nullopt);
        // Entries without tenant ids form a flat list: there are no tenants, and ticks follow the
        // granted list, matching 7 against "7".
        QVERIFY(!shown.hasTenants);
        QVERIFY(shown.tenantEntries.empty());
        QVERIFY(isTicked(shown.permissions[0]));
        QVERIFY(isTicked(shown.permissions[1]));
        QVERIFY(!isTicked(shown.permissions[2]));
    }

    void savedChangesFoldIntoTheGrantedList_data() {
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<QStringList>("after");
        // Shown: a (ticked, held), b (ticked, not held), c (not ticked, held); x is another
        // tenant's grant and stays.
        QTest::newRow("all applied") << QStringList{"b", "c"} << QStringList{"a", "b", "x"};
        // With only c applied, b never joins: a, x. The result is sorted, so with nothing applied
        // c, x, a becomes a, c, x.
        QTest::newRow("the add failed") << QStringList{"c"} << QStringList{"a", "x"};
        QTest::newRow("nothing applied") << QStringList() << QStringList{"a", "c", "x"};
    }
    void savedChangesFoldIntoTheGrantedList() {
        const Json shown = json::parse(
            R"([{"permission":"a","hasPermission":true},{"permission":"b","hasPermission":true},)"
            R"({"permission":"c","hasPermission":false}])");
        const QStringList granted = {"c", "x", "a"};
        // Only differences become changes. b is ticked but not held, so it is added. c is held but
        // not ticked, so it is removed. a already agrees, and x is not shown.
        const QList<Change> todo = changes(shown, granted);
        QCOMPARE(todo.size(), 2);
        QCOMPARE(todo[0].kind, Change::Kind::add);
        QCOMPARE(todo[0].permission, QString("b"));
        QCOMPARE(todo[1].kind, Change::Kind::remove);
        QFETCH(QStringList, applied);
        QTEST(grantedAfter(granted, shown, QSet<QString>(applied.begin(), applied.end())), "after");
    }
};

QTEST_APPLESS_MAIN(TestPermissionRules)
#include "test_permission_rules.moc"
