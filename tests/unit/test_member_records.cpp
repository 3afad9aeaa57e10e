/*
 * Checks how firm members and clients are read from the service's JSON, and how strictly bad
 * records are refused. The helpers build one valid member and one valid client; each case swaps
 * out or removes a single member of the client. outcome flattens whatever a reader returns, or the
 * text of its DataError, into one string. compareReaders gives the same answer to the tree reader
 * parseClients and to the one-pass readClients, and requires identical strings, so the two must
 * agree on both the records and the first error.
 */
#include "core/app_clients.h"
#include "core/app_error.h"
#include "core/app_users.h"
#include "core/client_list_reader.h"

#include <QTest>

namespace {

// A valid member record whose user_type 20 reads as the agent role; the roles test overwrites or
// erases only that member.
const char* const kUser =
    R"({"user_profile_id":42,"first_name":"Ada","last_name":"Byron","email":"ada@x.example","user_type":20})";

// A client with one member replaced (or removed when the value is "-").
Json client(const char* key = nullptr, const char* value = nullptr) {
    // The base client sends its id 17 and tenant id 9001 as numbers, and a tenancy_count of 3
    // against one listed tenancy, so tests can see ids turned into digits and the count kept as
    // sent.
    Json c =
        Json::parse(R"({"user_profile_id":17,"is_active":true,"first_name":"Cy","last_name":"Dee",
        "email":"cy@x.example","tenancies":[{"datasource_keyword":"xero","foreign_tenant_id":9001,
        "foreign_tenant_name":"Dee Ltd"}],"tenancy_count":3,"has_all_permissions":false})");
    // With no key the base client comes back untouched; value is JSON text, so "null" gives JSON
    // null and only a quoted word gives a string.
    if (key) {
        if (QByteArray(value) == "-")
            c.erase(key);
        else
            c[key] = Json::parse(value);
    }
    return c;
}

// What a reader made of an answer: every field of every client, or the error's text.
template <typename Read> QString outcome(Read read) {
    // Each client becomes one line of '|'-separated fields, with tenancies as keyword/id/name
    // joined by ';' and both flags printed as 1 or 0. Two readers therefore match only if every
    // field does. Only DataError becomes text; any other exception leaves the test.
    try {
        QStringList shown;
        for (const Client& c : read()) {
            QStringList tenancies;
            for (const Tenancy& t : c.tenancies)
                tenancies.append(t.datasourceKeyword + '/' + t.foreignTenantId + '/' +
                                 t.foreignTenantName);
            shown.append(QStringList{c.profileId, QString::number(c.isActive), c.firstName,
                                     c.lastName, c.email, tenancies.join(';'),
                                     QString::number(c.tenancyCount),
                                     QString::number(c.hasAllPermissions)}
                             .join('|'));
        }
        return shown.join('\n');
    } catch (const DataError& e) {
        return e.text();
    }
}

// The all-clients answer read both ways: as a tree by parseClients, and in one pass.
void compareReaders(const QByteArray& answer) {
    const QString text = QString::fromUtf8(answer);
    // Parsing runs inside the lambda, within outcome's try, so an answer that fails to parse is
    // compared by its error text. QString::fromUtf8 has already replaced invalid bytes, so both
    // readers get the same text.
    const QString tree = outcome([&] { return parseClients(json::parse(text)); });
    QCOMPARE(outcome([&] { return readClients(text); }), tree);
}

} // namespace

// Firm members and clients read strictly from the service's lists.
class TestMemberRecords : public QObject {
    Q_OBJECT

private slots:
    // An integer outside the three codes, such as -5, still reads as client. Only a JSON integer
    // is accepted, so the quoted "10", 10.0 and null are refused; the empty entry erases the
    // member.
    void roles_data() {
        QTest::addColumn<QByteArray>("userType");
        QTest::addColumn<int>("role"); // -1: the record is refused
        QTest::newRow("10 lead") << QByteArray("10") << int(AppUserType::lead);
        QTest::newRow("20 agent") << QByteArray("20") << int(AppUserType::agent);
        QTest::newRow("30 client") << QByteArray("30") << int(AppUserType::client);
        QTest::newRow("negative client") << QByteArray("-5") << int(AppUserType::client);
        QTest::newRow("text refused") << QByteArray("\"10\"") << -1;
        QTest::newRow("float refused") << QByteArray("10.0") << -1;
        QTest::newRow("null refused") << QByteArray("null") << -1;
        QTest::newRow("missing refused") << QByteArray() << -1;
    }
    void roles() {
        QFETCH(QByteArray, userType);
        QFETCH(int, role);
        Json member = Json::parse(kUser);
        if (userType.isEmpty())
            member.erase("user_type");
        else
            member["user_type"] = Json::parse(userType.toStdString());
        // A throw is allowed only on rows marked -1, and its text must start with TypeError; if an
        // accepted row throws, its message is shown.
        try {
            QCOMPARE(int(AppUser::fromJson(member).role), role);
        } catch (const DataError& e) {
            QVERIFY2(role == -1, qPrintable(e.text()));
            QVERIFY(e.text().startsWith("TypeError"));
        }
    }

