/*
 * Checks the report routines (listing reports, tools and boards, fetching filter options, and
 * creating, editing, deleting and testing report configs) against a recording fake service. A test
 * name selects a Routine with its expected method and path and a coroutine that gives its result
 * as text. The outcome rows check that text for each scripted status and body, and the body rows
 * check the JSON each routine sends. Further tests cover where a new frequency goes in an edit
 * body, integer-only report ids, which filter endpoints may be requested, and UTF-8 reading of
 * filter options.
 */
#include "core/wembra_ai_handler/reports.h"
#include "support/routine_case.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

#include <functional>

using namespace wembra_ai_handler;

namespace {

const QString kToken = QStringLiteral("header.payload.sig");
// Edit and delete append the report id and a slash, as in "/api/v1/account/reports/config/7/",
// while create posts to the bare path.
const QString kConfig = QStringLiteral("/api/v1/account/reports/config/");

// One tool object, which the create body and the edit body's updated_tool must echo field for
// field.
Json oneTool() {
    return Json::parse(R"({"datasource":"atlassian","tool_name":"sprint","parameters":{}})");
}

// Any unmatched name, including "test", falls through to the test-report routine at the end.
Routine routine(const QString& name) {
    using T = QCoro::Task<QString>;
    if (name == "myReports")
        return {"GET", "/api/v1/account/reports/my-reports/", []() -> T {
                    co_return shown(co_await getMyReports(kToken));
                }};
    if (name == "tools")
        return {"GET", "/api/v1/account/reports/available-tools/", []() -> T {
                    co_return shown(co_await getAvailableTools(kToken));
                }};
    if (name == "boards")
        return {"GET", "/api/v1/account/reports/atlassian/boards-and-sprints/", []() -> T {
                    co_return shown(co_await getAvailableJiraBoards(kToken));
                }};
    if (name == "options")
        return {"GET", "/api/v1/x/options/", []() -> T {
                    co_return shown(co_await fetchDynamicFilterOptions("/api/v1/x/options/",
                                                                       std::nullopt, kToken));
                }};
    if (name == "create")
        return {"POST", kConfig, []() -> T {
                    Json tools = Json::array({oneTool()});
                    // Frequency 2 and a one-tool array; the create body must place "enabled":true
                    // between them.
                    co_return shown(co_await createNewReport(2, tools, kToken));
                }};
    if (name == "edit")
        return {"PUT", kConfig + "7/", []() -> T {
                    // Report id 7 goes into the path, and since no new frequency is given, the
                    // body must leave new_frequency out.
                    co_return shown(co_await editReport(7, kToken, "atlassian", 2, std::nullopt,
                                                        "sprint", oneTool()));
                }};
    if (name == "delete")
        return {"DELETE", kConfig + "7/", []() -> T {
                    co_return shown(co_await deleteReportTool(7, kToken, "atlassian", "sprint"));
                }};
    return {"POST", "/api/v1/account/reports/test/", []() -> T {
                co_return shown(co_await testReport(2, kToken));
            }};
}

} // namespace

// The report routines against a recording fake service.
class TestReportRoutines : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeService* m_service = nullptr;

