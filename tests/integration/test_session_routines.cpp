/*
 * Checks the sign-in routines (login, profile details, lead details and connected client sources)
 * against a recording fake service. A test name selects a Routine that pairs the method and path
 * each routine should call with a coroutine that discards its result. The tests check the headers
 * each routine sends, login's form encoding and returned token, and the failure text for each
 * scripted status, content type and body. They also check how an HTML-labelled body is decoded,
 * and that a failed connection keeps its transport text. init gives every test function and row a
 * fresh fixture.
 */
#include "core/http_transport.h"
#include "core/wembra_ai_handler/session.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

#include <functional>

using namespace wembra_ai_handler;

namespace {

const QString kToken = QStringLiteral("header.payload.sig");

using Call = std::function<QCoro::Task<>()>;

// The call here yields no text, because these tests check requests and failures rather than
// results.
struct Routine {
    QByteArray method;
    QString path;
    Call call;
};

// Any unmatched name, including "getClientConnectedSources", falls through to the
// connected-sources routine.
Routine routine(const QString& name) {
    if (name == "login")
        return {"POST", "/api/v1/sso/get-jwt/", []() -> QCoro::Task<> {
                    co_await login("jane", "p@ss word");
                }};
    if (name == "getProfileDetails")
        return {"GET", "/api/v1/app/user/profile/", []() -> QCoro::Task<> {
                    co_await getProfileDetails(kToken);
                }};
    if (name == "getLeadDetails")
        return {"GET", "/api/v1/core/lead/details/", []() -> QCoro::Task<> {
                    co_await getLeadDetails(kToken);
                }};
    return {"GET", "/api/v1/core/client/datasources/", []() -> QCoro::Task<> {
                co_await getClientConnectedSources(kToken);
            }};
}

} // namespace

// The sign-in routines against a recording fake service: headers, bodies and failure texts.
class TestSessionRoutines : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeService* m_service = nullptr;

