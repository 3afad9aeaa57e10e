/*
 * Tests performRequest and makeRequest against a local FakeService. The areas covered are
 * redirects, bodies and headers, query encoding, multipart uploads, time-outs, answers cut short
 * or too large, resends after a broken connection, failing statuses and paths that could leave the
 * service. Each test gets a new ServiceFixture through init, scripts routes with on, and inspects
 * the requests the service recorded. ScopedTransferTimeout and ScopedAnswerLimit change the
 * transport's limits only for their own scope. The file has its own main: with kExitProbe set in
 * the environment the executable runs as the child that anExitWithARequestUnderWayEndsCleanly
 * starts, and otherwise it runs the tests.
 */
#include "core/app_error.h"
#include "core/http_transport.h"
#include "core/task_utils.h"
#include "core/wembra_ai_handler/session.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Registers the list type so it can be a column of QTest data tables.
Q_DECLARE_METATYPE(QList<WirePiece>)

namespace {

// Environment variable whose presence makes main run the child instead of the tests.
constexpr char kExitProbe[] = "WEMBRA_EXIT_WITH_A_REQUEST_UNDER_WAY";

// The child of anExitWithARequestUnderWayEndsCleanly: the program ends while a request waits
// for a service that never answers.
int exitWithARequestUnderWay(int argc, char** argv) {
    // This path makes its own application because main returns before making one.
    QCoreApplication app(argc, argv);
    FakeService service;
    const ScopedApiSettings settings(service.apiSettings());
    // silence keeps this route from answering, so the request stays under way.
    service.on("GET", "/api/v1/silent/", ScriptedResponse::silence());
    // startDetached runs the coroutine with no one awaiting it. If the coroutine ever resumed it
    // would print "resumed", which the parent looks for on stderr.
    startDetached(
        []() -> QCoro::Task<> {
            co_await performRequest(
                makeRequest("GET", "/api/v1/silent/", HeaderSet::Bearer, "tok"));
            std::fputs("resumed\n", stderr);
        }(),
        "The request under way");
    // Returns as soon as the service has recorded the request, so the program ends with the
    // request sent but unanswered. Exit code 3 means the request never arrived within 10 seconds.
    if (!QTest::qWaitFor([&service] { return !service.requests().isEmpty(); }, 10000))
        return 3;
    return 0;
}

} // namespace

// Request sending rules that every routine relies on.
class TestHttpTransport : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    // Points into the current fixture, so it is valid only between init and cleanup.
    FakeService* m_service = nullptr;

    // Waits for the response. A failed request throws out of here, which the
    // QVERIFY_THROWS_EXCEPTION checks rely on.
    ApiResponse send(const ApiRequest& request) { return awaitTask(performRequest(request)); }

