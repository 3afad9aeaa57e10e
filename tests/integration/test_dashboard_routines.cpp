/*
 * Checks the five dashboard routines through a table of Routine entries, so one data-driven test
 * per aspect covers sent requests, successful results and failure texts. Each Routine ties an HTTP
 * method, a path and the one status the routine accepts to a call that yields text. Fetch's JSON
 * result is dumped to text so it compares like the others. On success a routine returns
 * server_message when present, or else a fixed text of its own. On failure the text is 'Exception:
 * ' and then a status-prefixed message taken from a fixed text, server_message, detail or the raw
 * body; statuses of 500 and above give a fixed internal-error text instead.
 */
#include "core/wembra_ai_handler/dashboard.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

#include <functional>

using namespace wembra_ai_handler;

namespace {

const QString kToken = QStringLiteral("header.payload.sig");

// accepted is the status scripted for success paths: add uses 201, and the other four use 200.
struct Routine {
    QByteArray method;
    QString path;
    int accepted;
    std::function<QCoro::Task<QString>()> call; // the result as text
};

// Wraps fetchDashboard so every Routine call has the same Task<QString> shape.
QCoro::Task<QString> fetchAsText() {
    const Json result = co_await fetchDashboard(kToken);
    co_return json::toQString(result.dump());
}

// Any name other than the four tested here falls through to the add routine.
Routine routine(const QString& name) {
    if (name == "fetch")
        return {"GET", "/api/v1/dashboards/dashboard/fetch/", 200, [] {
                    return fetchAsText();
                }};
    if (name == "refresh")
        return {"POST", "/api/v1/dashboards/dashboard/refresh/", 200, [] {
                    return refreshDashboard(kToken);
                }};
    if (name == "reorder")
        return {"PUT", "/api/v1/dashboards/dashboard/reorder-graphs/", 200, [] {
                    return reorderDashboardGraphs(
                        kToken, Json::parse(R"([{"graph_id":"g2","position":0}])"));
                }};
    if (name == "delete")
        return {"DELETE", "/api/v1/dashboards/dashboard/delete-graph/", 200, [] {
                    return deleteGraphFromDashboard(kToken, "g7");
                }};
    return {"POST", "/api/v1/dashboards/add-graph-to-dashboard/", 201, [] {
                return addGraphToDashboard(kToken, R"({"event":"dash"})");
            }};
}

} // namespace

// The five dashboard routines: requests, confirmations, fixed texts and the failure message.
class TestDashboardRoutines : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeService* m_service = nullptr;

