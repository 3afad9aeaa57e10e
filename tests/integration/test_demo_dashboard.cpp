/*
 * Integration tests for the dashboard kept per account. Each test gets a fresh fixture with the
 * dashboard routes on a fake clock, and tokens are made locally with makeJwt for given profile
 * ids. titles() reads the tile titles from fetchDashboard in the order they are served. One test
 * pins two tiles in one call and checks that only profile 101 sees them; the other reorders them
 * by graph id and position, deletes one, and checks that an unknown id answers 404.
 */
#include "core/wembra_ai_handler/dashboard.h"
#include "local_service/demo_dashboard.h"
#include "support/fake_clock.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"
#include "support/test_tokens.h"

#include <QTest>

namespace {

// One pinned answer that carries two tiles. The tests expect each tile to come back as its own
// graph, in this order.
const QString kPinned =
    R"({"event":"dash","text":"","tiles":[{"title":"Revenue","graph_type":"bar"},{"title":"Costs"}]})";

} // namespace

// The local service keeps a dashboard per account: pinned charts come back in the fetch and
// can be reordered and removed.
class TestDemoDashboard : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;
    FakeClock m_clock;

    // Makes a token that expires an hour after the fake clock's time and names the profile in
    // user_id. Profiles 101 and 102 then see different dashboards.
    QString tokenOf(int profileId) const {
        return makeJwt({{"exp", m_clock.seconds() + 3600}, {"user_id", profileId}});
    }

    QStringList titles(const QString& token) {
        const Json answer = awaitTask(wembra_ai_handler::fetchDashboard(token));
        QStringList out;
        // Titles come from each graph's tile.title, in the order the fetch lists the graphs.
        for (const Json& graph : answer["graphs"])
            out.append(QString::fromStdString(graph["tile"]["title"].get<std::string>()));
        return out;
    }

private slots:
    void init() { addDemoDashboardRoutes(m_fixture.emplace().service, m_clock); }
    void cleanup() { m_fixture.reset(); }

    void pinnedChartsAreKeptPerAccount() {
        const QString lead = tokenOf(101);
        QCOMPARE(awaitTask(wembra_ai_handler::addGraphToDashboard(lead, kPinned)),
                 QStringLiteral("The graph has been added to your dashboard."));
        QCOMPARE(titles(lead), (QStringList{"Revenue", "Costs"}));
        // A second account sees none of the charts pinned for 101.
        QCOMPARE(titles(tokenOf(102)), QStringList());
        QCOMPARE(failureText(wembra_ai_handler::addGraphToDashboard(lead, QString())),
                 std::optional<QString>("Exception: 428:Missing required parameters."));
        QVERIFY(failureText(wembra_ai_handler::fetchDashboard(QStringLiteral("not a token"))));
    }

    void graphsAreReorderedAndRemoved() {
        const QString lead = tokenOf(101);
        awaitTask(wembra_ai_handler::addGraphToDashboard(lead, kPinned));
        const Json answer = awaitTask(wembra_ai_handler::fetchDashboard(lead));
        // The graph ids are kept as Json values so they can be sent back unchanged in the reorder
        // request.
        const Json first = answer["graphs"][0]["id"];
        const Json second = answer["graphs"][1]["id"];
        Json order = Json::array();
        // Swaps the two graphs by giving the second one position 0 and the first one position 1.
        order.push_back({{"graph_id", second}, {"position", 0}});
        order.push_back({{"graph_id", first}, {"position", 1}});
        awaitTask(wembra_ai_handler::reorderDashboardGraphs(lead, order));
        QCOMPARE(titles(lead), (QStringList{"Costs", "Revenue"}));
        awaitTask(wembra_ai_handler::deleteGraphFromDashboard(
            lead, QString::fromStdString(second.get<std::string>())));
        QCOMPARE(titles(lead), QStringList{"Revenue"});
        QCOMPARE(failureText(wembra_ai_handler::deleteGraphFromDashboard(lead, "nope")),
                 std::optional<QString>(
                     "Exception: 404:Graph not found or does not belong to your dashboard."));
    }
};

QTEST_GUILESS_MAIN(TestDemoDashboard)
#include "test_demo_dashboard.moc"