    void usersKeepTheObjectsOrderAndIgnoreItsNames() {
        // The list is a JSON object whose keys are dropped: members come out in written order, "z"
        // before "a". The string id "p-2" is kept as sent, while the number 42 becomes "42".
        const QList<AppUser> users = parseUsers(Json::parse(
            R"({"z":{"user_profile_id":"p-2","first_name":"B","last_name":"L","email":"b@x","user_type":10},
                "a":)" +
            std::string(kUser) + "}"));
        QCOMPARE(users.size(), 2);
        QCOMPARE(users[0].profileId, QString("p-2"));
        QCOMPARE(users[0].role, AppUserType::lead);
        QCOMPARE(users[1].profileId, QString("42"));
        QVERIFY(parseUsers(Json::object()).isEmpty());
        // One bad member refuses the whole list.
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 parseUsers(Json::parse(R"({"a":{"first_name":"only"}})")));
    }

    void clientReadsIdsAsTheirDigits() {
        // The numeric ids come out as their decimal digits. fromClient then makes a member with
        // the client role and the same e-mail.
        const Client c = Client::fromJson(client());
        QCOMPARE(c.profileId, QString("17"));
        QVERIFY(c.isActive);
        QCOMPARE(c.tenancies.size(), 1);
        QCOMPARE(c.tenancies[0].datasourceKeyword, QString("xero"));
        QCOMPARE(c.tenancies[0].foreignTenantId, QString("9001"));
        QCOMPARE(c.tenancies[0].foreignTenantName, QString("Dee Ltd"));
        QCOMPARE(c.tenancyCount, 3); // kept as sent, not the list's length
        const AppUser asUser = AppUser::fromClient(c);
        QCOMPARE(asUser.role, AppUserType::client);
        QCOMPARE(asUser.email, QString("cy@x.example"));
    }

    // Each row alters the second of two clients, and "-" removes a member. has_all_permissions is
    // required. tenancies must be an array of named objects, though an empty array passes.
    // is_active must be a boolean and tenancy_count a number. A missing user_profile_id is
    // accepted.
    void clientRules_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no has_all_permissions")
            << QByteArray("has_all_permissions") << QByteArray("-") << false;
        QTest::newRow("null tenancies") << QByteArray("tenancies") << QByteArray("null") << false;
        QTest::newRow("empty tenancies") << QByteArray("tenancies") << QByteArray("[]") << true;
        QTest::newRow("tenancy not object")
            << QByteArray("tenancies") << QByteArray("[1]") << false;
        QTest::newRow("tenancy without name")
            << QByteArray("tenancies")
            << QByteArray(R"([{"datasource_keyword":"xero","foreign_tenant_id":"t"}])") << false;
        QTest::newRow("is_active as number") << QByteArray("is_active") << QByteArray("1") << false;
        QTest::newRow("tenancy_count as text")
            << QByteArray("tenancy_count") << QByteArray("\"3\"") << false;
        QTest::newRow("missing id reads null")
            << QByteArray("user_profile_id") << QByteArray("-") << true;
    }
    void clientRules() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, accepted);
        Json list = Json::object();
        // An unchanged client comes first, so a refused row shows that one bad client sinks the
        // whole list, while an accepted list keeps both.
        list["clients"] = Json::array({client(), client(key.constData(), value.constData())});
        compareReaders(QByteArray::fromStdString(list.dump()));
        try {
            const QList<Client> clients = parseClients(list);
            QVERIFY(accepted);
            QCOMPARE(clients.size(), 2);
            if (key == "user_profile_id")
                QCOMPARE(clients[1].profileId, QString("null"));
        } catch (const DataError& e) {
            QVERIFY2(!accepted, qPrintable(e.text())); // the whole list fails with one client
        }
    }

    // The one-pass reader of the client list keeps every rule of the tree's: the same records,
    // or the same first error, whatever the answer holds.
    void clientListReadersAgree_data() {
        QTest::addColumn<QByteArray>("answer");
        const QByteArray good = QByteArray::fromStdString(client().dump());
        const auto with = [](const char* key, const char* value) {
            return QByteArray::fromStdString(client(key, value).dump());
        };
        const auto clients = [](const QByteArray& list) {
            return "{\"clients\":" + list + "}";
        };
        QTest::newRow("empty list") << QByteArray(R"({"clients":[]})");
        QTest::newRow("two clients")
            << clients("[" + good + "," + with("first_name", "\"Bo\"") + "]");
        QTest::newRow("no clients") << QByteArray("{}");
        QTest::newRow("clients null") << QByteArray(R"({"clients":null})");
        QTest::newRow("clients object") << QByteArray(R"({"clients":{"a":1}})");
        QTest::newRow("answer a list") << QByteArray("[]");
        QTest::newRow("answer a number") << QByteArray("5");
        // Elements are all checked to be objects before any client is read.
        QTest::newRow("bad client before a number") << clients("[" + with("email", "null") + ",3]");
        // The second and third clients are both bad, and the error expected is the second's email
        // error.
        QTest::newRow("first bad client wins")
            << clients("[" + good + "," + with("email", "1") + "," + with("is_active", "0") + "]");
        // The dumped text is edited so the client lacks both has_all_permissions and email. Which
        // absence gets reported depends on the order members are checked, and both readers must
        // use the same order.
        QTest::newRow("member order of the errors")
            << clients("[" + with("has_all_permissions", "-").replace("\"email\"", "\"e\"") + "]");
        // chopped(1) drops the client's closing brace so that members can be appended; the
        // repeated first_name and is_active must take the later values.
        QTest::newRow("repeated member takes the last")
            << clients("[" + good.chopped(1) + R"(,"first_name":"Zed","is_active":false}])");
        QTest::newRow("repeated member made bad")
            << clients("[" + good.chopped(1) + R"(,"first_name":{"x":1}}])");
        // The first clients value would be refused, but a later one replaces it, so the one-pass
        // reader must not fail on the first value it meets.
        QTest::newRow("repeated clients takes the last")
            << QByteArray(R"({"clients":[1],"clients":[)" + good + "]}");
        QTest::newRow("repeated clients made bad")
            << QByteArray(R"({"clients":[)" + good + R"(],"clients":"none"})");
        // Ids of every JSON kind, including a nested object and an array, must be rendered to the
        // same text by both readers.
        for (const char* id : {"1.5", "true", "null", "-3", "18446744073709551615", "\"x-1\"",
                               R"({"b":1,"a":[2,{"c":null}]})", "[1e300]"})
            QTest::newRow(qPrintable(QStringLiteral("profile id %1").arg(id)))
                << clients("[" + with("user_profile_id", id) + "]");
        QTest::newRow("tenant id as number and object")
            << clients("[" +
                       with("tenancies", R"([{"datasource_keyword":"xero","foreign_tenant_id":)"
                                         R"({"z":[true]},"foreign_tenant_name":"N"},)"
                                         R"({"datasource_keyword":"qb","foreign_tenant_id":)"
                                         R"(2.25,"foreign_tenant_name":"M"}])") +
                       "]");
        QTest::newRow("tenancy no object before a bad tenancy")
            << clients("[" + with("tenancies", R"([{"datasource_keyword":"xero"},"t"])") + "]");
        // With tenancies [7] and last_name renamed, the missing last name is the expected first
        // error, ahead of the bad tenancy.
        QTest::newRow("tenancy errors come after the names")
            << clients("[" + with("tenancies", "[7]").replace("\"last_name\"", "\"l\"") + "]");
        QTest::newRow("tenancy count unsigned")
            << clients("[" + with("tenancy_count", "18446744073709551615") + "]");
        QTest::newRow("tenancy count float") << clients("[" + with("tenancy_count", "3.0") + "]");
        // Members outside the paths read, some named clients, tenancies or is_active, must be
        // skipped whole rather than taken for the real ones.
        QTest::newRow("members nobody reads") << QByteArray(
            R"({"x":{"clients":[1]},"clients":[)" + good.chopped(1) +
            R"(,"notes":{"tenancies":5,"is_active":[null]},"tags":[{"a":[]}]}],"y":[[]]})");
        QTest::newRow("text escapes")
            << clients("[" + with("last_name", "\"D\\u00e9e \\\"\\ud83d\\ude00\\\"\"") + "]");
        QTest::newRow("malformed") << QByteArray(R"({"clients":[)" + good);
        QTest::newRow("invalid UTF-8") << QByteArray("{\"clients\":[\"\xff\"]}");
    }
    void clientListReadersAgree() {
        QFETCH(QByteArray, answer);
        compareReaders(answer);
    }
};

QTEST_APPLESS_MAIN(TestMemberRecords)
#include "test_member_records.moc"