private slots:
    // Runs before each test function and data row, so every row sees an empty request record.
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    // Only 200 succeeds; the listed routines answer 404 with nothing.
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
        row("reports 200", "myReports", 200, R"({"reports":[]})", R"({"reports":[]})");
        row("reports 404", "myReports", 404, "", "nothing");
        row("reports 403", "myReports", 403, R"({"server_message":"X"})", "Exception: 403:X");
        row("reports list body", "myReports", 200, "[]", "TypeError");
        row("tools 404", "tools", 404, "", "nothing");
        // Here 201 is not success: it is a refusal that carries its server message.
        row("tools 201", "tools", 201, R"({"server_message":"Made"})", "Exception: 201:Made");
        row("boards 404", "boards", 404, "", "nothing");
        // A 5xx status gives the fixed text whatever the body.
        row("boards 500", "boards", 500, "", "Exception: Internal server error");
        row("options 200", "options", 200, R"({"users":[{"id":1}]})", R"({"users":[{"id":1}]})");
        // Unlike the fixed reading routines, filter options, edit and delete fail on 404.
        row("options 404 fails", "options", 404, "{}", "Exception: 404:null");
        row("create 200", "create", 200, R"({"server_message":"Added"})",
            R"({"server_message":"Added"})");
        row("create 404", "create", 404, "", "nothing");
        row("create 409", "create", 409, R"({"server_message":"Dup"})", "Exception: 409:Dup");
        // Not a status these take for done: a refusal, its empty body giving no message.
        row("create 204 empty", "create", 204, "", "Exception: 204:null");
        row("edit 200", "edit", 200, "{}", "{}");
        row("edit 404 fails", "edit", 404, "{}", "Exception: 404:null");
        // With no server_message, the message part reads null.
        row("edit 409 without message", "edit", 409, "{}", "Exception: 409:null");
        row("delete 200", "delete", 200, "{}", "{}");
        row("delete 204 empty", "delete", 204, "", "Exception: 204:null");
        row("test 200", "test", 200, R"({"server_message":"Sent"})",
            R"({"server_message":"Sent"})");
        row("test 201", "test", 201, "{}", "Exception: 201:null");
    }
    void outcomes() {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const Routine r = routine(name);
        m_service->on(r.method, r.path, ScriptedResponse::json(status, body));
        const QString text = outcome(r);
        // A JSON-shaped expectation must match exactly; a failure expectation need only match the
        // beginning.
        QVERIFY2(text == expected || (text.startsWith(expected) && !expected.startsWith('{')),
                 qPrintable(text));
        // Exactly one request must go to the routine's own path, with its method.
        QCOMPARE(m_service->requestsTo(r.path).size(), 1);
        QCOMPARE(m_service->requests().first().method, r.method);
    }

    // Member order, "enabled" always true, integer frequencies, and no "new_frequency" unless
    // one is given.
    void bodies_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("create") << "create"
                                << QByteArray(R"({"frequency":2,"enabled":true,"tools":[)"
                                              R"({"datasource":"atlassian","tool_name":"sprint",)"
                                              R"("parameters":{}}]})");
        // datasource and tool_name follow frequency, and the whole tool comes last under
        // updated_tool.
        QTest::newRow("edit without a new frequency")
            << "edit"
            << QByteArray(R"({"frequency":2,"datasource":"atlassian","tool_name":"sprint",)"
                          R"("updated_tool":{"datasource":"atlassian","tool_name":"sprint",)"
                          R"("parameters":{}}})");
        QTest::newRow("delete") << "delete"
                                << QByteArray(R"({"datasource":"atlassian","tool_name":"sprint"})");
        // Testing a report sends only the frequency.
        QTest::newRow("test") << "test" << QByteArray(R"({"frequency":2})");
    }
    void bodies() {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        const Routine r = routine(name);
        // Any 200 answer will do, since only the outgoing request is compared.
        m_service->on(r.method, r.path, ScriptedResponse::json(200, "{}"));
        outcome(r);
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.body, body);
        // Every routine here, including DELETE, must send a JSON Content-Type, the bearer token
        // and the execute-level header.
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.bearerToken(), kToken);
        QCOMPARE(sent.header("execute-level"), QByteArray(test_credentials::kExecuteLevel));
    }

    void editWithNewFrequencySendsItBeforeTheTool() {
        m_service->on("PUT", kConfig + "12/", ScriptedResponse::json(200, "{}"));
        awaitTask(editReport(12, kToken, "xero", 1, 3, "cash", Json::object()));
        // With frequency 1 and new frequency 3, new_frequency must sit between tool_name and
        // updated_tool.
        QCOMPARE(m_service->requests().first().body,
                 QByteArray(R"({"frequency":1,"datasource":"xero","tool_name":"cash",)"
                            R"("new_frequency":3,"updated_tool":{}})"));
    }

    // A report id reaches a path only as an integer; anything else fails before any request.
    void reportIdsMustBeIntegers_data() {
        QTest::addColumn<QByteArray>("id");
        // A string holding a number is refused like any other string, so it is not converted.
        QTest::newRow("text") << QByteArray(R"("7")");
        QTest::newRow("fraction") << QByteArray("7.5");
        // A string that would climb out of the config path through dot segments.
        QTest::newRow("path text") << QByteArray(R"("7/../../users")");
        QTest::newRow("null") << QByteArray("null");
    }
    void reportIdsMustBeIntegers() {
        QFETCH(QByteArray, id);
        // The id is built as JSON so that each row can supply any JSON type.
        const Json reportId = Json::parse(id.toStdString());
        QVERIFY(failureText(editReport(reportId, kToken, "x", 1, std::nullopt, "t", {})));
        QVERIFY(failureText(deleteReportTool(reportId, kToken, "x", "t")));
        // Both routines must fail before reaching the network, so neither one sends a request.
        QVERIFY(m_service->requests().isEmpty());
    }

    // The service names a filter's path; the bearer token goes only to a path of its own.
    void dynamicEndpoints_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QVariant>("tenant");
        QTest::addColumn<QString>("path"); // as requested; empty when nothing may be sent
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("path alone")
            << "/api/v1/f/users/" << QVariant() << "/api/v1/f/users/" << QByteArray();
        QTest::newRow("tenant added") << "/api/v1/f/users/" << QVariant("7") << "/api/v1/f/users/"
                                      << QByteArray("tenant_id=7");
        // The tenant is form-encoded, so a space becomes + and & becomes %26, and the value cannot
        // add a query member of its own.
        QTest::newRow("tenant encoded") << "/api/v1/f/users/" << QVariant("a b&c")
                                        << "/api/v1/f/users/" << QByteArray("tenant_id=a+b%26c");
        // A query already in the endpoint is split off the path and kept first, and tenant_id is
        // appended after &.
        QTest::newRow("query joined with &")
            << "/api/v1/f/users/?active=true" << QVariant("7") << "/api/v1/f/users/"
            << QByteArray("active=true&tenant_id=7");
        QTest::newRow("query kept without tenant")
            << "/api/v1/f/users/?active=true" << QVariant() << "/api/v1/f/users/"
            << QByteArray("active=true");
        // Each of the remaining rows would point the request, and with it the token, at another
        // host or outside an absolute path, so each must fail with nothing sent.
        QTest::newRow("user info") << "@evil.example/x" << QVariant("7") << "" << QByteArray();
        QTest::newRow("user info after slash")
            << "/@evil.example/x" << QVariant() << "" << QByteArray();
        QTest::newRow("network path") << "//evil.example/x" << QVariant() << "" << QByteArray();
        QTest::newRow("other scheme")
            << "https://evil.example/x" << QVariant() << "" << QByteArray();
        QTest::newRow("backslash") << "/\\evil.example/x" << QVariant() << "" << QByteArray();
        QTest::newRow("relative") << "api/v1/f/users/" << QVariant() << "" << QByteArray();
        // Dot segments are refused rather than resolved.
        QTest::newRow("dot segments") << "/api/v1/../../admin/" << QVariant() << "" << QByteArray();
    }
    void dynamicEndpoints() {
        QFETCH(QString, endpoint);
        QFETCH(QVariant, tenant);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        // Only this path is served, so a request sent anywhere else shows up as the wrong path.
        m_service->on("GET", "/api/v1/f/users/", ScriptedResponse::json(200, R"({"u":[]})"));
        const std::optional<QString> tenantId =
            tenant.isValid() ? std::optional(tenant.toString()) : std::nullopt;
        const auto failure = failureText(fetchDynamicFilterOptions(endpoint, tenantId, kToken));
        // An empty expected path means the call must fail and send nothing.
        if (path.isEmpty()) {
            QVERIFY(failure);
            QVERIFY(m_service->requests().isEmpty());
            return;
        }
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        QCOMPARE(m_service->requests().size(), 1);
        QCOMPARE(m_service->requests().first().path, path);
        QCOMPARE(m_service->requests().first().query, query);
        // A GET with no body must carry no Content-Type value.
        QCOMPARE(m_service->requests().first().header("Content-Type"), QByteArray());
    }

    void dynamicOptionsAreReadAsUtf8WhateverTheHeadersSay() {
        // The body is labelled text/html, yet the name must come back as the UTF-8 text written in
        // the source.
        m_service->on("GET", "/api/v1/f/users/",
                      ScriptedResponse::raw(200, R"({"u":[{"name":"Zoë"}]})", "text/html"));
        const Json options =
            awaitTask(fetchDynamicFilterOptions("/api/v1/f/users/", std::nullopt, kToken));
        QCOMPARE(json::toQString(options["u"][0]["name"].get<std::string>()),
                 QString::fromUtf8("Zoë"));
    }
};

QTEST_GUILESS_MAIN(TestReportRoutines)
#include "test_report_routines.moc"
