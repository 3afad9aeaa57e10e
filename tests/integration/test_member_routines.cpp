/*
 * Drives the tenant member, client, invitation and permission routines against a fake service that
 * records each request and answers with a scripted response. A test name picks a Routine, which
 * pairs the method and path the routine should call with a coroutine that yields its result as
 * text. The data-driven tests feed that name with a status and body, then check either the text
 * produced or the exact request sent. init gives every test function and data row a fresh fixture,
 * so the recorded requests hold only that row's traffic. The bulk invitation tests write real
 * files into temporary directories and check the multipart upload and its failure texts.
 */
#include "core/wembra_ai_handler/members.h"
#include "core/wembra_ai_handler/permissions.h"
#include "support/routine_case.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace wembra_ai_handler;

namespace {

// The requests test compares this with the bearer token each request carries, so every routine
// must pass it through unchanged.
const QString kToken = QStringLiteral("header.payload.sig");
// Shared by three permission routines that are told apart only by their method.
const QString kPermissions = QStringLiteral("/api/v1/account/profile/permissions/datasource/");
const QString kBulk = QStringLiteral("/api/v1/core/tenant/clients/bulk-invite/");

// Turns a routine without a result into one whose result reads "nothing".
Routine::Call nothing(std::function<QCoro::Task<>()> routine) {
    // The wrapper awaits the routine first, so a thrown failure leaves it before the fixed text is
    // returned; "nothing" therefore appears only when the routine completed.
    return [routine]() -> QCoro::Task<QString> {
        co_await routine();
        co_return QStringLiteral("nothing");
    };
}

// The requests test expects the invite body to carry only this tenancy's keyword and foreign
// tenant id, so its third value must not appear.
QList<Tenancy> oneTenancy() {
    return {{"xero", "t-1", "Dee Ltd"}};
}

// Maps a test name to the method and path its routine should call and to a coroutine giving its
// result as text. Any name not listed, including "removePermission", falls through to the
// permission removal at the end, so a misspelt name silently tests that routine.
Routine routine(const QString& name) {
    using T = QCoro::Task<QString>;
    if (name == "users")
        return {"GET", "/api/v1/core/tenant/users/all/", []() -> T {
                    co_return shown(co_await getAllTenantUsers(kToken));
                }};
    if (name == "clients")
        return {"GET", "/api/v1/core/tenant/clients/all/", []() -> T {
                    const QList<Client> clients = co_await getAllTenantClients(kToken);
                    // Only profile ids are shown, joined by commas: one read client with
                    // user_profile_id 17 gives "clients 17", and an empty list gives "clients ".
                    QStringList ids;
                    for (const Client& c : clients)
                        ids.append(c.profileId);
                    co_return QStringLiteral("clients %1").arg(ids.join(u','));
                }};
    if (name == "addUser")
        return {"POST", "/api/v1/core/tenant/users/add/one/",
                nothing([] { return addUserToTenant(kToken, "Ann", "Lee", "ann@x.example"); })};
    if (name == "updateUser")
        return {"PATCH", "/api/v1/core/tenant/users/actions/",
                nothing([] { return updateUserInTenant(kToken, "42", "Ann", "Lee-Ray"); })};
    if (name == "removeUser")
        return {"DELETE", "/api/v1/core/tenant/users/actions/",
                nothing([] { return removeUserFromTenant(kToken, "42"); })};
    if (name == "removeClient")
        return {"DELETE", "/api/v1/core/tenant/clients/remove/",
                nothing([] { return removeClientFromTenant(kToken, "17"); })};
    if (name == "invite")
        return {"POST", "/api/v1/core/tenant/clients/invite/", nothing([] {
                    return inviteClientUsers(kToken, "Cy", "Dee", "cy@x.example", oneTenancy(),
                                             true);
                })};
    if (name == "reInvite")
        return {"POST", "/api/v1/core/tenant/clients/invite/", nothing([] {
                    // An empty tenancy list, which the requests test expects as "tenancies":[]
                    // rather than as an absent member.
                    return reInviteClientUsers(kToken, "Cy", "Dee", "cy@x.example", {}, false);
                })};
    if (name == "assign")
        return {"POST", "/api/v1/core/tenant/clients/assign-tenancy/", nothing([] {
                    // The client id is passed as the integer 17, and the requests test expects it
                    // to arrive as a JSON number.
                    return assignAdditionalTenantsToClients(kToken, 17, "quickbooks", "r-9", false);
                })};
    if (name == "unassign")
        return {"POST", "/api/v1/core/tenant/clients/unassign-tenancy/",
                nothing([] { return removeTenantsFromClients(kToken, 17, "xero", "t-1"); })};
    if (name == "allPermissions")
        return {"GET", "/api/v1/core/lead/datasource/available-permissions/", []() -> T {
                    co_return shown(co_await getAllPermissions(kToken, "xero"));
                }};
    if (name == "fetchPermissions")
        return {"GET", kPermissions, []() -> T {
                    co_return shown(co_await fetchPermissions(kToken, "42", "xero"));
                }};
    if (name == "addPermission")
        return {"POST", kPermissions, []() -> T {
                    co_return shown(co_await addPermission(kToken, "xero", "42", "read_invoices"));
                }};
    // Reached by "removePermission" and by any other unmatched name.
    return {"DELETE", kPermissions,
            nothing([] { return removePermission(kToken, "xero", "42", "read_invoices"); })};
}

// Writes the bytes into the temporary directory and returns the path; qFatal aborts the whole test
// run if the file cannot be opened. The QFile closes when it leaves scope, so the bytes are
// flushed before the caller uses the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the test file");
    file.write(bytes);
    return path;
}

} // namespace

