/*
 * Tests, with QtTest, how the router view keeps a stack of page widgets in each shell: which pages
 * stay beneath a child page, which are destroyed when the location leaves their path, and what the
 * hidden pages do meanwhile. Each test gets a fresh SourcePageFixture from init() and starts
 * RoutedPages on a location with start(). It then drives the pages by mouse, keyboard or
 * accessible action and checks router().location(), view()->page() and view()->pages(). A
 * destroyed page is seen through its QPointer going null, which the tests wait for with
 * QTRY_VERIFY rather than check at once. The fixture's gate holds requests so a test can look at a
 * page in the middle of a load, and cleanup() fails a test whose requests or checks did not all
 * end.
 */
#include "components/animated_logo_widget.h"
#include "components/guide/interactive_guide_overlay.h"
#include "components/icon_button_widget.h"
#include "components/round_button_widget.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/list_item_navigation_widget.h"
#include "features/settings/settings_page.h"
#include "features/settings/sources_setup/data_source_settings_page.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_site_addition_page.h"
#include "features/settings/sources_setup/source_button_widget.h"
#include "features/settings/sources_setup/source_grid_widget.h"
#include "features/settings/sources_setup/sources_refresh_signal.h"
#include "features/settings/sources_setup/sources_setup_page.h"
#include "features/users/client_management_page.h"
#include "features/users/people_list.h"
#include "features/users/user_setup_page.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "support/routed_pages.h"
#include "support/screenshot.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// The sources overview location; kJira is the location expected to survive a user details
// announcement.
constexpr char kOverview[] = "/settings/sources-setup";
constexpr char kJira[] = "/settings/sources-setup/source/jira";
// Request paths of the user and client lists, used both to script their answers and to count
// requests made to them.
constexpr char kUsers[] = "/api/v1/core/tenant/users/all/";
constexpr char kClients[] = "/api/v1/core/tenant/clients/all/";

// True when inner is outer itself or any descendant of it. A null inner, as when no widget has
// focus, counts as outside.
bool contains(QWidget* outer, QWidget* inner) {
    return inner && (inner == outer || outer->isAncestorOf(inner));
}

} // namespace

