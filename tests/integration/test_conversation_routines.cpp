/*
 * Runs uploadFile, resetConversation and sendFeedback against a FakeService kept in an optional
 * fixture. init recreates that fixture and cleanup destroys it, with m_service pointing into the
 * current one. Each routine's request is checked for its headers, including the ask-wembra-request
 * key, and for its body. Status rows check whether each routine succeeds or which failure text it
 * gives. The routines differ in the statuses they accept and in their failure format: upload
 * writes 'status:message', finish writes 'status: message', and feedback accepts only 201.
 */
#include "core/wembra_ai_handler/conversation.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTemporaryDir>
#include <QTest>

using namespace wembra_ai_handler;

namespace {
const QString kToken = QStringLiteral("header.payload.sig");
const QString kUpload = QStringLiteral("/api/v1/app/document/upload/");
const QString kFinish = QStringLiteral("/api/v1/app/ask-wembra/conversation/finish/");
const QString kFeedback = QStringLiteral("/api/v1/app/ask-wembra/conversation/feedback/");
} // namespace

// Upload, conversation finish and feedback against a recording fake service.
class TestConversationRoutines : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeService* m_service = nullptr;

    // Headers shared by finish and feedback, in the order the routines set them; feedback adds
    // Content-Type after them.
    HeaderList requestKeyHeaders() const {
        return {{"Authorization", "Bearer " + kToken.toUtf8()},
                {"execute-level", test_credentials::kExecuteLevel},
                {"ask-wembra-request", test_credentials::kRequestKey}};
    }

private slots:
    // emplace returns the new fixture, so m_service points at the service belonging to this test.
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    void uploadSendsOneFilePartAndAddsTheStatus() {
        QTemporaryDir dir;
        const QString path = dir.filePath("receipt 1.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The non-ASCII leading byte checks that the file contents reach the body unchanged.
        file.write("\x89PNG-bytes");
        file.close();
        m_service->on("POST", kUpload,
                      ScriptedResponse::json(201, R"({"message_id":"m1","summary":"A receipt"})"));

        const Json result = awaitTask(uploadFile(path, kToken));
        // The reply comes back with the HTTP status added under code, here 201.
        QVERIFY(result == Json::parse(R"({"message_id":"m1","summary":"A receipt","code":201})"));

        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.header("ask-wembra-request"), QByteArray(test_credentials::kRequestKey));
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(sent.body.contains(
            R"(Content-Disposition: form-data; name="file"; filename="receipt 1.png")"));
        QVERIFY(sent.body.contains("Content-Type: application/octet-stream"));
        QVERIFY(sent.body.contains("\x89PNG-bytes"));
        // There is exactly one part, the file, and its name with a blank in it is quoted as given.
        QCOMPARE(sent.body.count("Content-Disposition"), 1);
    }

    void uploadFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // empty: the fixed object comes back
        // For 500 and 503, upload does not fail; it returns a fixed object with code 500 and a
        // fixed message, whatever the body.
        QTest::newRow("503 gives the fixed object") << 503 << QByteArray("<html>") << QString();
        QTest::newRow("500 gives the fixed object")
            << 500 << QByteArray(R"({"server_message":"boom"})") << QString();
        QTest::newRow("413 standard")
            << 413 << QByteArray(R"({"server_message":"Too large"})") << "Exception: 413:Too large";
        // Other failures give 'Exception: status:message', with null when server_message is
        // missing.
        QTest::newRow("400 without message") << 400 << QByteArray("{}") << "Exception: 400:null";
    }
    void uploadFailures() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        QFile file(dir.filePath("a.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_service->on("POST", kUpload, ScriptedResponse::json(status, body));
        if (failure.isEmpty()) {
            const Json result = awaitTask(uploadFile(file.fileName(), kToken));
            QVERIFY(
                result ==
                Json::parse(
                    R"({"code":500,"server_message":"There was an unexpected error, please try again later or contact the administrator if the issue persists."})"));
        } else {
            QCOMPARE(failureText(uploadFile(file.fileName(), kToken)).value_or(QString()), failure);
        }
    }

    void resetConversation_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::newRow("200 done") << 200 << QByteArray("{}") << QString();
        // 404 counts as success just like 200, and its body is not parsed, so non-JSON text is
        // accepted.
        QTest::newRow("404 nothing to finish") << 404 << QByteArray("not json") << QString();
        // Statuses other than 200 and 404, up to 500, give 'Exception: status: message' with a
        // blank after the colon, so 409 with Busy gives 'Exception: 409: Busy'.
        QTest::newRow("201 is not accepted")
            << 201 << QByteArray(R"({"server_message":"Made"})") << "Exception: 201: Made";
        QTest::newRow("409 colon and blank")
            << 409 << QByteArray(R"({"server_message":"Busy"})") << "Exception: 409: Busy";
        QTest::newRow("401 without message") << 401 << QByteArray("{}") << "Exception: 401: null";
        QTest::newRow("502") << 502 << QByteArray("<html>") << "Exception: Internal server error";
    }
    void resetConversation() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        m_service->on("POST", kFinish, ScriptedResponse::json(status, body));
        const auto text = failureText(wembra_ai_handler::resetConversation(kToken));
        QCOMPARE(text.value_or(QString()), failure);
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.programHeaders(), requestKeyHeaders());
        // Finishing sends no body at all, only the three headers.
        QVERIFY(sent.body.isEmpty());
    }

    void feedback_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        // Feedback succeeds on 201 alone; 200 and 400 fail with the server message.
        QTest::newRow("201 only success") << 201 << QString();
        QTest::newRow("200 fails") << 200 << "Exception: 200: Thanks";
        QTest::newRow("400 fails") << 400 << "Exception: 400: Thanks";
        QTest::newRow("500") << 500 << "Exception: Internal server error";
    }
    void feedback() {
        QFETCH(int, status);
        QFETCH(QString, failure);
        m_service->on("POST", kFeedback,
                      ScriptedResponse::json(status, R"({"server_message":"Thanks"})"));
        const auto text =
            failureText(sendFeedback(kToken, "42", "False", QStringLiteral("Too vague & slow")));
        QCOMPARE(text.value_or(QString()), failure);
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.body, QByteArray("thumb=False&message_id=42&reason=Too+vague+%26+slow"));
        HeaderList headers = requestKeyHeaders();
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
        QCOMPARE(sent.programHeaders(), headers);
    }

    void feedbackWithoutReasonSendsNothing() {
        m_service->on("POST", kFeedback, ScriptedResponse::json(201, "{}"));
        // A nullopt reason fails the task; settle then lets pending work run, so the empty request
        // list proves nothing was sent afterwards either.
        QVERIFY(failureText(sendFeedback(kToken, "42", "False", std::nullopt)));
        settle();
        QVERIFY(m_service->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConversationRoutines)
#include "test_conversation_routines.moc"
