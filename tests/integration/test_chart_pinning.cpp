/*
 * Integration tests for chart pinning against a fake service. addToDashboard posts each chat event
 * to the add-graph path, one request per event and in order, and reports each outcome through a
 * ShowNotice callback that the test records into m_notices. eventForChart maps a flat chart index
 * across all events to the event that pins it. init builds a fresh FakeService and
 * ScopedApiSettings aimed at it, and cleanup drops the settings before it deletes the service.
 */
#include "features/chat/chart_pinning.h"
#include "support/fake_service.h"
#include "support/task_helpers.h"

#include <QTest>

using namespace chart_pinning;

namespace {

// The token is only compared with the bearer token the service receives, so its contents do not
// matter.
const QString kToken = QStringLiteral("header.payload.sig");
const QString kAddPath = QStringLiteral("/api/v1/dashboards/add-graph-to-dashboard/");

// Events as the chat socket sends them: one chart each, or several in "tiles".
const QString kOneChart =
    R"({"event":"dash","text":"","tiles":[{"graph_type":"bar","title":"A","data":[]}]})";
// Three tiles in one event, so flat chart indices 0, 1 and 2 all fall in event 0.
const QString kThreeCharts =
    R"({"event":"dash","text":"","tiles":[{"title":"A"},{"title":"B"},{"title":"C"}]})";
// Charts may also come under "charts" rather than "tiles", and eventForChart counts both as
// charts.
const QString kTwoCharts = R"({"event":"dash","text":"","charts":[{"title":"D"},{"title":"E"}]})";
// Its tile has a single data point, so it carried no chart.
const QString kNoChart =
    R"({"event":"dash","text":"","tile":{"title":"x","metadata":{"data_points":1}}})";

// %1 is filled with the running reply count, so each notice shows which reply produced it.
const QString kNumberedReply = R"({"server_message":"Added %1"})";

// The defaulted == lets QCOMPARE compare whole recorded lists of notices.
struct Notice {
    QString message;
    QString title;
    bool operator==(const Notice&) const = default;
};

} // namespace

// Registers std::optional<int> so it can serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<int>)

// Pinning an answer's charts: one request per event, the notices, and which chart offers it.
class TestChartPinning : public QObject {
    Q_OBJECT

    FakeService* m_service = nullptr;
    // Optional so that init can rebuild the settings for each new service and cleanup can drop
    // them first.
    std::optional<ScopedApiSettings> m_settings;
    QList<Notice> m_notices;

    // The callback captures this, so it must not outlive the test object.
    ShowNotice recorder() {
        return [this](const QString& message, const QString& title) {
            m_notices.append({message, title});
        };
    }

private slots:
    void init() {
        m_service = new FakeService;
        // These settings route addToDashboard's requests to this test's service.
        m_settings.emplace(m_service->apiSettings());
        m_notices.clear();
    }
    void cleanup() {
        m_settings.reset();
        delete m_service;
    }

    void everyEventIsPostedInOrder() {
        int replies = 0;
        m_service->on("POST", kAddPath, [&replies](const RecordedRequest&) {
            ++replies;
            // The first reply reads "Added 1" and the second "Added 2", so the notices below prove
            // both the order and the count.
            return ScriptedResponse::json(201, kNumberedReply.arg(replies).toUtf8());
        });
        awaitTask(addToDashboard(kToken, {kOneChart, kTwoCharts}, recorder()));
        const QList<RecordedRequest> posts = m_service->requestsTo(kAddPath);
        QCOMPARE(posts.size(), 2);
        // Each event's raw JSON text is posted unchanged as the graph_data form field.
        QCOMPARE(posts[0].formFields().value("graph_data"), kOneChart);
        QCOMPARE(posts[1].formFields().value("graph_data"), kTwoCharts);
        QCOMPARE(posts[0].bearerToken(), kToken);
        // On a 201 reply the notice message is the reply's server_message and the title is "Graph
        // Added".
        QCOMPARE(m_notices,
                 (QList<Notice>{{"Added 1", "Graph Added"}, {"Added 2", "Graph Added"}}));
    }