// The member, client and permission routines against a recording fake service.
class TestMemberRoutines : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    // Points into the fixture that init creates; it dangles after cleanup until the next init, so
    // only test functions may use it.
    FakeService* m_service = nullptr;

private slots:
    // QTest runs init before every test function and every data row, so each row starts with a
    // service that has no recorded requests.
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    void outcomes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // a failure is compared by its beginning
        const auto row = [](const char* label, const char* name, int status, const char* body,
                            const char* expected) {
            QTest::newRow(label) << QString::fromLatin1(name) << status << QByteArray(body)
                                 << QString::fromUtf8(expected);
        };
        row("users 200", "users", 200, R"({"a":{"x":1}})", R"({"a":{"x":1}})");
        // A JSON array where an object is expected gives a type failure, not a refusal.
        row("users list body", "users", 200, "[]", "TypeError");
        row("users 403", "users", 403, R"({"server_message":"No"})", "Exception: 403:No");
        // Here 201 counts as success, and the empty client list produces exactly "clients ".
        row("clients 201 accepted", "clients", 201, R"({"clients":[]})", "clients ");
        row("clients read", "clients", 200,
            R"({"clients":[{"user_profile_id":17,"is_active":true,"first_name":"Cy",)"
            R"("last_name":"Dee","email":"c@x","tenancies":[],"tenancy_count":0,)"
            R"("has_all_permissions":true}]})",
            "clients 17");
        row("clients list body", "clients", 200, "[]", "TypeError");
        // A redirect status is a refusal; with no server_message, the message part reads null.
        row("clients 302", "clients", 302, "{}", "Exception: 302:null");
        row("add user 201", "addUser", 201, "{}", "nothing");
        row("add user 409", "addUser", 409, R"({"server_message":"Taken"})",
            "Exception: 409:Taken");
        // A 5xx status gives the fixed internal error text whatever the body, here an empty one.
        row("update user 500", "updateUser", 500, "", "Exception: Internal server error");
        row("remove user 204", "removeUser", 204, "", "nothing");
        row("remove client 404", "removeClient", 404, "{}", "Exception: 404:null");
        // A refusal whose body cannot be read is still the refusal it is.
        row("invite 400 html", "invite", 400, "<html>", "Exception: 400:null");
        row("re-invite 200", "reInvite", 200, "{}", "nothing");
        row("assign 422", "assign", 422, R"({"server_message":"Bad"})", "Exception: 422:Bad");
        row("unassign 200", "unassign", 200, "{}", "nothing");
        row("all permissions", "allPermissions", 200, R"([{"key":"r"}])", R"([{"key":"r"}])");
        // For available permissions a 404 yields an empty list rather than a failure; for granted
        // permissions it yields an empty set under the requested keyword.
        row("all permissions 404", "allPermissions", 404, "", "[]");
        row("all permissions object", "allPermissions", 200, "{}", "TypeError");
        row("fetch permissions 404", "fetchPermissions", 404, "", R"({"permissions":{"xero":[]}})");
        row("fetch permissions 200", "fetchPermissions", 200, R"({"permissions":{"xero":["r"]}})",
            R"({"permissions":{"xero":["r"]}})");
        row("add permission 200", "addPermission", 200, "{}", "nothing");
        row("add permission 201", "addPermission", 201, "", "nothing");
        // A 302 from addPermission is not a failure: the body comes back as the result.
        row("add permission 302", "addPermission", 302, R"({"available_emails":["a@x"]})",
            R"({"available_emails":["a@x"]})");
        // The permission routines' failure text has a space after the colon, unlike the other
        // routines.
        row("add permission 409", "addPermission", 409, R"({"server_message":"X"})",
            "Exception: 409: X");
        row("add permission 503", "addPermission", 503, "", "Exception: Internal server error");
        row("remove permission 200", "removePermission", 200, "{}", "nothing");
        // removePermission takes only 200 as done, so a 201 is a refusal carrying its message, and
        // an empty 204 reports null.
        row("remove permission 201", "removePermission", 201, R"({"server_message":"X"})",
            "Exception: 201: X");
        row("remove permission 204 empty", "removePermission", 204, "", "Exception: 204: null");
    }
    void outcomes() {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const Routine r = routine(name);
        m_service->on(r.method, r.path, ScriptedResponse::json(status, body));
        const QString text = outcome(r);
        // An expectation shaped like JSON must match exactly; any other may match just the
        // beginning, so a failure can be checked by a prefix such as "TypeError".
        QVERIFY2(text == expected ||
                     (text.startsWith(expected) && !expected.startsWith('[') &&
                      !expected.startsWith('{')) ||
                     (expected == "Syntax" && !text.startsWith("Exception")),
                 qPrintable(text));
        // Each routine must make exactly one request to its own path, using its own method.
        QCOMPARE(m_service->requestsTo(r.path).size(), 1);
        QCOMPARE(m_service->requests().first().method, r.method);
    }

    void requests_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        const QByteArray form = "application/x-www-form-urlencoded";
        const QByteArray json = "application/json";
        // addUser adds mode=test by itself, and the @ in the email is percent-encoded as %40.
        QTest::newRow("add user sends mode test")
            << "addUser" << form << QByteArray()
            << QByteArray("first_name=Ann&last_name=Lee&email=ann%40x.example&mode=test");
        QTest::newRow("update user")
            << "updateUser" << form << QByteArray()
            << QByteArray("user_profile_id=42&first_name=Ann&last_name=Lee-Ray");
        QTest::newRow("remove user")
            << "removeUser" << form << QByteArray() << QByteArray("user_profile_id=42");
        QTest::newRow("invite sends keyword and id only")
            << "invite" << json << QByteArray()
            << QByteArray(
                   R"({"first_name":"Cy","last_name":"Dee","email":"cy@x.example",)"
                   R"("tenancies":[{"datasource_keyword":"xero","foreign_tenant_id":"t-1"}],)"
                   R"("grant_all_permissions":true})");
        QTest::newRow("re-invite without tenancies")
            << "reInvite" << json << QByteArray()
            << QByteArray(R"({"first_name":"Cy","last_name":"Dee","email":"cy@x.example",)"
                          R"("tenancies":[],"grant_all_permissions":false})");
        QTest::newRow("assign sends a numeric client id")
            << "assign" << json << QByteArray()
            << QByteArray(R"({"client_profile_id":17,"datasource_keyword":"quickbooks",)"
                          R"("foreign_tenant_id":"r-9","grant_all_permissions":false})");
        QTest::newRow("unassign")
            << "unassign" << json << QByteArray()
            << QByteArray(
                   R"({"client_profile_id":17,"datasource_keyword":"xero","foreign_tenant_id":"t-1"})");
        // GET routines send their parameters in the query, with an empty Content-Type value and an
        // empty body.
        QTest::newRow("available permissions query")
            << "allPermissions" << QByteArray() << QByteArray("datasource_keyword=xero")
            << QByteArray();
        QTest::newRow("granted permissions query in order")
            << "fetchPermissions" << QByteArray()
            << QByteArray("user_profile_id=42&datasource_keyword=xero") << QByteArray();
        // A DELETE still carries a form-encoded body, with datasource_keyword first.
        QTest::newRow("remove permission DELETE form")
            << "removePermission" << form << QByteArray()
            << QByteArray("datasource_keyword=xero&user_profile_id=42&permission=read_invoices");
    }
    void requests() {
        QFETCH(QString, name);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        const Routine r = routine(name);
        // Any 200 answer will do, since this test checks only the outgoing request and not the
        // result.
        m_service->on(r.method, r.path, ScriptedResponse::json(200, "{}"));
        outcome(r);
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.header("Content-Type"), contentType);
        QCOMPARE(sent.query, query);
        QCOMPARE(sent.body, body);
        QCOMPARE(sent.bearerToken(), kToken);
        // Every routine must send the execute-level header as well as the bearer token.
        QCOMPARE(sent.header("execute-level"), QByteArray(test_credentials::kExecuteLevel));
    }

    void bulkInvitationStreamsTheFileAsOnePart() {
        QTemporaryDir dir;
        const QByteArray bytes = "first_name,email\nCy,cy@x.example\n";
        // A name with a space and double quotes checks that the file name reaches the multipart
        // part intact.
        const QString path = writeFile(dir, "clients \"march\".csv", bytes);
        m_service->on("POST", kBulk, ScriptedResponse::json(202, "{}"));
        awaitTask(inviteClientUsersBulk(kToken, path));
        const QList<MultipartPart> parts = m_service->requests().first().multipartParts();
        // The whole file must go as a single part, with its content byte for byte.
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].fileName(), std::optional<QString>("clients \"march\".csv"));
        QCOMPARE(parts[0].content, bytes);
    }

    void bulkInvitationFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("failure");
        // A plain-text body becomes the failure message itself.
        QTest::newRow("plain text body")
            << 400 << QByteArray("Column email missing") << QByteArray("text/plain")
            << "Exception: 400:Column email missing";
        QTest::newRow("server message")
            << 400 << QByteArray(R"({"server_message":"Bad file"})")
            << QByteArray("application/json") << "Exception: 400:Bad file";
        // A server_message that is not text makes the whole JSON body the message.
        QTest::newRow("message not a text")
            << 422 << QByteArray(R"({"server_message":5})") << QByteArray("application/json")
            << R"(Exception: 422:{"server_message":5})";
        // A 5xx status gives the fixed text even when there is a body.
        QTest::newRow("server error") << 502 << QByteArray("<html>") << QByteArray("text/html")
                                      << "Exception: Internal server error";
    }
    void bulkInvitationFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        // raw serves the body with the row's own Content-Type rather than as JSON.
        m_service->on("POST", kBulk, ScriptedResponse::raw(status, body, contentType));
        // The uploaded content "x" does not matter; the test compares the whole failure text
        // exactly.
        QCOMPARE(failureText(inviteClientUsersBulk(kToken, writeFile(dir, "c.csv", "x"))),
                 std::optional<QString>(failure));
    }

    void bulkInvitationRefusesWhatIsNotAFile() {
        QTemporaryDir dir;
        // A directory and a path that does not exist must both be refused as file-system failures.
        for (const QString& path : {dir.path(), dir.filePath("missing.csv")}) {
            const auto failure = failureText(inviteClientUsersBulk(kToken, path));
            QVERIFY(failure && failure->startsWith("FileSystemException"));
        }
        // Neither refused path may reach the service.
        QVERIFY(m_service->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMemberRoutines)
#include "test_member_routines.moc"
