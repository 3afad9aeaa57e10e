#include "core/wembra_ai_handler/conversation.h"
#include "core/wembra_ai_handler/dashboard.h"
#include "local_service/demo_answers.h"
#include "support/fake_service.h"
#include "support/task_helpers.h"

#include <QTest>

// The local service takes ratings and pinned charts the way the real one answers them.
class TestDemoAnswers : public QObject {
    Q_OBJECT

    FakeService* m_service = nullptr;
    std::optional<ScopedApiSettings> m_settings;

private slots:
    void init() {
        m_service = new FakeService;
        m_settings.emplace(m_service->apiSettings());
        addDemoAnswerRoutes(*m_service);
    }
    void cleanup() {
        m_settings.reset();
        delete m_service;
    }

    void ratingsAndPinsAreTaken() {
        awaitTask(wembra_ai_handler::sendFeedback("t", "m1", "False", QString()));
        QCOMPARE(awaitTask(wembra_ai_handler::addGraphToDashboard("t", "{\"event\":\"dash\"}")),
                 QStringLiteral("The graph has been added to your dashboard."));
        QCOMPARE(failureText(wembra_ai_handler::addGraphToDashboard("t", QString())),
                 std::optional<QString>("Exception: 428:Missing required parameters."));
    }
};

QTEST_GUILESS_MAIN(TestDemoAnswers)
#include "test_demo_answers.moc"
