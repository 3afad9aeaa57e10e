/*
 * Checks the sources overview page built on a SourcePageFixture, which supplies the provider,
 * router, services, stored authorisation records, an event log and a gate. Each test opens a page
 * through open(), which shows it in the fixture's window. Statuses load asynchronously, so tests
 * wait on statusesLoaded() before checking order or status. The fixture logs each wait as an event
 * string; checksStarted() and checksReloaded() count those strings to tell how many status checks
 * began and how many reached their reload. Closing the gate and opening with gated services holds
 * every check at its first wait until release().
 */
#include "components/animated_logo_widget.h"
#include "components/guide/interactive_guide_overlay.h"
#include "datasources/data_source_registry.h"
#include "features/settings/sources_setup/source_button_widget.h"
#include "features/settings/sources_setup/source_grid_widget.h"
#include "features/settings/sources_setup/sources_refresh_signal.h"
#include "features/settings/sources_setup/sources_setup_page.h"
#include "features/settings/sources_setup/status_legend_widget.h"
#include "support/screenshot.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace {

// Matches on the exact accessible name and returns nullptr when no tile carries it.
SourceButtonWidget* tileNamed(SourcesSetupPage* page, const QString& name) {
    for (SourceButtonWidget* tile : page->grid()->tiles()) {
        if (tile->accessibleName() == name)
            return tile;
    }
    return nullptr;
}

} // namespace