// The page stacks of the shells, driven through the real router and router view against the
// fake service: what stays beneath a child page, what goes, and what the pages beneath do
// meanwhile.
class TestPageStacks : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;
    // Made by start(); cleanup() checks it for null before calling finish().
    std::unique_ptr<RoutedPages> m_pages;

    // The router on the fixture's sign-in state, as the program makes it; the view comes up on
    // the given location.
    void start(const QString& location) {
        // Replacing the pointer destroys any RoutedPages made earlier. The new one is built on the
        // fixture, so it must not outlive m_f.
        m_pages = std::make_unique<RoutedPages>(*m_f);
        m_pages->start(location, m_f->gatedServices(), true);
    }
    // qFatal ends the whole test run, not just the current test, when the view shows another page
    // type or none.
    template <typename Page> Page* top() const {
        auto* page = qobject_cast<Page*>(m_pages->view()->page());
        if (!page)
            qFatal("not the page expected on top");
        return page;
    }
    // Waits until the statuses have loaded, so the tiles carry real statuses before a test clicks
    // or reads them.
    SourcesSetupPage* openOverview() {
        start(QString::fromLatin1(kOverview));
        auto* overview = top<SourcesSetupPage>();
        if (!QTest::qWaitFor([overview] { return overview->statusesLoaded(); }))
            qFatal("the statuses did not load");
        return overview;
    }
    // Gives the key an authorisation granted an hour before the fixture's clock and expiring an
    // hour after it, so the source shows as connected. Within this class the name hides
    // QObject::connect.
    void connect(const char* authKey) {
        m_f->setAuthorisation(
            authKey, {{"last_auth", m_f->isoIn(-3600)}, {"auth_expiry", m_f->isoIn(3600)}});
    }
    // Finds a tile by its accessible name. A missing tile is fatal.
    static SourceButtonWidget* tile(SourcesSetupPage* page, const QString& name) {
        for (SourceButtonWidget* tile : page->grid()->tiles()) {
            if (tile->accessibleName() == name)
                return tile;
        }
        qFatal("no tile %s", qPrintable(name));
        return nullptr;
    }
    // Waits until the page is ready and no longer busy, so its own load has finished before the
    // caller goes on.
    DataSourceSettingsPage* openSource(SourcesSetupPage* overview, const QString& name) {
        QTest::mouseClick(tile(overview, name), Qt::LeftButton);
        auto* page = top<DataSourceSettingsPage>();
        if (!QTest::qWaitFor([page] { return page->isReady() && !page->isBusy(); }))
            qFatal("the source page did not load");
        return page;
    }
    // Presses a button the way assistive technology does.
    static void pressByAction(QWidget* button) {
        // A QVERIFY failure here returns only from this helper: the failure is recorded, but the
        // calling test goes on.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // As in pressByAction, a failed QVERIFY leaves only this helper.
    void press(RoundButtonWidget* button) {
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void pressBack(SettingsPageFrame* frame) {
        QTest::mouseClick(frame->backButton(), Qt::LeftButton);
    }

private slots:
    // Applied once for the whole run, so every page and screenshot uses the dark theme.
    void initTestCase() { applyDarkTheme(); }
    // A new fixture for each test, so requests, events, popups and sign-in state do not carry
    // over.
    void init() { m_f = std::make_unique<SourcePageFixture>(); }
    // The pages are released before the fixture they were built on.
    void cleanup() {
        if (m_pages)
            QVERIFY2(m_pages->finish(), "a request or a status check did not end");
        m_pages.reset();
        m_f.reset();
    }

    // The overview stays beneath a source's page and comes back as it was, without a request:
    // here the page of a source whose authorization the tile started, left by "Go Back".
    void goingBackShowsTheSamePageWithoutALoad_data() {
        QTest::addColumn<bool>("byAction");
        // Each row drives the back arrow and the popup button the same way: by mouse click or by
        // the accessible press action.
        QTest::newRow("mouse") << false;
        QTest::newRow("accessible action") << true;
    }
    void goingBackShowsTheSamePageWithoutALoad() {
        QFETCH(bool, byAction);
        QPointer<SourcesSetupPage> overview = openOverview();
        QPointer<DataSourceSettingsPage> source = openSource(overview, "Xero");
        // The tile click started the source's authorisation, so the location carries
        // authStarted=true.
        QCOMPARE(m_pages->router().location(),
                 QString("/settings/sources-setup/source/xero?authStarted=true"));
        QCOMPARE(m_f->opened().size(), 1);
        // The overview still exists beneath the source page, only hidden.
        QVERIFY(overview && !overview->isVisible());
        // The hub above them has not been shown, so it is not made yet.
        QCOMPARE(m_pages->view()->pages(), (QList<QWidget*>{overview, source}));

        // Cleared so the final checks count only what going back causes.
        m_f->service.clearRequests();
        m_f->events.clear();
        // The unary plus turns the captureless lambda into a plain function pointer, so both
        // branches of ?: have the same type as pressByAction.
        void (*use)(QWidget*) = byAction ? pressByAction : +[](QWidget* button) {
            QTest::mouseClick(button, Qt::LeftButton);
        };
        use(source->frame()->backButton());
        // Leaving a page whose authorisation was started asks first, in a popup titled "Warning".
        QTRY_VERIFY(m_f->topPopup());
        QCOMPARE(m_f->topPopup()->title(), QString("Warning"));
        use(m_f->topPopup()->actionButton()); // "Go Back"
        QTRY_COMPARE(m_pages->router().location(), QString::fromLatin1(kOverview));
        // The same widget object as before, not a page made anew.
        QCOMPARE(m_pages->view()->page(), overview.data());
        QVERIFY(overview->grid()->isVisible());
        // The loading logo stays hidden, so the overview did not reload on the way back.
        QVERIFY(!overview->loadingLogo()->isVisible());
        QTRY_VERIFY(!source);
        QCOMPARE(m_pages->view()->pages(), (QList<QWidget*>{overview}));
        QCOMPARE(m_f->service.requests().size(), 0);
        QVERIFY(m_f->events.isEmpty());
    }

    // A disconnect on the source's page reloads the overview's statuses while it is beneath:
    // hidden, its waiting logo rests; on the way back the tiles are there with the new status.
    void aChangeOnAChildPageReloadsTheOverviewBeneath() {
        connect("atlassian");
        QPointer<SourcesSetupPage> overview = openOverview();
        QCOMPARE(tile(overview, "Jira")->source().status, SourceStatus::connected);
        DataSourceSettingsPage* source = openSource(overview, "Jira");
        // The disconnect answer also clears the authorisation, so the overview's next status check
        // reports the tile as not connected.
        m_f->service.on("DELETE", SourcePageFixture::kDisconnect, [this](const RecordedRequest&) {
            m_f->setAuthorisation("atlassian", nullptr);
            return ScriptedResponse::json(200, "{}");
        });
        // The refresh counter before the disconnect; it must rise by exactly one.
        const int refreshes = sourcesRefreshSignal().value();

        // Closing the gate holds each request, so the test can look at the pages while the
        // requests wait.
        m_f->gate.closed = true;
        press(source->actionButton("Disconnect"));
        QTRY_VERIFY(m_f->topPopup());
        press(m_f->topPopup()->actionButton());
        // The page's own check after the disconnect, then the refresh it raises.
        QTRY_COMPARE(m_f->gate.waiting, 1);
        m_f->gate.release();
        // Closed again at once, so the overview's reload is held in its turn.
        m_f->gate.closed = true;
        QTRY_COMPARE(sourcesRefreshSignal().value(), refreshes + 1);
        // The refresh made the hidden overview start its reload: nine of its requests wait at the
        // gate.
        QTRY_COMPARE(m_f->gate.waiting, 9);
        QVERIFY(overview->refreshRunning());
        // The logo is shown inside the overview, but its movie does not run while the overview
        // itself is hidden.
        QVERIFY(overview->loadingLogo()->isVisibleTo(overview));
        QVERIFY(overview->loadingLogo()->movie()->state() != QMovie::Running);
        m_f->gate.release();
        QTRY_VERIFY(overview->statusesLoaded());
        // The reload finished beneath; the source page stayed on top the whole time.
        QCOMPARE(m_pages->view()->page(), source);

        m_f->service.clearRequests();
        pressBack(source->frame());
        QCOMPARE(m_pages->view()->page(), overview.data());
        QVERIFY(overview->grid()->isVisible());
        QCOMPARE(tile(overview, "Jira")->source().status, SourceStatus::notConnected);
        // The reloaded statuses change the tile order, and this key comes first.
        QCOMPARE(overview->tileKeys().first(), QString("asana"));
        // The tiles already hold the new status, so going back makes no request.
        QCOMPARE(m_f->service.requests().size(), 0);
        screenshot(m_f->window.get(), "stack_overview_after_disconnect");
    }

    // The answer to a page that was left while it waited lands nowhere.
    void aPagePoppedDuringItsLoadIgnoresTheAnswer() {
        connect("atlassian");
        QPointer<SourcesSetupPage> overview = openOverview();
        // Closed before the click, so the source page's own check is held and the page is left
        // while it waits.
        m_f->gate.closed = true;
        QTest::mouseClick(tile(overview, "Jira"), Qt::LeftButton);
        QPointer<DataSourceSettingsPage> source = top<DataSourceSettingsPage>();
        QTRY_COMPARE(m_f->gate.waiting, 1);
        // Counts the "wait 1000" events so far; the answer to the held check adds exactly one.
        const int reloadsBefore = int(m_f->events.count("wait 1000"));
        const int refreshes = sourcesRefreshSignal().value();

        // The page is popped while its check is still held.
        pressBack(source->frame());
        QCOMPARE(m_pages->view()->page(), overview.data());
        QTRY_VERIFY(!source);
        m_f->gate.release();
        // The check of the page that went has had its answer.
        QTRY_COMPARE(int(m_f->events.count("wait 1000")), reloadsBefore + 1);
        QCOMPARE(m_pages->view()->page(), overview.data());
        QCOMPARE(m_pages->router().location(), QString::fromLatin1(kOverview));
        // The answer raised no popup and no refresh, and it did not move the router or change the
        // overview.
        QVERIFY(!m_f->topPopup());
        QCOMPARE(sourcesRefreshSignal().value(), refreshes);
        QVERIFY(overview->statusesLoaded() && !overview->refreshRunning());
    }

    // Leaving a page for another off its way replaces only what is off the new way.
    void aMoveOffTheWayReplacesOnlyThePagesOffIt() {
        connect("atlassian");
        QPointer<SourcesSetupPage> overview = openOverview();
        QPointer<DataSourceSettingsPage> jira = openSource(overview, "Jira");
        // The second shell widget, the settings frame; value() gives null if there is none.
        QPointer<QWidget> settingsShell = m_pages->view()->shellWidgets().value(1);

        // A sibling source: the overview is on both paths and stays, while the first source page
        // is replaced.
        m_pages->router().go("/settings/sources-setup/source/dropbox");
        auto* dropbox = top<DataSourceSettingsPage>();
        QCOMPARE(m_pages->view()->pages(), (QList<QWidget*>{overview, dropbox}));
        QTRY_VERIFY(!jira);

        // Off the sources path: the overview goes, but the settings shell is the same object,
        // since the new page is on its path too.
        m_pages->router().go("/settings/user-setup");
        QPointer<UserSetupPage> users = top<UserSetupPage>();
        QCOMPARE(m_pages->view()->shellWidgets().value(1), settingsShell.data());
        QTRY_VERIFY(!overview);

        // Back to the hub, made now; the settings pages' frame goes with them.
        pressBack(users->frame());
        QCOMPARE(m_pages->router().location(), QString("/settings"));
        QVERIFY(qobject_cast<SettingsPage*>(m_pages->view()->page()));
        // Only the first shell remains once the hub is on top.
        QCOMPARE(m_pages->view()->shellWidgets().size(), 1);
        QTRY_VERIFY(!users && !settingsShell);
    }

    // The page asked for is made again when it is asked for with another query of its own; the
    // way back keeps a page built with a query.
    void aPageAskedForWithAnotherQueryIsMadeAgain_data() {
        // Each row gives a start location, the moves made after it, and whether the page from the
        // start location is still on top at the end.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<bool>("same");
        // A query the start location did not have makes the page again.
        QTest::newRow("the page itself, with a query")
            << "/settings/reset-password" << QStringList{"/settings/reset-password?x=1"} << false;
        // Dropping the query keeps the page built with it.
        QTest::newRow("the page itself, without one")
            << "/settings/reset-password?x=1" << QStringList{"/settings/reset-password"} << true;
        // Going to a child and back keeps the page built with the query.
        QTest::newRow("back from a child")
            << "/settings/reset-password?x=1"
            << QStringList{"/settings/reset-password/continue/a%40b.example",
                           "/settings/reset-password"}
            << true;
        // The hub beneath the guide is made again when it is asked for with a query of its own.
        QTest::newRow("the page beneath, with a query of its own")
            << "/settings" << QStringList{"/settings/setup-guide", "/settings?guide=true"} << false;
    }
    void aPageAskedForWithAnotherQueryIsMadeAgain() {
        QFETCH(QString, first);
        QFETCH(QStringList, moves);
        QFETCH(bool, same);
        start(first);
        const QPointer<QWidget> page = m_pages->view()->page();
        for (const QString& move : moves)
            m_pages->router().go(move);
        QCOMPARE(m_pages->router().location(), moves.last());
        QCOMPARE(m_pages->view()->page() == page.data(), same);
        // A page made again replaces the old one, which must be destroyed.
        if (!same)
            QTRY_VERIFY(!page);
    }

    // A sign-out ends every stack; an announcement that keeps the location keeps them.
    void signingOutAndInAgainStartsWithFreshStacks() {
        connect("atlassian");
        QPointer<SourcesSetupPage> overview = openOverview();
        QPointer<DataSourceSettingsPage> source = openSource(overview, "Jira");
        // The shell widgets before the announcement; they must be the very same objects after it.
        const QList<QWidget*> shells = m_pages->view()->shellWidgets();
        QPointer<QWidget> signedInShell = shells.value(0);

        // Announcing the user's details again keeps the location, the pages and the shells.
        awaitTask(m_f->provider->fetchUserDetails());
        QCOMPARE(m_pages->router().location(), QString::fromLatin1(kJira));
        QCOMPARE(m_pages->view()->pages(), (QList<QWidget*>{overview, source}));
        QCOMPARE(m_pages->view()->shellWidgets(), shells);

        // Signing out goes to /login and destroys the pages and the signed-in shell.
        awaitTask(m_f->provider->logout());
        QCOMPARE(m_pages->router().location(), QString("/login"));
        QTRY_VERIFY(!overview && !source && !signedInShell);

        // A token issued a minute before the fixture's clock and expiring an hour after it.
        awaitTask(m_f->provider->login(
            makeJwt({{"exp", m_f->clock.seconds() + 3600}, {"iat", m_f->clock.seconds() - 60}}),
            false));
        QCOMPARE(m_pages->router().location(), QString("/chat"));
        m_pages->router().go(QString::fromLatin1(kOverview));
        auto* fresh = top<SourcesSetupPage>();
        QCOMPARE(m_pages->view()->pages(), (QList<QWidget*>{fresh}));
        // The overview after signing in again is a new page with only itself in the stack, loading
        // from the start.
        QCOMPARE(fresh->loadState(), SourcesSetupPage::LoadState::loading);
    }

    // "Save Changes" closes the site page: back to the SharePoint page beneath, as it was.
    void savingTheSitesReturnsToTheSharePointPage() {
        connect("sharepoint");
        // One available site and no connected ones, so the site page has something to save.
        m_f->service.on("GET", "/api/v1/core/sharepoint/get-available-sites/",
                        ScriptedResponse::json(
                            200, R"({"available_sites":[{"site_id":"s-a","group_name":"A"}]})"));
        m_f->service.on("GET", "/api/v1/core/sharepoint/connected-sites/",
                        ScriptedResponse::json(200, "[]"));
        SourcesSetupPage* overview = openOverview();
        QPointer<DataSourceSettingsPage> sharepoint = openSource(overview, "Sharepoint");
        press(sharepoint->actionButton("Sharepoint Sites"));
        QPointer<SharepointSiteAdditionPage> sites = top<SharepointSiteAdditionPage>();
        QTRY_VERIFY(!sites->isBusy());

        press(sites->saveButton());
        // Saving raises exactly this one popup.
        QTRY_COMPARE(m_f->popups(), (QList<std::pair<QString, QString>>{
                                        {"Permissions Updated", "Permissions updated."}}));
        // The router is back on the page beneath, and the site page is destroyed.
        QCOMPARE(m_pages->router().location(), QString("/settings/sources-setup/sharepoint"));
        QCOMPARE(m_pages->view()->page(), sharepoint.data());
        QTRY_VERIFY(!sites);
        QCOMPARE(m_pages->view()->pages(), (QList<QWidget*>{overview, sharepoint}));
    }

    // The hub, the user setup page on its "Clients" tab, a client's page and back: the user
    // setup page is as it was left. Nothing is loaded again, unless the client's page changed
    // the clients.
    void theUserSetupPageKeepsItsTabBeneathAClient_data() {
        QTest::addColumn<bool>("deleteClient");
        QTest::newRow("back arrow") << false;
        QTest::newRow("client deleted") << true;
    }
    void theUserSetupPageKeepsItsTabBeneathAClient() {
        QFETCH(bool, deleteClient);
        // Shared by reference with the scripted handlers: once the DELETE handler sets it, the
        // clients list answers empty.
        bool deleted = false;
        m_f->service.on("GET", kUsers, ScriptedResponse::json(200, R"({"101":{"user_profile_id":101,
            "first_name":"Lena","last_name":"Marsh","email":"lead@x","user_type":10}})"));
        m_f->service.on("GET", kClients, [&deleted](const RecordedRequest&) {
            return ScriptedResponse::json(200, deleted ? R"({"clients":[]})" : R"({"clients":[
            {"user_profile_id":7,"is_active":true,"first_name":"Bob","last_name":"Doe",
             "email":"bob@x","tenancies":[],"tenancy_count":0,"has_all_permissions":false}]})");
        });
        m_f->service.on("DELETE", "/api/v1/core/tenant/clients/remove/",
                        [&deleted](const RecordedRequest&) {
                            deleted = true;
                            return ScriptedResponse::json(200, "{}");
                        });
        start("/settings");
        QPointer<SettingsPage> hub = top<SettingsPage>();
        QTest::mouseClick(hub->row("Manage users")->arrowButton(), Qt::LeftButton);
        QPointer<UserSetupPage> users = top<UserSetupPage>();
        QTRY_VERIFY(!users->isBusy() && !users->clients().isEmpty());
        QTabBar* tabs = users->tabBar();
        // Clicks the middle of the second tab, "Clients".
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(tabs->currentIndex(), 1);
        PeopleListView* list = users->clientList();
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // A click inside the first row, 40 pixels from its left edge, opens that client: id 7 in
        // the scripted list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(row.left() + 40, row.center().y()));
        QCOMPARE(m_pages->router().location(), QString("/settings/user-setup/client-management/7"));
        auto* client = top<ClientManagementPage>();
        QTRY_VERIFY(client->isLoaded() && !client->isBusy());

        // Cleared so each branch counts only the requests that leaving the client page causes.
        m_f->service.clearRequests();
        if (deleteClient) {
            QTest::mouseClick(client->deleteButton(), Qt::LeftButton);
            QTRY_VERIFY(m_f->topPopup());
            press(m_f->topPopup()->actionButton());
            QTRY_COMPARE(m_pages->view()->page(), users.data());
            QTRY_VERIFY(!users->isBusy());
            QVERIFY(users->clients().isEmpty());
            // The deletion reloads the clients list exactly once and nothing else is counted from
            // it.
            QCOMPARE(m_f->service.requestsTo(kClients).size(), 1);
        } else {
            pressBack(client->frame());
            QCOMPARE(m_pages->view()->page(), users.data());
            // The back arrow alone loads nothing again.
            QCOMPARE(m_f->service.requests().size(), 0);
        }
        QCOMPARE(users->tabBar()->currentIndex(), 1);
        QVERIFY(users->clientList()->isVisible());
        // The client page is gone in both cases, leaving the hub and the user setup page.
        QCOMPARE(m_pages->view()->pages(), (QList<QWidget*>{hub, users}));
    }

    // With the keyboard alone: the focus leaves with the page beneath and comes back with it.
    void theFocusGoesAndComesBackWithThePageBeneath() {
        connect("atlassian");
        SourcesSetupPage* overview = openOverview();
        SourceButtonWidget* jira = tile(overview, "Jira");
        // Tab focus, as keyboard navigation would give it, and Space then activates the tile.
        jira->setFocus(Qt::TabFocusReason);
        QTest::keyClick(jira, Qt::Key_Space);
        auto* source = top<DataSourceSettingsPage>();
        // The overview keeps no focus while it is hidden beneath the source page.
        QVERIFY(!contains(overview, QApplication::focusWidget()));
        QTRY_VERIFY(source->isReady() && !source->isBusy());
        pressByAction(source->frame()->backButton());
        QTRY_COMPARE(m_pages->view()->page(), overview);
        // Going back returns the focus to the same tile it left.
        QCOMPARE(QApplication::focusWidget(), jira);
    }

    // A page left while its busy layer shows keeps neither the focus nor the keyboard.
    void aBusyPageBeneathTakesNoKeys() {
        connect("sharepoint");
        m_f->service.on("GET", "/api/v1/core/sharepoint/get-available-sites/",
                        ScriptedResponse::json(200, R"({"available_sites":[]})"));
        m_f->service.on("GET", "/api/v1/core/sharepoint/connected-sites/",
                        ScriptedResponse::json(200, "[]"));
        SourcesSetupPage* overview = openOverview();
        DataSourceSettingsPage* sharepoint = openSource(overview, "Sharepoint");
        // Closed so the check keeps the page busy while the test moves away from it.
        m_f->gate.closed = true;
        // The keyboard is on the page (its back arrow) as its check starts.
        sharepoint->frame()->backButton()->setFocus(Qt::TabFocusReason);
        press(sharepoint->actionButton("Check Connection"));
        QTRY_VERIFY(sharepoint->isBusy());
        // While busy, the focus is still inside the page.
        QVERIFY(contains(sharepoint, QApplication::focusWidget()));

        // A move that passes the busy layer: none comes from the page's own controls, but one
        // from outside the page can.
        m_pages->router().go("/settings/sources-setup/sharepoint/sharepoint-addition");
        auto* sites = top<SharepointSiteAdditionPage>();
        // The move takes the focus out of the busy page as it goes beneath.
        QVERIFY(!contains(sharepoint, QApplication::focusWidget()));
        QTRY_VERIFY(!sites->isBusy());
        // The focus is put on the new page before the page beneath stops being busy.
        sites->saveButton()->setFocus(Qt::TabFocusReason);
        m_f->gate.release();
        QTRY_VERIFY(!sharepoint->isBusy());
        // The end of the busy state beneath does not pull the focus back from the page on top.
        QCOMPARE(QApplication::focusWidget(), sites->saveButton());
        QVERIFY(!contains(sharepoint, QApplication::focusWidget()));
    }
};

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The moc include after it
// is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPageStacks)
#include "test_page_stacks.moc"