private slots:
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    // A 302 answer to a POST is not followed. The caller gets the 302 with its body, and the
    // service records only one request.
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

    // For a GET, a redirect on the same origin is followed, keeping its query and the bearer
    // header, so the service records two requests.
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

    // A redirect to another origin comes back to the caller unfollowed, and the other service
    // receives nothing, token included.
    void getDoesNotFollowRedirectToAnotherOrigin() {
        FakeService elsewhere;
        m_service->on(
            "GET", "/api/v1/old/",
            ScriptedResponse{302, {{"Location", (elsewhere.baseUrl() + "/steal/").toUtf8()}}, {}});
        const ApiResponse r = send(makeRequest("GET", "/api/v1/old/", HeaderSet::Bearer, "tok"));
        QCOMPARE(r.status, 302);
        QVERIFY(elsewhere.requests().isEmpty());
    }

    // A redirect to itself ends in a TransportError instead of looping forever.
    void redirectLoopFails() {
        m_service->on("GET", "/api/v1/loop/",
                      ScriptedResponse{302, {{"Location", "/api/v1/loop/"}}, {}});
        QVERIFY_THROWS_EXCEPTION(
            TransportError, send(makeRequest("GET", "/api/v1/loop/", HeaderSet::Bearer, "tok")));
    }

    // A form field without a value is rejected as a DataError. settle is called before the check,
    // and then the service must have recorded nothing.
    void formFieldWithoutValueSendsNothing() {
        QVERIFY_THROWS_EXCEPTION(DataError,
                                 send(makeRequest("POST", "/api/v1/feedback/", HeaderSet::Bearer,
                                                  "tok", FormFields{{"reason", std::nullopt}})));
        settle();
        QVERIFY(m_service->requests().isEmpty());
    }

    // A POST without a body sends no Content-Type and an empty body.
    void bodylessPostCarriesNoContentType() {
        m_service->on("POST", "/api/v1/refresh/", ScriptedResponse::json(200, "{}"));
        send(makeRequest("POST", "/api/v1/refresh/", HeaderSet::Bearer, "tok"));
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.header("Content-Type"), QByteArray());
        QCOMPARE(sent.body, QByteArray());
    }

    // PUT is checked as well. Each method must send the form url-encoded, with the space in "a b"
    // turned into +.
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

    // The JSON body must go out compact, with no spaces. In the query, the space becomes +, &
    // becomes %26, and é becomes its UTF-8 bytes, each percent-encoded.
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

    // The part always has exactly its two headers, and the service reads the whole name.
    void multipartStreamsOneFilePart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("disposition");
        QTest::newRow("plain") << "report 1.png"
                               << QByteArray(R"(form-data; name="file"; filename="report 1.png")");
        // The quote is escaped with a backslash, and CR LF become %0D%0A, so the name cannot start
        // a header line of its own.
        QTest::newRow("quote and line break")
            << "a\"b\r\nX-Injected: 1.png"
            << QByteArray("form-data; name=\"file\"; filename=\"a\\\"b%0D%0AX-Injected: 1.png\"");
        // Each backslash is doubled and the quote escaped, so back\slash\".png is sent as
        // back\\slash\\\".png.
        QTest::newRow("backslashes") << "back\\slash\\\".png"
                                     << QByteArray("form-data; name=\"file\"; "
                                                   "filename=\"back\\\\slash\\\\\\\".png\"");
        // A lone CR or LF is percent-encoded in the same way.
        QTest::newRow("lone CR and LF")
            << "a\rb\nc.png" << QByteArray(R"(form-data; name="file"; filename="a%0Db%0Ac.png")");
        // A name that is not ASCII goes out as its raw UTF-8 bytes.
        QTest::newRow("not ascii") << QString::fromUtf8("Zoë €.png")
                                   << QByteArray("form-data; name=\"file\"; filename=\"Zo\xc3\xab "
                                                 "\xe2\x82\xac.png\"");
    }
    // Writes a small file under the row's name and uploads it as a MultipartFile. The body must
    // hold exactly one part, with the expected disposition and octet-stream headers, its file name
    // read back in full, and its content unchanged.
    void multipartStreamsOneFilePart() {
        QFETCH(QString, name);
        QFETCH(QByteArray, disposition);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG-bytes");
        file.close();
        m_service->on("POST", "/api/v1/up/", ScriptedResponse::json(200, "{}"));
        send(makeRequest("POST", "/api/v1/up/", HeaderSet::BearerRequestKey, "tok",
                         MultipartFile{path}));
        const RecordedRequest& sent = m_service->requests().first();
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const QList<MultipartPart> parts = sent.multipartParts();
        QCOMPARE(parts.size(), 1);
        const QList<QByteArray> headers = {"Content-Disposition: " + disposition,
                                           "Content-Type: application/octet-stream"};
        QCOMPARE(parts.first().headerLines, headers);
        QCOMPARE(parts.first().fileName(), std::optional<QString>(name));
        QCOMPARE(parts.first().content, QByteArray("\x89PNG-bytes"));
    }

    // A service that takes the request and never answers: the request fails after the time-out.
    void aSilentServiceFailsAfterTheTimeOut_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("form");
        QTest::newRow("GET") << QByteArray("GET") << false;
        QTest::newRow("POST with a form") << QByteArray("POST") << true;
    }
    // With a 300 ms time-out, a route that never answers fails after at least 250 ms, with a
    // message that gives the wait in seconds. The request reached the service exactly once.
    void aSilentServiceFailsAfterTheTimeOut() {
        QFETCH(QByteArray, method);
        QFETCH(bool, form);
        const ScopedTransferTimeout shortWait(std::chrono::milliseconds(300));
        m_service->on(method, "/api/v1/silent/", ScriptedResponse::silence());
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> failure = failureText(performRequest(
            makeRequest(method, "/api/v1/silent/", HeaderSet::Bearer, "tok",
                        form ? RequestBody(FormFields{{"a", "1"}}) : RequestBody())));
        QVERIFY(clock.elapsed() >= 250);
        QCOMPARE(failure, std::optional<QString>("Request timed out: the service sent nothing for "
                                                 "0.3 seconds"));
        QCOMPARE(m_service->requests().size(), 1);
    }

    // The program ends with a request under way: the exit neither crashes nor hangs (the
    // transport's thread stops while the application stands), the waiting caller is not
    // resumed with a failure of the exit's making, and the sanitizers find nothing lost.
    void anExitWithARequestUnderWayEndsCleanly() {
        // Runs this same executable again with kExitProbe set, so main takes the child path. The
        // child passes when it exits normally with code 0 and never prints "resumed".
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kExitProbe), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray errors = child.readAllStandardError();
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, errors.constData());
        QVERIFY2(!errors.contains("resumed"), errors.constData());
    }

    // The default is 30 seconds. The scoped setting changes it only inside its block and restores
    // it afterwards.
    void theTimeOutIsThirtySecondsUnlessATestSetsOne() {
        QCOMPARE(transferTimeout(), std::chrono::milliseconds(30'000));
        {
            const ScopedTransferTimeout shortWait(std::chrono::milliseconds(5));
            QCOMPARE(transferTimeout(), std::chrono::milliseconds(5));
        }
        QCOMPARE(transferTimeout(), std::chrono::milliseconds(30'000));
    }

    // What arrives on the wire decides: a reply that ends in a network error fails whatever
    // its status; a body that keeps coming is never cut by the time-out.
    void answersOnTheWire_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QList<WirePiece>>("wire");
        QTest::addColumn<bool>("complete");
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        const QByteArray notFound = "HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\n";
        QTest::newRow("whole body, then closed")
            << QByteArray("POST")
            << QList<WirePiece>{{ok + "Content-Length: 16\r\n\r\n" + R"({"access":"tok"})"}}
            << true;
        // With no Content-Length, the close ends the body, and the answer counts as complete.
        QTest::newRow("no length, ended by the close")
            << QByteArray("POST") << QList<WirePiece>{{ok + "\r\n" + R"({"access":"tok"})"}}
            << true;
        // The body comes in four pieces spread over more time than the time-out allows in total,
        // and it is still read whole because data keeps arriving.
        QTest::newRow("a trickle longer than the time-out")
            << QByteArray("GET")
            << QList<WirePiece>{{ok + "Content-Length: 16\r\n\r\n" + "{\"acc"},
                                {"ess\"", 150},
                                {":\"to", 150},
                                {"k\"}", 150}}
            << true;
        // A Content-Length of 100 with only 16 bytes sent fails, whatever the method or the
        // status.
        QTest::newRow("200 short of its length")
            << QByteArray("POST")
            << QList<WirePiece>{{ok + "Content-Length: 100\r\n\r\n" + R"({"access":"tok"})"}}
            << false;
        QTest::newRow("GET short of its length")
            << QByteArray("GET")
            << QList<WirePiece>{{ok + "Content-Length: 100\r\n\r\n" + R"({"access":"tok"})"}}
            << false;
        QTest::newRow("404 short of its length")
            << QByteArray("POST") << QList<WirePiece>{{notFound + "Content-Length: 100\r\n\r\n{}"}}
            << false;
        // Chunked data without the final zero-size chunk counts as incomplete.
        QTest::newRow("chunked without its last chunk")
            << QByteArray("POST")
            << QList<WirePiece>{{ok + "Transfer-Encoding: chunked\r\n\r\n10\r\n" +
                                 R"({"access":"tok"})" + "\r\n"}}
            << false;
        // The headers never end, so no answer can be formed.
        QTest::newRow("closed after the status line")
            << QByteArray("POST") << QList<WirePiece>{{"HTTP/1.1 200 OK\r\n"}} << false;
    }
    // Complete rows must give status 200 and the exact body. Incomplete rows must throw a
    // TransportError.
    void answersOnTheWire() {
        QFETCH(QByteArray, method);
        QFETCH(QList<WirePiece>, wire);
        QFETCH(bool, complete);
        const ScopedTransferTimeout shortWait(std::chrono::milliseconds(300));
        m_service->on(method, "/api/v1/wire/", ScriptedResponse::onTheWire(wire));
        const ApiRequest request = makeRequest(method, "/api/v1/wire/", HeaderSet::Bearer, "tok");
        if (complete) {
            const ApiResponse r = send(request);
            QCOMPARE(r.status, 200);
            QCOMPARE(r.body, QByteArray(R"({"access":"tok"})"));
        } else {
            QVERIFY_THROWS_EXCEPTION(TransportError, send(request));
        }
    }

    // The network layer sends a request again by itself when its connection breaks before the
    // answer. A read may go out twice; a request that changes data fails instead, here on a
    // kept-alive connection that the service resets once it has read the request.
    void aRequestThatChangesDataGoesOutOnce_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("body"); // none, form, json, file
        QTest::newRow("GET may go out again") << QByteArray("GET") << "none";
        QTest::newRow("POST with a form") << QByteArray("POST") << "form";
        QTest::newRow("POST with JSON") << QByteArray("POST") << "json";
        QTest::newRow("POST without a body") << QByteArray("POST") << "none";
        QTest::newRow("POST with a file") << QByteArray("POST") << "file";
        QTest::newRow("DELETE with a form") << QByteArray("DELETE") << "form";
        QTest::newRow("PATCH with a form") << QByteArray("PATCH") << "form";
    }
    // A first GET to the warm route makes the later request go out on a kept-alive connection. The
    // invite route resets the connection on its first call and answers 200 after that. For a GET
    // the layer resends the request, which succeeds, and two requests are recorded. Every other
    // row fails with "not sent again", and the call count stays at 1.
    void aRequestThatChangesDataGoesOutOnce() {
        QFETCH(QByteArray, method);
        QFETCH(QString, body);
        // The directory has to exist until the upload reads the file.
        QTemporaryDir dir;
        // Stays a default RequestBody for the rows without a body.
        RequestBody sent;
        if (body == u"form") {
            sent = FormFields{{"email", "ann@x"}};
        } else if (body == u"json") {
            sent = Json{{"report_id", 7}};
        } else if (body == u"file") {
            QFile file(dir.filePath("clients.csv"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("email\nann@x\n");
            file.close();
            sent = MultipartFile{file.fileName()};
        }
        int calls = 0;
        m_service->on(method, "/api/v1/invite/", [&calls](const RecordedRequest&) {
            return ++calls == 1 ? ScriptedResponse::connectionReset()
                                : ScriptedResponse::json(200, "{}");
        });
        m_service->on("GET", "/api/v1/warm/", ScriptedResponse::json(200, "{}"));
        // The connection that the request then goes out on has served an answer already.
        QCOMPARE(send(makeRequest("GET", "/api/v1/warm/", HeaderSet::Bearer, "tok")).status, 200);

        const ApiRequest request =
            makeRequest(method, "/api/v1/invite/", HeaderSet::Bearer, "tok", sent);
        if (method == "GET") {
            QCOMPARE(send(request).status, 200);
            QCOMPARE(m_service->requestsTo("/api/v1/invite/").size(), 2);
            return;
        }
        const std::optional<QString> failure = failureText(performRequest(request));
        QVERIFY(failure);
        QVERIFY2(failure->contains(QLatin1String("not sent again")), qPrintable(*failure));
        // Anything sent again would have been read before this later answer.
        QCOMPARE(send(makeRequest("GET", "/api/v1/warm/", HeaderSet::Bearer, "tok")).status, 200);
        QCOMPARE(m_service->requestsTo("/api/v1/invite/").size(), 1);
        QCOMPARE(calls, 1);
    }

    // An answer past the size limit fails at once as a connection error with its own message,
    // whether its length is announced or it just keeps coming; one within the limit is read.
    void answersPastTheSizeLimitFail_data() {
        QTest::addColumn<QList<WirePiece>>("wire");
        QTest::addColumn<bool>("read");
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        // 2047 two-byte pairs plus the opening bracket, the last 1 and the closing bracket: one
        // byte past the 4096 limit.
        const QByteArray list = "[" + QByteArray("1,").repeated(2047) + "1]"; // 4,097 bytes
        // A length announced past the limit fails at once, without waiting for a body that never
        // comes or for the time-out.
        QTest::newRow("announced past the limit, then silent")
            << QList<WirePiece>{{ok + "Content-Length: 100000000\r\n\r\n["}} << false;
        // Sends the first 3000 bytes, then the rest in a later piece, so the limit is crossed
        // while reading.
        QTest::newRow("no length, past the limit")
            << QList<WirePiece>{{ok + "\r\n" + list.left(3000)}, {list.mid(3000), 20}} << false;
        QTest::newRow("chunked, past the limit")
            << QList<WirePiece>{{ok + "Transfer-Encoding: chunked\r\n\r\n"},
                                {QByteArray::number(list.size(), 16) + "\r\n" + list + "\r\n", 20},
                                {"0\r\n\r\n"}}
            << false;
        // Exactly 4096 bytes is within the limit.
        QTest::newRow("within the limit")
            << QList<WirePiece>{{ok + "Content-Length: 4096\r\n\r\n" + list.left(4096)}} << true;
    }
    // Sets the limit to 4096 for this test only. A rejected answer fails with a message that names
    // the limit.
    void answersPastTheSizeLimitFail() {
        QFETCH(QList<WirePiece>, wire);
        QFETCH(bool, read);
        const ScopedAnswerLimit limit(4096);
        m_service->on("GET", "/api/v1/big/", ScriptedResponse::onTheWire(wire));
        const ApiRequest request = makeRequest("GET", "/api/v1/big/", HeaderSet::Bearer, "tok");
        if (read) {
            QCOMPARE(send(request).body.size(), 4096);
            return;
        }
        QCOMPARE(failureText(performRequest(request)),
                 std::optional<QString>("The service's answer is larger than 4096 bytes and was "
                                        "not read"));
    }

    // As measured: a sign-in answer cut off after its status gave a token.
    void aCutOffSignInAnswerGivesNoToken() {
        // The headers declare 64 bytes, but only 16 are sent before the close.
        m_service->on("POST", "/api/v1/sso/get-jwt/",
                      ScriptedResponse::onTheWire({{"HTTP/1.1 200 OK\r\nContent-Type: "
                                                    "application/json\r\nContent-Length: 64\r\n\r\n"
                                                    R"({"access":"tok"})"}}));
        // A transport failure, with the network layer's own text, not a token or a DataError.
        QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(wembra_ai_handler::login(
                                                     QStringLiteral("ana"), QStringLiteral("pw"))));
    }

    // Qt marks failing statuses as errors too; those still reach the routine with their body.
    void failingStatusesReachTheCaller_data() {
        QTest::addColumn<int>("status");
        for (const int status :
             {400, 401, 403, 404, 405, 409, 410, 418, 422, 429, 500, 501, 502, 503, 504, 599})
            QTest::addRow("%d", status) << status;
    }
    // A POST answered with any of these statuses returns normally, with that status and its body,
    // instead of throwing.
    void failingStatusesReachTheCaller() {
        QFETCH(int, status);
        m_service->on("POST", "/api/v1/x/",
                      ScriptedResponse::json(status, R"({"server_message":"no"})"));
        const ApiResponse r = send(
            makeRequest("POST", "/api/v1/x/", HeaderSet::Bearer, "tok", FormFields{{"a", "1"}}));
        QCOMPARE(r.status, status);
        QCOMPARE(r.body, QByteArray(R"({"server_message":"no"})"));
    }

    // The bearer token goes wherever the address points: a path that could leave the service is
    // refused before any traffic. "{elsewhere}" stands for another local service's host and port.
    void addressesStayOnTheService_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        // The text after the at sign would become the host, with everything before it taken as
        // user info.
        QTest::newRow("user info before another host") << "@{elsewhere}/x" << false;
        QTest::newRow("longer host name") << ".other.example/x" << false;
        QTest::newRow("another port") << ":1/x" << false;
        QTest::newRow("network path") << "//{elsewhere}/x" << false;
        QTest::newRow("three slashes") << "///x" << false;
        QTest::newRow("relative") << "x" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("query only") << "?x=1" << false;
        // Dot segments are refused rather than resolved, whether plain, percent-encoded or a
        // single dot.
        QTest::newRow("dot segments") << "/api/v1/../.." << false;
        QTest::newRow("dot segment turning into a network path") << "/.//{elsewhere}/x" << false;
        QTest::newRow("encoded dot segment") << "/api/v1/%2E%2e/x/" << false;
        QTest::newRow("single dot") << "/api/./v1/" << false;
        QTest::newRow("backslash") << "/\\{elsewhere}/x" << false;
        QTest::newRow("service path") << "/api/v1/account/reports/options/" << true;
        QTest::newRow("root") << "/" << true;
        // Dots inside names, and an at sign after the first slash, stay part of the path and are
        // accepted.
        QTest::newRow("dots inside names") << "/api/v1/a.b/..c/.d/" << true;
        QTest::newRow("at sign inside the path") << "/api/v1/x@{elsewhere}/" << true;
    }
    // {elsewhere} is replaced with the second service's host and port. The route on the main
    // service is registered at the decoded path, so accepted rows reach it. Refused rows throw a
    // DataError with nothing sent. In every row the other service receives nothing.
    void addressesStayOnTheService() {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        FakeService elsewhere;
        elsewhere.on("GET", "/x", ScriptedResponse::json(200, "{}"));
        path.replace(QStringLiteral("{elsewhere}"),
                     QStringLiteral("127.0.0.1:%1").arg(elsewhere.port()));
        const QString served = QUrl::fromEncoded(path.toUtf8()).path();
        m_service->on("GET", served, ScriptedResponse::json(200, "{}"));
        const ApiRequest request = makeRequest("GET", path, HeaderSet::Bearer, "tok");
        if (accepted) {
            QCOMPARE(send(request).status, 200);
            QCOMPARE(m_service->requests().size(), 1);
            QCOMPARE(m_service->requests().first().path, served);
        } else {
            QVERIFY_THROWS_EXCEPTION(DataError, send(request));
            settle();
            QVERIFY(m_service->requests().isEmpty());
        }
        QVERIFY(elsewhere.requests().isEmpty());
    }
};

// The probe is checked before any application exists, so the child can make its own.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kExitProbe))
        return exitWithARequestUnderWay(argc, argv);
    QCoreApplication app(argc, argv);
    TestHttpTransport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_http_transport.moc"
