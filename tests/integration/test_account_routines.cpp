/*
 * Runs the account routines for password reset, tenant verification and the greeting against the
 * fixture's fake service, then checks what they sent and what they returned. A name in each data
 * row picks a Routine from routine(), which holds its method, its path and a call with fixed
 * arguments. headersAndBodies scripts a 200 answer and checks the single recorded request. answers
 * scripts a status and a body, then compares the text of the routine's value or failure. init
 * builds a fresh fixture for each test function and cleanup destroys it, so scripted answers and
 * recorded requests never carry over between rows.
 */
#include "core/wembra_ai_handler/account.h"
#include "support/routine_case.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

#include <functional>

using namespace wembra_ai_handler;

namespace {

// The greeting's expected Authorization header is "Bearer " followed by this token, so the two
// must stay in step.
const QString kToken = QStringLiteral("header.payload.sig");
const QString kGreetingPath = QStringLiteral("/api/v1/app/ask-wembra/greeting/");
const QString kVerifyPath = QStringLiteral("/api/v1/core/tenant/verify/");

// Maps a data row's name to its request. Any name that matches none of the branches falls through
// to fetchGreeting, so a misspelled row name silently tests the greeting instead.
Routine routine(const QString& name) {
    if (name == "initResetPassword")
        return {"POST", "/api/v1/account/profile/start-reset-password/", [] {
                    return initResetPassword("ann+x@firm.example");
                }};
    if (name == "finishResetPassword")
        return {"POST", "/api/v1/account/profile/reset-password/", [] {
                    // The email and password hold '+', '@', a space and '&', so the expected
                    // bodies check the form encoding: %2B, %40, '+' for the space and %26.
                    return finishResetPassword("ann+x@firm.example", "123456", "p@ss word&1");
                }};
    if (name == "verifyATenant")
        return {"POST", kVerifyPath, [] {
                    return verifyATenant("ann+x@firm.example", "9876");
                }};
    return {"GET", kGreetingPath, [] {
                return fetchGreeting(kToken);
            }};
}

} // namespace

// The account routines against a recording fake service: headers, bodies, results and failure
// texts.
class TestAccountRoutines : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeService* m_service = nullptr;

