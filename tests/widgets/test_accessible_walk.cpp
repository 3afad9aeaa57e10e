#include "app/window/app_window.h"
#include "support/accessible_checks.h"
#include "support/route_walk.h"

#include <QSet>
#include <QTabBar>
#include <QTest>

Q_DECLARE_METATYPE(WalkRole)

namespace {

// Faults in the files of the work on the list rows (the people lists and the permission page
// in users/, the report setup page in reports_setup/), which is mending them there. Each is a
// route and a part of the object's description (accessible_checks::describeObject).
struct KnownFault {
    const char* route;
    const char* object;
};
constexpr KnownFault kMendedByTheRowWork[] = {
    // The report form's scroll area is a stop for Tab with neither role nor name.
    {"reportsSetup", "(QScrollArea) in ReportFormTab"},
    // The magnifier drawn at the start of the permission page's "Search users" field is an
    // unnamed button.
    {"userPermissions", "(QLineEditIconButton) in QLineEdit"},
};

// Which of the known faults the walks have met.
QSet<const KnownFault*>& knownFaultsMet() {
    static QSet<const KnownFault*> met;
    return met;
}

bool isKnown(const QString& route, const accessible_checks::Fault& fault) {
    for (const KnownFault& known : kMendedByTheRowWork) {
        if (route == QLatin1String(known.route) &&
            fault.object.contains(QLatin1String(known.object))) {
            knownFaultsMet().insert(&known);
            return true;
        }
    }
    return false;
}

} // namespace

// Every screen of the program, each of its tabs, as each role reaches it, read as assistive
// technology reads it: every control a user can focus, press or type into has a role, a name
// and, where a click does something, an action that does it.
class TestAccessibleWalk : public QObject {
    Q_OBJECT

    RouteWalk m_walk;

    // The faults of the page, then of each other tab of its tab bars, chosen by a click; less
    // those the row work mends.
    QStringList faultsOfEveryTab(const QString& route, QWidget& window) {
        QStringList found;
        const auto take = [&](const QString& prefix) {
            for (const accessible_checks::Fault& fault : accessible_checks::faultsUnder(&window)) {
                if (!isKnown(route, fault))
                    found.append(prefix + fault.text());
            }
        };
        take(QString());
        for (QTabBar* tabs : window.findChildren<QTabBar*>()) {
            if (!tabs->isVisibleTo(&window))
                continue;
            const int first = tabs->currentIndex();
            for (int index = 0; index <= tabs->count(); ++index) {
                const int tab = index == tabs->count() ? first : index;
                if (tab == tabs->currentIndex())
                    continue;
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                if (const std::optional<QString> problem = m_walk.settle()) {
                    found.append(QStringLiteral("tab \"%1\" did not settle: %2")
                                     .arg(tabs->tabText(tab), *problem));
                    return found;
                }
                if (tab == first)
                    break;
                take(QStringLiteral("tab \"%1\": ").arg(tabs->tabText(tab)));
            }
        }
        return found;
    }

private slots:
    // A known fault that no walk met any more has been mended: its entry can go.
    void cleanupTestCase() {
        for (const KnownFault& known : kMendedByTheRowWork) {
            if (!knownFaultsMet().contains(&known))
                qWarning("known fault no longer met, remove it: %s %s", known.route, known.object);
        }
    }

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
            for (const QString& fault : faultsOfEveryTab(visit.route, visit.window))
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
