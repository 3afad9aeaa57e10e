#include "app/ask_wembra_ai.h"
#include "shell/router/app_router.h"
#include "shell/window/app_window.h"
#include "support/route_walk.h"
#include "support/screenshot.h"

#include <QTest>

Q_DECLARE_METATYPE(WalkRole)

// The walk over every route that the accessibility and geometry tests build on: each role
// reaches every location it may open, each shows its page, settled, with nothing left open.
class TestRouteWalk : public QObject {
    Q_OBJECT

    RouteWalk m_walk;

private slots:
    void everyLocationShowsItsPage_data() {
        QTest::addColumn<WalkRole>("role");
        for (const WalkRole role :
             {WalkRole::signedOut, WalkRole::lead, WalkRole::agent, WalkRole::client})
            QTest::newRow(qPrintable(walkRoleName(role))) << role;
    }
    void everyLocationShowsItsPage() {
        QFETCH(WalkRole, role);
        QStringList visited;
        const bool walked = m_walk.walk(role, {{1000, 800}}, [&](const RouteVisit& visit) {
            const AppRouter& router = m_walk.program()->router();
            QVERIFY2(router.match() && router.match()->name == visit.route,
                     qPrintable(visit.where()));
            QCOMPARE(router.location(), visit.location);
            QVERIFY2(m_walk.openPopups().isEmpty(), qPrintable(visit.where()));
            screenshot(&visit.window, QStringLiteral("walk_%1_%2_%3")
                                          .arg(QString(QTest::currentDataTag()).replace(' ', '_'))
                                          .arg(visited.size())
                                          .arg(visit.route));
            visited.append(visit.location);
        });
        QVERIFY(walked);

        // None of the role's locations was left out.
        QStringList expected;
        for (const RouteSample& sample : routeSamples()) {
            if (sample.roles.contains(role))
                expected.append(sample.location);
        }
        QCOMPARE(visited, expected);
    }
};

QTEST_MAIN(TestRouteWalk)
#include "test_route_walk.moc"
