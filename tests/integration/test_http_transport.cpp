#include "core/app_error.h"
#include "core/http_transport.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Request sending rules that every routine relies on.
class TestHttpTransport : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeService* m_service = nullptr;

    ApiResponse send(const ApiRequest& request) { return awaitTask(performRequest(request)); }

private slots:
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    void redirectAnswerToPostReachesCaller() {
        m_service->on(
            "POST", "/api/v1/a/",
            ScriptedResponse{302,
                             {{"Location", "/api/v1/b/"}, {"Content-Type", "application/json"}},
                             R"({"available_emails":[]})"});
        const ApiResponse r = send(makeRequest("POST", "/api/v1/a/", HeaderSet::Bearer, "tok",
                                               FormFields{{"permission", "read"}}));
        QCOMPARE(r.status, 302);
        QCOMPARE(r.body, QByteArray(R"({"available_emails":[]})"));
        QCOMPARE(m_service->requests().size(), 1);
    }

    void getFollowsRedirectWithinOrigin() {
        m_service->on("GET", "/api/v1/old/",
                      ScriptedResponse{301, {{"Location", "/api/v1/new/?x=1"}}, {}});
        m_service->on("GET", "/api/v1/new/", ScriptedResponse::json(200, "{}"));
        const ApiResponse r = send(makeRequest("GET", "/api/v1/old/", HeaderSet::Bearer, "tok"));
        QCOMPARE(r.status, 200);
        QCOMPARE(m_service->requests().size(), 2);
        QCOMPARE(m_service->requests().last().query, QByteArray("x=1"));
        QCOMPARE(m_service->requests().last().header("Authorization"), QByteArray("Bearer tok"));
    }

    void getDoesNotFollowRedirectToAnotherOrigin() {
        FakeService elsewhere;
        m_service->on(
            "GET", "/api/v1/old/",
            ScriptedResponse{302, {{"Location", (elsewhere.baseUrl() + "/steal/").toUtf8()}}, {}});
        const ApiResponse r = send(makeRequest("GET", "/api/v1/old/", HeaderSet::Bearer, "tok"));
        QCOMPARE(r.status, 302);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    void redirectLoopFails() {
        m_service->on("GET", "/api/v1/loop/",
                      ScriptedResponse{302, {{"Location", "/api/v1/loop/"}}, {}});
        QVERIFY_THROWS_EXCEPTION(
            TransportError, send(makeRequest("GET", "/api/v1/loop/", HeaderSet::Bearer, "tok")));
    }

    void formFieldWithoutValueSendsNothing() {
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 send(makeRequest("POST", "/api/v1/feedback/", HeaderSet::Bearer,
                                                  "tok", FormFields{{"reason", std::nullopt}})));
        settle();
        QVERIFY(m_service->requests().isEmpty());
    }

    void bodylessPostCarriesNoContentType() {
        m_service->on("POST", "/api/v1/refresh/", ScriptedResponse::json(200, "{}"));
        send(makeRequest("POST", "/api/v1/refresh/", HeaderSet::Bearer, "tok"));
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.header("Content-Type"), QByteArray());
        QCOMPARE(sent.body, QByteArray());
    }

    void deleteAndPatchCarryTheirBodies_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("DELETE") << QByteArray("DELETE");
        QTest::newRow("PATCH") << QByteArray("PATCH");
        QTest::newRow("PUT") << QByteArray("PUT");
    }
    void deleteAndPatchCarryTheirBodies() {
        QFETCH(QByteArray, method);
        m_service->on(method, "/api/v1/x/", ScriptedResponse::json(200, "{}"));
        send(makeRequest(method, "/api/v1/x/", HeaderSet::Bearer, "tok",
                         FormFields{{"site_id", "a b"}}));
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.body, QByteArray("site_id=a+b"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    void jsonBodyAndQuery() {
        m_service->on("POST", "/api/v1/j/", ScriptedResponse::json(200, "{}"));
        Json body = Json::object();
        body["graph_id"] = "7";
        body["position"] = 1;
        send(makeRequest("POST", "/api/v1/j/", HeaderSet::BearerJson, "tok", body,
                         QueryItems{{"tenant_uuid", "a b&c"}, {"x", "é"}}));
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.body, QByteArray(R"({"graph_id":"7","position":1})"));
        QCOMPARE(sent.query, QByteArray("tenant_uuid=a+b%26c&x=%C3%A9"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
    }

    void multipartStreamsOneFilePart() {
        QTemporaryDir dir;
        const QString path = dir.filePath("report 1.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG-bytes");
        file.close();
        m_service->on("POST", "/api/v1/up/", ScriptedResponse::json(200, "{}"));
        send(makeRequest("POST", "/api/v1/up/", HeaderSet::BearerRequestKey, "tok",
                         MultipartFile{path}));
        const RecordedRequest& sent = m_service->requests().first();
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(sent.body.contains(
            "Content-Disposition: form-data; name=\"file\"; filename=\"report 1.png\""));
        QVERIFY(sent.body.contains("Content-Type: application/octet-stream"));
        QVERIFY(sent.body.contains("\x89PNG-bytes"));
    }
};

QTEST_GUILESS_MAIN(TestHttpTransport)
#include "test_http_transport.moc"