private slots:
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    void headerSets_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<HeaderList>("expected");
        // The expected Authorization value is the word Bearer, a space, and the token's UTF-8
        // bytes.
        const QByteArray bearer = "Bearer " + kToken.toUtf8();
        const QByteArray level = test_credentials::kExecuteLevel;
        // Login carries no Authorization header, and it is the only routine with a form
        // Content-Type.
        QTest::newRow("login") << "login"
                               << HeaderList{{"execute-level", level},
                                             {"Content-Type", "application/x-www-form-urlencoded"}};
        // Only the profile request adds the ask-wembra-request key.
        QTest::newRow("getProfileDetails")
            << "getProfileDetails"
            << HeaderList{{"Authorization", bearer},
                          {"execute-level", level},
                          {"ask-wembra-request", test_credentials::kRequestKey}};
        QTest::newRow("getLeadDetails")
            << "getLeadDetails" << HeaderList{{"Authorization", bearer}, {"execute-level", level}};
        QTest::newRow("getClientConnectedSources")
            << "getClientConnectedSources"
            << HeaderList{{"Authorization", bearer}, {"execute-level", level}};
    }
    void headerSets() {
        QFETCH(QString, name);
        QFETCH(HeaderList, expected);
        const Routine r = routine(name);
        // A body with a text access member lets login complete, so that its headers can be
        // checked.
        m_service->on(r.method, r.path, ScriptedResponse::json(200, R"({"access":"t"})"));
        awaitTask(r.call());
        QCOMPARE(m_service->requests().size(), 1);
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.method, r.method);
        // The headers the program set, as recorded, must equal the expected list.
        QCOMPARE(sent.programHeaders(), expected);
    }

    void loginSendsFormFieldsExactlyAsTyped() {
        m_service->on("POST", "/api/v1/sso/get-jwt/",
                      ScriptedResponse::json(200, R"({"access":"the.token.value"})"));
        // The result is the text of the access member.
        QCOMPARE(awaitTask(login("jane@firm.example", "p@ss word+&=%")),
                 QStringLiteral("the.token.value"));
        // Form encoding turns @ into %40 and a space into +, and percent-encodes +, &, = and %, so
        // the typed values cannot split the form.
        QCOMPARE(m_service->requests().first().body,
                 QByteArray("username=jane%40firm.example&password=p%40ss+word%2B%26%3D%25"));
    }

    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // empty: succeeds
        const QByteArray json = "application/json";
        // For login, a detail member supplies the message; a server_message does the same, as the
        // 400 row shows.
        QTest::newRow("login 401 detail")
            << "login" << 401 << json << QByteArray(R"({"detail":"No active account"})")
            << "Exception: 401:No active account";
        QTest::newRow("login 401 without detail")
            << "login" << 401 << json << QByteArray("{}") << "Exception: 401:null";
        QTest::newRow("login 400 server message")
            << "login" << 400 << json << QByteArray(R"({"server_message":"Bad"})")
            << "Exception: 400:Bad";
        QTest::newRow("login 503")
            << "login" << 503 << json << QByteArray("<html>") << "Exception: Internal server error";
        // A success without a text access member is a type failure that names the problem.
        QTest::newRow("login 200 without access")
            << "login" << 200 << json << QByteArray(R"({"token":"x"})")
            << R"(TypeError: missing member "access")";
        QTest::newRow("login 200 numeric access")
            << "login" << 200 << json << QByteArray(R"({"access":5})")
            << R"(TypeError: "access" must be a text, not number)";
        // A 204 with an empty body cannot be parsed as the profile and gives a format failure.
        QTest::newRow("profile 204 empty body")
            << "getProfileDetails" << 204 << QByteArray() << QByteArray() << "FormatException";
        QTest::newRow("profile 404 empty object")
            << "getProfileDetails" << 404 << json << QByteArray("{}") << "Exception: 404:null";
        // A refusal whose body cannot be read, or has no text message, is still the refusal it
        // is: screens report refusals, not answers of the wrong shape.
        QTest::newRow("profile 409 html body")
            << "getProfileDetails" << 409 << QByteArray("text/html") << QByteArray("<p>no</p>")
            << "Exception: 409:null";
        QTest::newRow("profile 401 without a body")
            << "getProfileDetails" << 401 << QByteArray() << QByteArray() << "Exception: 401:null";
        QTest::newRow("login 401 html body") << "login" << 401 << QByteArray("text/html")
                                             << QByteArray("<p>no</p>") << "Exception: 401:null";
        // A server_message that is not text counts as no message.
        QTest::newRow("profile 403 numeric message")
            << "getProfileDetails" << 403 << json << QByteArray(R"({"server_message":3})")
            << "Exception: 403:null";
        // Any 2xx such as 299 is accepted for the profile, and 201 for the lead details, but the
        // connected-sources routine refuses 201.
        QTest::newRow("profile 299 accepted")
            << "getProfileDetails" << 299 << json << QByteArray("{}") << "";
        QTest::newRow("profile 200 list")
            << "getProfileDetails" << 200 << json << QByteArray("[]") << "TypeError";
        QTest::newRow("lead 500") << "getLeadDetails" << 500 << json
                                  << QByteArray(R"({"server_message":"x"})")
                                  << "Exception: Internal server error";
        QTest::newRow("lead 201 accepted")
            << "getLeadDetails" << 201 << json << QByteArray("{}") << "";
        QTest::newRow("client sources 201")
            << "getClientConnectedSources" << 201 << json
            << QByteArray(R"({"server_message":"Created"})") << "Exception: 201:Created";
        // For connected sources, a 5xx with a text server_message reports that message without the
        // status, while an HTML body or a null message gives the fixed internal error text.
        QTest::newRow("client sources 502 server message")
            << "getClientConnectedSources" << 502 << json
            << QByteArray(R"({"server_message":"Upstream down"})") << "Exception: Upstream down";
        QTest::newRow("client sources 502 html")
            << "getClientConnectedSources" << 502 << QByteArray("text/html")
            << QByteArray("<html>Bad gateway</html>") << "Exception: Internal server error";
        QTest::newRow("client sources 500 null message")
            << "getClientConnectedSources" << 500 << json
            << QByteArray(R"({"server_message":null})") << "Exception: Internal server error";
        QTest::newRow("client sources 404")
            << "getClientConnectedSources" << 404 << json
            << QByteArray(R"({"server_message":"No client"})") << "Exception: 404:No client";
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        const Routine r = routine(name);
        m_service->on(r.method, r.path, ScriptedResponse::raw(status, body, contentType));
        const std::optional<QString> text = failureText(r.call());
        // An empty expected failure means the routine must succeed; otherwise the failure text
        // must begin with the expected one.
        if (failure.isEmpty()) {
            QCOMPARE(text, std::nullopt);
        } else {
            QVERIFY2(text, "the routine succeeded");
            QVERIFY2(text->startsWith(failure), qPrintable(*text));
        }
    }

    void declaredCharsetDecodesHtmlAsLatin1() {
        // The body is served labelled text/html, and the expected token decodes each byte as
        // Latin-1, so the two high bytes become two characters rather than one.
        m_service->on("POST", "/api/v1/sso/get-jwt/",
                      ScriptedResponse::raw(200, "{\"access\":\"caf\xc3\xa9\"}", "text/html"));
        QCOMPARE(awaitTask(login("a", "b")), QString::fromLatin1("caf\xc3\xa9"));
    }

    void connectionFailureKeepsTransportText() {
        quint16 closedPort = 0;
        {
            FakeService gone; // its port is closed once it is destroyed
            closedPort = gone.port();
        }
        // Copies the fixture's settings and points only the base URL at the closed port, so the
        // lead request cannot connect.
        ApiSettings settings = m_service->apiSettings();
        settings.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closedPort);
        ScopedApiSettings scoped(settings);
        const auto text = failureText(getLeadDetails(kToken));
        QVERIFY(text);
        // The failure must not look like a service refusal, which begins "Exception: "; the
        // transport's own text is kept.
        QVERIFY2(!text->startsWith("Exception: "), qPrintable(*text));
    }
};

QTEST_GUILESS_MAIN(TestSessionRoutines)
#include "test_session_routines.moc"