private slots:
    void init() { m_service = &m_fixture.emplace().service; }
    void cleanup() { m_fixture.reset(); }

    void requests_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<HeaderList>("headers");
        QTest::addColumn<QByteArray>("body");
        const QByteArray bearer = "Bearer " + kToken.toUtf8();
        const QByteArray level = test_credentials::kExecuteLevel;
        QTest::newRow("fetch") << "fetch"
                               << HeaderList{{"Authorization", bearer}, {"execute-level", level}}
                               << QByteArray();
        QTest::newRow("refresh") << "refresh"
                                 << HeaderList{{"Authorization", bearer}, {"execute-level", level}}
                                 << QByteArray();
        // Reorder sends no execute-level header, unlike the other four.
        QTest::newRow("reorder without execute-level")
            << "reorder"
            << HeaderList{{"Authorization", bearer}, {"Content-Type", "application/json"}}
            << QByteArray(R"({"graph_order":[{"graph_id":"g2","position":0}]})");
        QTest::newRow("delete") << "delete"
                                << HeaderList{{"Authorization", bearer},
                                              {"execute-level", level},
                                              {"Content-Type", "application/json"}}
                                << QByteArray(R"({"graph_id":"g7"})");
        // Add form-encodes its JSON text as graph_data, so braces, quotes and colons become
        // percent escapes.
        QTest::newRow("add") << "add"
                             << HeaderList{{"Authorization", bearer},
                                           {"execute-level", level},
                                           {"Content-Type", "application/x-www-form-urlencoded"}}
                             << QByteArray("graph_data=%7B%22event%22%3A%22dash%22%7D");
    }
    void requests() {
        QFETCH(QString, name);
        QFETCH(HeaderList, headers);
        QFETCH(QByteArray, body);
        const Routine r = routine(name);
        // Scripting the accepted status lets each call finish, so the recorded request can then be
        // inspected.
        m_service->on(r.method, r.path, ScriptedResponse::json(r.accepted, "{}"));
        awaitTask(r.call());
        const RecordedRequest& sent = m_service->requests().first();
        QCOMPARE(sent.method, r.method);
        QCOMPARE(sent.programHeaders(), headers);
        QCOMPARE(sent.body, body);
    }

    void results_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");
        QTest::newRow("fetch object") << "fetch" << QByteArray(R"({"graphs":[],"dashboard":{}})")
                                      << R"({"graphs":[],"dashboard":{}})";
        QTest::newRow("refresh message")
            << "refresh" << QByteArray(R"({"server_message":"Done"})") << "Done";
        // A null server_message counts as missing, so the fixed text is used.
        QTest::newRow("refresh fallback")
            << "refresh" << QByteArray(R"({"server_message":null})")
            << "Your dashboard has been successfully refreshed with the latest known data.";
        QTest::newRow("reorder fallback")
            << "reorder" << QByteArray("{}") << "Dashboard graphs reordered successfully.";
        // A numeric server_message is returned as its text, 3.
        QTest::newRow("reorder number message")
            << "reorder" << QByteArray(R"({"server_message":3})") << "3";
        QTest::newRow("delete fallback")
            << "delete" << QByteArray("{}") << "Graph successfully deleted from your dashboard.";
        QTest::newRow("add fallback")
            << "add" << QByteArray("{}") << "Success! The graph has been added to your dashboard.";
        QTest::newRow("add utf-8 message")
            << "add" << QByteArray("{\"server_message\":\"Pinned \xe2\x9c\x93\"}")
            << QString::fromUtf8("Pinned \xe2\x9c\x93");
    }
    void results() {
        QFETCH(QString, name);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);
        const Routine r = routine(name);
        // Declared as Latin-1 text: the dashboard routines read UTF-8 whatever the headers say.
        m_service->on(r.method, r.path, ScriptedResponse::raw(r.accepted, body, "text/plain"));
        QCOMPARE(awaitTask(r.call()), result);
    }

    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        const QByteArray message = R"({"server_message":"X","detail":"Y"})";
        QTest::newRow("fetch 400 server_message") << "fetch" << 400 << message << "400:X";
        QTest::newRow("fetch 400 detail")
            << "fetch" << 400 << QByteArray(R"({"detail":"Y"})") << "400:Y";
        // server_message wins over detail, a null server_message falls through to detail, and an
        // object with neither gives Request failed.
        QTest::newRow("fetch 400 null message falls to detail")
            << "fetch" << 400 << QByteArray(R"({"server_message":null,"detail":"Y"})") << "400:Y";
        QTest::newRow("fetch 400 empty object")
            << "fetch" << 400 << QByteArray("{}") << "400:Request failed";
        // A body that is not a JSON object, such as HTML or a list, is shown verbatim after the
        // status.
        QTest::newRow("fetch 400 raw body")
            << "fetch" << 400 << QByteArray("<p>Bad request</p>") << "400:<p>Bad request</p>";
        QTest::newRow("fetch 400 list body") << "fetch" << 400 << QByteArray("[1]") << "400:[1]";
        // A numeric detail is shown as its text, 5.
        QTest::newRow("fetch 401 numeric detail")
            << "fetch" << 401 << QByteArray(R"({"detail":5})") << "401:5";
        // 404 gives a fixed text whatever the body; four routines share one text, and delete uses
        // its own.
        QTest::newRow("fetch 404 fixed")
            << "fetch" << 404 << message << "404:Profile cannot be found.";
        // Any status other than the accepted one fails, even a success code, so fetch on 201 gives
        // 201:X.
        QTest::newRow("fetch 201") << "fetch" << 201 << message << "201:X";
        // From 500 upwards the status is dropped and the fixed text shown, and 599 still falls in
        // that range.
        QTest::newRow("fetch 500") << "fetch" << 500 << message << "Internal server error";
        // 428 is fixed only for some routines: fetch passes server_message through, reorder and
        // delete use fixed texts, and add falls back to its fixed text when the message is null or
        // the body is unreadable.
        QTest::newRow("fetch 428 is not fixed") << "fetch" << 428 << message << "428:X";
        QTest::newRow("refresh 404")
            << "refresh" << 404 << QByteArray() << "404:Profile cannot be found.";
        QTest::newRow("refresh 403")
            << "refresh" << 403 << QByteArray("{}") << "403:Request failed";
        QTest::newRow("reorder 428 fixed")
            << "reorder" << 428 << message
            << "428:graph_order parameter missing from request body.";
        QTest::newRow("reorder 404")
            << "reorder" << 404 << message << "404:Profile cannot be found.";
        QTest::newRow("reorder 599") << "reorder" << 599 << message << "Internal server error";
        QTest::newRow("delete 404 fixed")
            << "delete" << 404 << message
            << "404:Graph not found or does not belong to your dashboard.";
        QTest::newRow("delete 428 fixed")
            << "delete" << 428 << message << "428:Missing graph_id parameter.";
        QTest::newRow("delete 409") << "delete" << 409 << message << "409:X";
        QTest::newRow("add 200 is a failure") << "add" << 200 << message << "200:X";
        QTest::newRow("add 428 server message")
            << "add" << 428 << QByteArray(R"({"server_message":"Z"})") << "428:Z";
        QTest::newRow("add 428 null message")
            << "add" << 428 << QByteArray(R"({"server_message":null})")
            << "428:Missing required parameters.";
        QTest::newRow("add 428 unreadable")
            << "add" << 428 << QByteArray("oops") << "428:Missing required parameters.";
        QTest::newRow("add 404") << "add" << 404 << message << "404:Profile cannot be found.";
        QTest::newRow("add 502") << "add" << 502 << message << "Internal server error";
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        const Routine r = routine(name);
        m_service->on(r.method, r.path, ScriptedResponse::raw(status, body, "text/plain"));
        // Every failure text starts with 'Exception: ', so the rows hold only the part after it.
        QCOMPARE(failureText(r.call()).value_or(QString()),
                 QStringLiteral("Exception: ") + failure);
    }

    void rawBodyFallbackUsesTheDeclaredCharset() {
        // Not UTF-8, so not JSON: the body is shown as its declared Latin-1 text.
        m_service->on("GET", "/api/v1/dashboards/dashboard/fetch/",
                      ScriptedResponse::raw(400, "caf\xe9", "text/plain; charset=iso-8859-1"));
        // Comparing against QChar(0xe9) keeps the expected text independent of the source file's
        // encoding.
        QCOMPARE(failureText(fetchDashboard(kToken)).value_or(QString()),
                 QStringLiteral("Exception: 400:caf") + QChar(0xe9));
    }
};

QTEST_GUILESS_MAIN(TestDashboardRoutines)
#include "test_dashboard_routines.moc"