private slots:
    // m_service points into the optional fixture, so it is valid only between init and cleanup's
    // reset.
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    void headersAndBodies_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<HeaderList>("headers");
        QTest::addColumn<QByteArray>("body");
        // Every routine except the greeting sends the app token with "Token " and a form content
        // type. The greeting sends the user's bearer token and the request key instead, with no
        // body.
        const QByteArray level = test_credentials::kExecuteLevel;
        const QByteArray app = QByteArray("Token ") + test_credentials::kApiToken;
        const QByteArray form = "application/x-www-form-urlencoded";
        const HeaderList appHeaders{
            {"Authorization", app}, {"execute-level", level}, {"Content-Type", form}};
        QTest::newRow("initResetPassword")
            << "initResetPassword" << appHeaders << QByteArray("email=ann%2Bx%40firm.example");
        QTest::newRow("finishResetPassword")
            << "finishResetPassword" << appHeaders
            << QByteArray("email=ann%2Bx%40firm.example&code=123456&password=p%40ss+word%261");
        QTest::newRow("verifyATenant") << "verifyATenant" << appHeaders
                                       << QByteArray("email=ann%2Bx%40firm.example&code=9876");
        QTest::newRow("fetchGreeting")
            << "fetchGreeting"
            << HeaderList{{"Authorization", "Bearer " + kToken.toUtf8()},
                          {"execute-level", level},
                          {"ask-wembra-request", test_credentials::kRequestKey}}
            << QByteArray();
    }
    void headersAndBodies() {
        QFETCH(QString, name);
        QFETCH(HeaderList, headers);
        QFETCH(QByteArray, body);
        const Routine r = routine(name);
        // One answer serves all four routines: the reset and verify routines read "server_message"
        // and the greeting reads "greeting".
        m_service->on(r.method, r.path,
                      ScriptedResponse::json(200, R"({"server_message":"Sent","greeting":"Hi"})"));
        awaitTask(r.call());
        // Exactly one request must go out, so a retry or an extra call fails the row.
        QCOMPARE(m_service->requests().size(), 1);
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.method, r.method);
        QCOMPARE(sent.programHeaders(), headers);
        QCOMPARE(sent.body, body);
    }

    void answers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result"); // the value, or the failure's text
        QTest::newRow("reset start gives the service's message")
            << "initResetPassword" << 200 << QByteArray(R"({"server_message":"Code sent"})")
            << "Code sent";
        // A failing status with a server message gives "Exception: status:message".
        QTest::newRow("reset finish 404")
            << "finishResetPassword" << 404 << QByteArray(R"({"server_message":"No such user"})")
            << "Exception: 404:No such user";
        QTest::newRow("verify 400 with server message")
            << "verifyATenant" << 400 << QByteArray(R"({"server_message":"Wrong code"})")
            << "Exception: 400:Wrong code";
        // Without a server message, 503 gives a generic text that does not carry the status.
        QTest::newRow("verify 503")
            << "verifyATenant" << 503 << QByteArray("{}") << "Exception: Internal server error";
        // A 200 answer that lacks "server_message" fails as a type error rather than returning an
        // empty result.
        QTest::newRow("verify success without a message")
            << "verifyATenant" << 200 << QByteArray(R"({"detail":"ok"})")
            << R"(TypeError: missing member "server_message")";
        // The greeting is trimmed, and the trimming removes the newline as well as the spaces.
        QTest::newRow("greeting with blanks around it")
            << "fetchGreeting" << 200 << QByteArray(R"({"greeting":"  Good day, Lena!\n "})")
            << "Good day, Lena!";
        // A greeting that is empty after trimming counts as a failure, the same as a missing, null
        // or non-JSON greeting.
        QTest::newRow("greeting of only blanks")
            << "fetchGreeting" << 200 << QByteArray(R"({"greeting":"   "})")
            << "Exception: Internal Error, Fetching a greeting failed.";
        QTest::newRow("greeting missing")
            << "fetchGreeting" << 200 << QByteArray("{}")
            << "Exception: Internal Error, Fetching a greeting failed.";
        QTest::newRow("greeting null")
            << "fetchGreeting" << 200 << QByteArray(R"({"greeting":null})")
            << "Exception: Internal Error, Fetching a greeting failed.";
        QTest::newRow("greeting not JSON")
            << "fetchGreeting" << 200 << QByteArray("<html>")
            << "Exception: Internal Error, Fetching a greeting failed.";
        // A numeric greeting is turned into its text rather than rejected.
        QTest::newRow("greeting numeric")
            << "fetchGreeting" << 200 << QByteArray(R"({"greeting":42})") << "42";
        QTest::newRow("greeting 300 counts as success")
            << "fetchGreeting" << 300 << QByteArray(R"({"greeting":"Hello"})") << "Hello";
        // The greeting's failures carry the status and its own message, not the service's
        // "server_message".
        QTest::newRow("greeting 401")
            << "fetchGreeting" << 401 << QByteArray(R"({"server_message":"Not authenticated"})")
            << "Exception: 401:Fetching a greeting failed.";
        QTest::newRow("greeting 500") << "fetchGreeting" << 500 << QByteArray("{}")
                                      << "Exception: 500:Fetching a greeting failed.";
    }
    void answers() {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        const Routine r = routine(name);
        m_service->on(r.method, r.path, ScriptedResponse::json(status, body));
        // outcome() turns a value or a failure into one string, so success rows and failure rows
        // share the result column.
        QCOMPARE(outcome(r), result);
    }

    // The raw body is UTF-8 but is labelled text/html, so the accented character in the expected
    // text survives only if the routine decodes as UTF-8 whatever the header says.
    void theGreetingIsReadAsUtf8WhateverTheHeaders() {
        m_service->on(
            "GET", kGreetingPath,
            ScriptedResponse::raw(200, "{\"greeting\":\"Caf\xc3\xa9 time\"}", "text/html"));
        QCOMPARE(awaitTask(fetchGreeting(kToken)), QStringLiteral("Caf\u00e9 time"));
    }
};

// The routines need an event loop but no GUI, so the tests run under a core application.
QTEST_GUILESS_MAIN(TestAccountRoutines)
#include "test_account_routines.moc"