// The sources overview: its order, tiles, refreshes, status load and tour.
class TestSourcesSetupPage : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;

    // When gated is set, gatedServices() is passed in, so the checks stop at m_f->gate while it is
    // closed; guide is handed straight to the page.
    SourcesSetupPage* open(bool guide = false, bool gated = false) {
        auto* page = new SourcesSetupPage(*m_f->provider, m_f->router, guide, std::nullopt,
                                          gated ? m_f->gatedServices() : m_f->services());
        return m_f->show(page);
    }
    // Writes a record whose last_auth lies in the past and whose auth_expiry lies in the future,
    // which the page treats as connected.
    void connect(const char* authKey) {
        m_f->setAuthorisation(
            authKey, {{"last_auth", m_f->isoIn(-3600)}, {"auth_expiry", m_f->isoIn(3600)}});
    }
    // Each status check waits 2 s, reloads the user's details, then waits 1 s.
    int waits(const char* which) const {
        // Counts every entry in the fixture's event log that equals the given string exactly.
        return int(m_f->events.count(QString::fromLatin1(which)));
    }
    int checksStarted() const { return waits("wait 2000"); }
    int checksReloaded() const { return waits("wait 1000"); }
    InteractiveGuideOverlay* guide() const {
        return m_f->window->findChild<InteractiveGuideOverlay*>();
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    // Each test gets a fresh fixture, and the router is already on the sources-setup route before
    // any page opens.
    void init() {
        m_f = std::make_unique<SourcePageFixture>();
        m_f->router.go(QStringLiteral("/settings/sources-setup"));
    }
    // Dropping the fixture ends the window, and with it the page, between tests.
    void cleanup() { m_f.reset(); }

    void connectedSourcesComeFirstThenByName() {
        connect("xero");
        connect("atlassian");
        // An expired record and one whose authentication is under way elsewhere stay white.
        m_f->setAuthorisation(
            "dropbox", {{"last_auth", m_f->isoIn(-9000)}, {"auth_expiry", m_f->isoIn(-3600)}});
        SourcesSetupPage* page = open();
        // Until statuses arrive, tiles keep the registry's own order.
        QCOMPARE(page->tileKeys(), DataSourceRegistry::keys());
        QVERIFY(page->loadingLogo()->isVisibleTo(page));
        QTRY_VERIFY(page->statusesLoaded());
        // Jira (through the "atlassian" record) and Xero are connected and sort by name, J before
        // X; the seven others follow alphabetically.
        QCOMPARE(page->tileKeys(),
                 (QStringList{"jira", "xero", "asana", "dropbox", "google-drive", "hubspot",
                              "pipedrive", "quickbooks", "sharepoint"}));
        QVERIFY(!page->loadingLogo()->isVisibleTo(page));
        QCOMPARE(page->grid()->tiles().size(), 9);
        QCOMPARE(page->grid()->tiles().first()->source().status, SourceStatus::connected);
        QCOMPARE(tileNamed(page, "Dropbox")->source().status, SourceStatus::notConnected);
        // Square cells, three to a row, inside the 380 wide grid.
        const QRect first = page->grid()->tiles()[0]->geometry();
        QCOMPARE(first.width(), first.height());
        // QRect::right() is left + width - 1, so the extra - 1 turns the difference into the true
        // 20 px gap.
        QCOMPARE(page->grid()->tiles()[1]->geometry().left() - first.right() - 1, 20);
        QCOMPARE(page->grid()->width(), 380);
        QVERIFY(page->legend()->isVisible());
        // The legend's right edge sits 16 px in from the page's right edge, with the same - 1 for
        // QRect::right().
        QCOMPARE(page->legend()->geometry().right(), page->width() - 16 - 1);

        // A hovered tile casts its shadow once its animation has run.
        SourceButtonWidget* jira = page->grid()->tiles().first();
        // Local, scene and global positions are all (5, 5).
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(jira, &enter);
        QVERIFY(jira->hovered());
        // QTRY is needed because the shadow level animates up to 1.0 rather than jumping there.
        QTRY_COMPARE(jira->shadowLevel(), 1.0);
        QCOMPARE(jira->cursor().shape(), Qt::PointingHandCursor);
        screenshot(m_f->window.get(), "sources_overview");
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(jira, &leave);
        QTRY_COMPARE(jira->shadowLevel(), 0.0);
    }

    // The status that the border's colour shows is said in words too: to screen readers with
    // the tile's name, and in its tooltip.
    void eachTileSaysItsStatus_data() {
        // Statuses travel as int and are cast back to SourceStatus when the tile is built.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("words");
        QTest::newRow("not connected") << int(SourceStatus::notConnected) << "Not connected";
        QTest::newRow("authenticating")
            << int(SourceStatus::authInProgress) << "Authentication started";
        QTest::newRow("needs setup") << int(SourceStatus::needsSetup) << "Needs setup";
        QTest::newRow("connected") << int(SourceStatus::connected) << "Connected";
        QTest::newRow("disabled") << int(SourceStatus::disabled) << "Disabled";
    }
    void eachTileSaysItsStatus() {
        QFETCH(int, status);
        QFETCH(QString, words);
        // The tile stands alone, outside any page, with a callback that does nothing.
        SourceButtonWidget tile({"Jira", "assets/logos_svg/Jira.svg", SourceStatus(status), [] {
                                 }});
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&tile);
        QCOMPARE(read->role(), QAccessible::Button);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Jira"));
        QCOMPARE(read->text(QAccessible::Description), words);
        QCOMPARE(tile.toolTip(), QStringLiteral("Jira: ") + words);
    }

    // A disabled tile does not call its callback on click, does not take hover on enter, and keeps
    // the arrow cursor.
    void aDisabledTileIgnoresTapsAndCastsNoShadow() {
        bool tapped = false;
        SourceButtonWidget tile({"Jira", "assets/logos_svg/Jira.svg", SourceStatus::disabled, [&] {
                                     tapped = true;
                                 }});
        // This size puts the (5, 5) enter point inside the tile.
        tile.resize(100, 100);
        tile.click();
        QVERIFY(!tapped);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&tile, &enter);
        QVERIFY(!tile.hovered());
        QCOMPARE(tile.cursor().shape(), Qt::ArrowCursor);
    }

    // Paths depend on the source as well as its status: Jira and Xero open under /source/, Google
    // Drive and SharePoint do not, and only not-connected rows carry ?authStarted=true.
    void tileTapOpensTheSourcePage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("not connected Jira")
            << "Jira"
            << "/settings/sources-setup/source/jira?authStarted=true";
        QTest::newRow("connected SharePoint") << "Sharepoint"
                                              << "/settings/sources-setup/sharepoint";
        QTest::newRow("not connected Google Drive")
            << "Google Drive"
            << "/settings/sources-setup/google-drive?authStarted=true";
        QTest::newRow("connected Xero") << "Xero"
                                        << "/settings/sources-setup/source/xero";
    }
    void tileTapOpensTheSourcePage() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        // Two connected records, so two of the rows cover connected tiles.
        connect("sharepoint");
        connect("xero");
        SourcesSetupPage* page = open();
        QTRY_VERIFY(page->statusesLoaded());
        tileNamed(page, name)->click();
        QCOMPARE(m_f->router.location(), path);
    }

    // Nine waiting with none reloaded shows that all nine checks started before any finished.
    void theChecksRunAtTheSameTime() {
        m_f->gate.closed = true;
        SourcesSetupPage* page = open(false, true);
        // Every check is waiting before any has reloaded the user's details.
        QTRY_COMPARE(m_f->gate.waiting, 9);
        QCOMPARE(checksReloaded(), 0);
        QVERIFY(!page->statusesLoaded());
        m_f->gate.release();
        QTRY_VERIFY(page->statusesLoaded());
        QCOMPARE(checksReloaded(), 9);
    }

    // The second signal arrives while the first reload runs and starts nothing, so exactly nine
    // checks begin, one per source, not eighteen.
    void twoQuickRefreshSignalsStartOneReload() {
        SourcesSetupPage* page = open();
        QTRY_VERIFY(page->statusesLoaded());
        const int before = checksStarted();
        emitSourcesRefresh();
        emitSourcesRefresh();
        QVERIFY(page->refreshRunning());
        QVERIFY(!page->statusesLoaded());
        QTRY_VERIFY(page->statusesLoaded());
        QVERIFY(!page->refreshRunning());
        // Settling lets any late reload start before the count is taken.
        settle();
        QCOMPARE(checksStarted() - before, 9);
        // Once that one has ended, the next signal reloads again.
        connect("asana");
        emitSourcesRefresh();
        QTRY_VERIFY(page->statusesLoaded());
        QCOMPARE(page->tileKeys().first(), QString("asana"));
    }

    // An auth_expiry of "soon" is not a date, so the load fails with a FormatException; the grid
    // hides and tiles keep the registry order.
    void aFailedLoadShowsItsTextAndKeepsTheOrder() {
        connect("xero");
        m_f->setAuthorisation("hubspot", {{"auth_expiry", "soon"}});
        SourcesSetupPage* page = open();
        QTRY_VERIFY(page->statusesLoaded());
        QCOMPARE(page->loadState(), SourcesSetupPage::LoadState::failed);
        QVERIFY(page->errorLine()->isVisibleTo(page));
        QCOMPARE(page->errorLine()->text(),
                 QString("Something went wrong: FormatException: Invalid date format soon"));
        QVERIFY(!page->grid()->isVisibleTo(page));
        QCOMPARE(page->tileKeys(), DataSourceRegistry::keys());
    }

    // The page is deleted while all nine checks are held at the gate; releasing them must not
    // touch it.
    void leavingWhileTheChecksRunDropsTheirResults() {
        m_f->gate.closed = true;
        QPointer<SourcesSetupPage> page = open(false, true);
        QTRY_COMPARE(m_f->gate.waiting, 9);
        delete page.data();
        m_f->gate.release();
        QTRY_COMPARE(checksReloaded(), 9);
        settle();
        // A refresh signal after the page has gone reaches nothing.
        emitSourcesRefresh();
        settle();
        // Still nine: the refresh after deletion started no checks.
        QCOMPARE(checksStarted(), 9);
    }

    // With no connect() calls, no source is connected, and stepping forward through the four steps
    // ends on Asana's page with guide=true.
    void theTourWithoutAConnectedSourceContinuesToAsana() {
        SourcesSetupPage* page = open(true);
        QTRY_VERIFY(guide());
        QVERIFY(page->guideStarted());
        InteractiveGuideOverlay* overlay = guide();
        const auto& steps = overlay->steps();
        QCOMPARE(steps.size(), 4);
        QCOMPARE(steps[0].title, QString("This is your Data Sources screen"));
        QCOMPARE(steps[2].tooltipPosition, InteractiveGuideTooltipPosition::top);
        QCOMPARE(steps[3].description,
                 QString("Press Continue to open Asana settings and keep the guide going there."));
        QCOMPARE(steps[3].forwardLabel.value_or(QString()), QString("Continue"));
        for (int i = 0; i < 4; ++i)
            awaitTask(overlay->_goForward());
        QCOMPARE(m_f->router.location(),
                 QString("/settings/sources-setup/source/asana?guide=true"));
        // A later load does not start the tour again.
        QTRY_VERIFY(!guide());
        emitSourcesRefresh();
        QTRY_VERIFY(page->statusesLoaded());
        settle();
        QVERIFY(!guide());
    }
};

QTEST_MAIN(TestSourcesSetupPage)
#include "test_sources_setup_page.moc"
