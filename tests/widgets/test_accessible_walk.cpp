#include "shell/window/app_window.h"
#include "support/accessible_checks.h"
#include "support/route_walk.h"

#include <QTest>

Q_DECLARE_METATYPE(WalkRole)

// Every screen of the program, each of its tabs, as each role reaches it, read as assistive
// technology reads it: every control a user can focus, press or type into has a role, a name
// and, where a click does something, an action that does it.
class TestAccessibleWalk : public QObject {
    Q_OBJECT

    RouteWalk m_walk;

    static QStringList faultsOf(QWidget& window) {
        QStringList found;
        for (const accessible_checks::Fault& fault : accessible_checks::faultsUnder(&window))
            found.append(fault.text());
        return found;
    }

private slots:
    void everyControlHasARoleANameAndItsAction_data() {
        QTest::addColumn<WalkRole>("role");
        for (const WalkRole role :
             {WalkRole::signedOut, WalkRole::lead, WalkRole::agent, WalkRole::client})
            QTest::newRow(qPrintable(walkRoleName(role))) << role;
    }
    void everyControlHasARoleANameAndItsAction() {
        QFETCH(WalkRole, role);
        QStringList faults;
        const bool walked = m_walk.walk(role, {{1000, 800}}, [&](const RouteVisit& visit) {
            for (const QString& fault : m_walk.faultsOfEveryTab(visit.window, faultsOf))
                faults.append(visit.where() + QStringLiteral(": ") + fault);
        });
        QVERIFY(walked);
        // One line each: a single message would be cut short.
        for (const QString& fault : std::as_const(faults))
            qWarning().noquote() << fault;
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 faults, listed above").arg(faults.size())));
    }
};

QTEST_MAIN(TestAccessibleWalk)
#include "test_accessible_walk.moc"
