#include "components/guide/guide_card_widget.h"
#include "components/guide/interactive_guide_overlay.h"
#include "shell/window/app_window.h"
#include "support/route_walk.h"
#include "support/screen_checks.h"

#include <QTest>

Q_DECLARE_METATYPE(WalkRole)
Q_DECLARE_METATYPE(WalkSize)

// Every screen of the program, each of its tabs, as each role reaches it, at the starting size
// and maximised: nothing reaches outside the window unless it scrolls, no text is cut where it
// may not be, and every button's label, drop-down and menu reads, measured on what is drawn.
class TestScreensFit : public QObject {
    Q_OBJECT

    RouteWalk m_walk;

    // The faults of the page as it is shown now.
    static QStringList faultsOf(QWidget& window) {
        QStringList found = screen_checks::outsideTheWindow(&window);
        found += screen_checks::cutTexts(&window);
        // Beneath an open guide nothing answers the pointer, and the page lies dimmed: the
        // page is looked at without it, and only the guide's own buttons are read.
        const auto guides = window.findChildren<InteractiveGuideOverlay*>();
        const auto open =
            std::find_if(guides.begin(), guides.end(), [](auto* guide) { return guide->isOpen(); });
        if (open == guides.end()) {
            found += screen_checks::weakButtonTexts(&window);
            found += screen_checks::weakPopups(&window);
        } else {
            found += screen_checks::weakButtonTexts((*open)->card());
        }
        return found;
    }

private slots:
    void everyScreenFitsAndReads_data() {
        QTest::addColumn<WalkRole>("role");
        QTest::addColumn<WalkSize>("size");
        for (const WalkRole role :
             {WalkRole::signedOut, WalkRole::lead, WalkRole::agent, WalkRole::client}) {
            const QString name = walkRoleName(role);
            QTest::newRow(qPrintable(name + QStringLiteral(", 1000 x 800")))
                << role << WalkSize{{1000, 800}};
            QTest::newRow(qPrintable(name + QStringLiteral(", maximised")))
                << role << WalkSize{{1600, 1000}, true};
        }
    }
    void everyScreenFitsAndReads() {
        QFETCH(WalkRole, role);
        QFETCH(WalkSize, size);
        QStringList faults;
        const bool walked = m_walk.walk(role, size, [&](const RouteVisit& visit) {
            for (const QString& fault : m_walk.faultsOfEveryTab(visit.window, faultsOf))
                faults.append(visit.where() + QStringLiteral(": ") + fault);
        });
        QVERIFY(walked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestScreensFit)
#include "test_screens_fit.moc"
