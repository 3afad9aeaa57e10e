/*
 * Registers only the demo answer routes on a fresh fixture. Pinning a chart with a JSON body then
 * succeeds, while an empty body fails with status 428.
 */
#include "core/wembra_ai_handler/dashboard.h"
#include "local_service/demo_answers.h"
#include "support/service_fixture.h"
#include "support/task_helpers.h"

#include <QTest>

// The local service takes charts pinned from answers the way the real one answers them.
class TestDemoAnswers : public QObject {
    Q_OBJECT

    std::optional<ServiceFixture> m_fixture;

private slots:
    // emplace returns the new fixture, so its service goes straight to the route registration.
    void init() { addDemoAnswerRoutes(m_fixture.emplace().service); }
    void cleanup() { m_fixture.reset(); }

    void pinsAreTaken() {
        QCOMPARE(awaitTask(wembra_ai_handler::addGraphToDashboard("t", "{\"event\":\"dash\"}")),
                 QStringLiteral("The graph has been added to your dashboard."));
        QCOMPARE(failureText(wembra_ai_handler::addGraphToDashboard("t", QString())),
                 std::optional<QString>("Exception: 428:Missing required parameters."));
    }
};

QTEST_GUILESS_MAIN(TestDemoAnswers)
#include "test_demo_answers.moc"