    void withoutATokenNothingIsPosted() {
        // Without a token, no request is made and a single not-authenticated notice is shown.
        awaitTask(addToDashboard(std::nullopt, {kOneChart}, recorder()));
        QVERIFY(m_service->requests().isEmpty());
        QCOMPARE(m_notices, (QList<Notice>{{"You are not authenticated. Please log in again.",
                                            "Not Authenticated"}}));
    }

    // Only 201 counts as success, so even 200 stops the run.
    void theFirstFailureStopsTheRest_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("missing parameters") << 428;
        QTest::newRow("200 is not 201") << 200;
    }
    void theFirstFailureStopsTheRest() {
        QFETCH(int, status);
        // Only the second event fails, and the first and third would succeed if posted.
        m_service->on("POST", kAddPath, [status](const RecordedRequest& request) {
            if (request.formFields().value("graph_data") == kTwoCharts)
                return ScriptedResponse::json(status, R"({"server_message":"no"})");
            return ScriptedResponse::json(201, "{}");
        });
        awaitTask(addToDashboard(kToken, {kOneChart, kTwoCharts, kThreeCharts}, recorder()));
        // Two requests: once the second event fails, the third is never posted.
        QCOMPARE(m_service->requestsTo(kAddPath).size(), 2);
        // A 201 reply of "{}" has no server_message, so the generic success text is shown.
        QCOMPARE(
            m_notices,
            (QList<Notice>{{"Success! The graph has been added to your dashboard.", "Graph Added"},
                           {"Failed to add graph to dashboard. Please try again or contact "
                            "your administrator.",
                            "Add Graph Failed"}}));
    }

    void anUnreachableServiceIsAFailedPost() {
        // The settings still aim at the closed service's port.
        delete m_service;
        m_service = new FakeService;
        awaitTask(addToDashboard(kToken, {kOneChart, kTwoCharts}, recorder()));
        // The first post cannot connect, so one failure notice is raised and the second event is
        // never tried.
        QCOMPARE(m_notices.size(), 1);
        QCOMPARE(m_notices[0].title, QStringLiteral("Add Graph Failed"));
    }

    // Only the first chart of each event offers pinning, and it pins the event that carried
    // it: an event of several charts pins them all at once.
    void eventForChart_data() {
        // chart is a flat index over every event's charts, and event is the expected event index
        // or nullopt.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("chart");
        QTest::addColumn<std::optional<int>>("event");
        const QStringList one{kThreeCharts};
        QTest::newRow("three from one event: first") << one << 0 << std::optional<int>(0);
        // Later charts of a multi-chart event give nullopt, because only the first chart offers
        // pinning.
        QTest::newRow("three from one event: second") << one << 1 << std::optional<int>();
        QTest::newRow("three from one event: third") << one << 2 << std::optional<int>();
        const QStringList two{kOneChart, kTwoCharts};
        // kOneChart holds one chart, so flat index 1 is the first chart of the second event.
        QTest::newRow("second event's first chart") << two << 1 << std::optional<int>(1);
        QTest::newRow("second event's second chart") << two << 2 << std::optional<int>();
        // The two events hold three charts in all, so index 3 matches nothing.
        QTest::newRow("past the charts") << two << 3 << std::optional<int>();
        const QStringList skipping{kNoChart, kTwoCharts};
        // kNoChart contributes no charts, so index 0 lands on the first chart of kTwoCharts, in
        // event 1.
        QTest::newRow("an event without charts is skipped")
            << skipping << 0 << std::optional<int>(1);
        QTest::newRow("no events") << QStringList() << 0 << std::optional<int>();
        // Text that fails to parse counts as zero charts, so index 0 belongs to event 1.
        QTest::newRow("unreadable event carried nothing")
            << QStringList{"not json", kOneChart} << 0 << std::optional<int>(1);
    }
    void eventForChart() {
        QFETCH(QStringList, events);
        QFETCH(int, chart);
        QFETCH(std::optional<int>, event);
        QCOMPARE(chart_pinning::eventForChart(events, chart), event);
    }
};

// A GUI-less main, since no widgets are created.
QTEST_GUILESS_MAIN(TestChartPinning)
#include "test_chart_pinning.moc"
