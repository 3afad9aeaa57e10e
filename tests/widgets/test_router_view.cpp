/*
 * Tests the widget that shows the router's current page inside nested frame widgets, and the
 * start-up of the root object that owns router and window. TestRouterView builds a fresh AppRouter
 * for each test, whose sign-in state comes from a lambda reading m_state, with a RouterView over
 * it. Each test then changes m_state and calls refresh or go, and inspects the shown page, its
 * chain of parent widgets and the view's shell widgets. A replaced widget lingers until deferred
 * deletes are flushed, so the tests flush them by hand wherever they check that something is gone.
 * TestStartUp checks that the root object shows the splash until a delayed store restore ends and
 * that it registers a single global router. A custom main runs both classes in one QApplication.
 */
#include "app/ask_wembra_ai.h"
#include "components/custom_popup_dialog.h"
#include "components/overlay_host.h"
#include "features/auth/login_page.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "providers/auth_provider.h"
#include "shell/notifications/notification_scheduler.h"
#include "shell/pages/page_not_found_page.h"
#include "shell/pages/placeholder_page.h"
#include "shell/popups/logged_in_flow_wrapper.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "shell/splash/splash_screen_page.h"
#include "shell/window/app_window.h"
#include "shell/window/back_arrow_button.h"
#include "shell/window/nav_page_shell_authed_widget.h"
#include "shell/window/nav_page_shell_decoration.h"
#include "shell/window/nav_page_shell_not_authed_widget.h"
#include "shell/window/window_icon_button_widget.h"
#include "support/fake_clock.h"
#include "support/fake_secure_store.h"
#include "support/screenshot.h"
#include "support/task_helpers.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Names the page by probing its concrete type in turn, so rows can compare a short string. A
// placeholder reports its own route name, which is where "chat", "settings" or "trayChat" come
// from. Any type not listed gives "?", which fails the comparison visibly instead of crashing.
QString pageName(QWidget* page) {
    if (auto* placeholder = qobject_cast<PlaceholderPage*>(page))
        return placeholder->routeName();
    if (qobject_cast<SplashScreenPage*>(page))
        return QStringLiteral("splash");
    if (qobject_cast<LoginPage*>(page))
        return QStringLiteral("login");
    if (qobject_cast<PageNotFoundPage*>(page))
        return QStringLiteral("notFound");
    if (qobject_cast<ReportsSetupPage*>(page))
        return QStringLiteral("reportsSetup");
    return QStringLiteral("?");
}

// Widgets removed with deleteLater are destroyed only when DeferredDelete events are delivered.
// Flushing them here makes the deletions happen now, so a QPointer to a replaced page or shell
// reads null right after.
void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The router view: pages inside their shells, shells kept while the location shares them.
class TestRouterView : public QObject {
    Q_OBJECT

    SignInState m_state;
    // Declared before the view, which holds a reference to it. The router must outlive the view,
    // which is why cleanup resets the view first.
    std::unique_ptr<AppRouter> m_router;
    std::unique_ptr<RouterView> m_view;

    // The lambda captures this rather than a copy of the state, so a later write to m_state takes
    // effect on the next refresh. In these tests a true second value picks the signed-in routes,
    // and {true, true} leads to the splash.
    void start(SignInState state) {
        m_state = state;
        m_router = std::make_unique<AppRouter>([this] { return m_state; });
        m_view = std::make_unique<RouterView>(*m_router);
        m_view->resize(1000, 800);
        m_view->show();
    }

    // Gives the first signed-in shell under the view, or nullptr when the current route has none,
    // for example while signed out.
    NavPageShellAuthedWidget* authedShell() const {
        return m_view->findChild<NavPageShellAuthedWidget*>();
    }

    // The back arrow of the page shown: its own, or its signed-out shell's.
    BackArrowButton* backArrow() const {
        // A placeholder's own arrow wins. Otherwise the arrow of the signed-out shell is used, and
        // nullptr results when neither exists.
        if (auto* placeholder = qobject_cast<PlaceholderPage*>(m_view->page());
            placeholder && placeholder->backArrow())
            return placeholder->backArrow();
        auto* shell = m_view->findChild<NavPageShellNotAuthedWidget*>();
        return shell ? shell->backArrow() : nullptr;
    }

private slots:
    // The view goes before the router it refers to. The flush then removes widgets queued for
    // deletion, so nothing from this test survives into the next.
    void cleanup() {
        m_view.reset();
        m_router.reset();
        runDeferredDeletes();
    }

    void framesFollowTheRouteGroups_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("frames"); // outermost first, down to the page's parent

        QTest::newRow("sign-in page")
            << false << "/login"
            << "login" << QStringList{"NavPageShellNotAuthedWidget", "NavPageShellDecoration"};
        QTest::newRow("chat") << true << "/chat"
                              << "chat"
                              << QStringList{"LoggedInFlowWrapper", "NavPageShellAuthedWidget"};
        QTest::newRow("settings hub")
            << true << "/settings"
            << "settings" << QStringList{"LoggedInFlowWrapper", "NavPageShellAuthedWidget"};
        QTest::newRow("settings page")
            << true << "/settings/reports-setup"
            << "reportsSetup"
            << QStringList{"LoggedInFlowWrapper", "NavPageShellAuthedWidget",
                           "NavPageShellDecoration"};
        // An empty list means the page is a direct child of the view, so the ancestor loop below
        // runs zero times.
        QTest::newRow("tray chat has no shell") << true << "/tray-chat"
                                                << "trayChat" << QStringList();
        QTest::newRow("unknown path") << true << "/nowhere"
                                      << "notFound" << QStringList();
    }
    void framesFollowTheRouteGroups() {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, page);
        QFETCH(QStringList, frames);

        start({false, signedIn});
        m_router->go(location);
        QCOMPARE(pageName(m_view->page()), page);
        QStringList actual;
        // Climbs from the page's parent up to the view and prepends each class name, so the list
        // ends outermost first, as the rows expect.
        for (QWidget* w = m_view->page()->parentWidget(); w != m_view.get(); w = w->parentWidget())
            actual.prepend(QString::fromLatin1(w->metaObject()->className()));
        QCOMPARE(actual, frames);
    }

    void shellsAreKeptWithinAGroupAndRebuiltAcrossGroups() {
        start({false, true});
        QCOMPARE(m_router->location(), QStringLiteral("/chat"));
        // value(0) gives nullptr on an empty list, so the cast check below fails cleanly if no
        // shell was built.
        QPointer<QWidget> signedInShell = m_view->shellWidgets().value(0);
        QPointer<QWidget> chatPage = m_view->page();
        QVERIFY(qobject_cast<LoggedInFlowWrapper*>(signedInShell.data()));

        // The hub shares the outer signed-in shell with chat, so the same widget must still sit at
        // index 0.
        m_router->go("/settings");
        QCOMPARE(m_view->shellWidgets().value(0), signedInShell.data());
        m_router->go("/settings/reports-setup");
        // A settings page adds a second, inner shell while keeping the outer one.
        QCOMPARE(m_view->shellWidgets().size(), 2);
        QCOMPARE(m_view->shellWidgets().value(0), signedInShell.data());
        QPointer<QWidget> settingsShell = m_view->shellWidgets().value(1);
        // A sibling settings page keeps both shells, including the inner one.
        m_router->go("/settings/user-setup");
        QCOMPARE(m_view->shellWidgets().value(1), settingsShell.data());

        // A replaced page is still there until the event loop gets back, since it may be the
        // one that asked to navigate.
        QVERIFY(chatPage);
        // The chat page was queued for deletion when it was replaced, and it goes only now.
        runDeferredDeletes();
        QVERIFY(!chatPage);
        QVERIFY(signedInShell);

        // Signing out moves to a different group of routes, so the signed-out shell replaces the
        // signed-in one at index 0.
        m_state = {false, false};
        m_router->refresh();
        QCOMPARE(m_router->location(), QStringLiteral("/login"));
        QVERIFY(qobject_cast<NavPageShellNotAuthedWidget*>(m_view->shellWidgets().value(0)));
        // The old shells were only queued for deletion by the refresh, and they are gone after the
        // flush.
        runDeferredDeletes();
        QVERIFY(!signedInShell);
        QVERIFY(!settingsShell);
    }

    void anAnnouncementThatChangesNothingKeepsThePage() {
        start({false, true});
        m_router->go("/settings/sources-setup?guide=true");
        QPointer<QWidget> page = m_view->page();
        // Created after the first go, so it counts only the refresh and the repeated go. Both
        // carry unchanged state and the same location with its query, and must emit nothing.
        QSignalSpy moves(m_router.get(), &AppRouter::locationChanged);
        m_router->refresh();
        m_router->go("/settings/sources-setup?guide=true");
        QCOMPARE(moves.count(), 0);
        QCOMPARE(m_view->page(), page.data());
        QCOMPARE(m_router->location(), QStringLiteral("/settings/sources-setup?guide=true"));
    }

    void signInPassesThroughTheSplash() {
        start({false, false});
        QCOMPARE(pageName(m_view->page()), QStringLiteral("login"));
        // With {true, true} the splash is shown. Clearing the first value while staying signed in
        // then lands on /chat.
        m_state = {true, true};
        m_router->refresh();
        QCOMPARE(pageName(m_view->page()), QStringLiteral("splash"));
        m_state = {false, true};
        m_router->refresh();
        QCOMPARE(m_router->location(), QStringLiteral("/chat"));
    }

    void goingBackFromASettingsPageReturnsToTheHub() {
        start({false, true});
        m_router->go("/settings/company-profile");
        // Going back from a settings page strips its last segment and lands on the hub.
        m_router->goBack();
        QCOMPARE(m_router->location(), QStringLiteral("/settings"));
        m_router->goBack(); // the hub is a top route: nothing happens
        QCOMPARE(m_router->location(), QStringLiteral("/settings"));
    }

    // Every signed-out page leads back to the sign-in page, and a placeholder to its parent:
    // by its back arrow, or by Escape.
    void everyPageBelowATopRouteLeadsBack_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("back");
        QTest::newRow("forgotten password") << false << "/login/forgot"
                                            << "/login";
        // The back target drops the path tail and the encoded query together, not just the last
        // segment.
        QTest::newRow("password reset, continued")
            << false << "/login/forgot/continue?email=a%40b.example"
            << "/login";
        QTest::newRow("account verification") << false << "/login/verify"
                                              << "/login";
        QTest::newRow("settings placeholder") << true << "/settings/company-profile"
                                              << "/settings";
        QTest::newRow("nested settings placeholder")
            << true << "/settings/sources-setup/source/jira"
            << "/settings/sources-setup";
    }
    void everyPageBelowATopRouteLeadsBack() {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        QFETCH(QString, back);
        start({false, signedIn});
        // Waits for activation before sending Escape, so the key press lands in an active window.
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        // Each row is checked twice, first by clicking the arrow and then by Escape. The second
        // pass navigates to the location again, because the first pass left the router at the back
        // target.
        for (const bool byEscape : {false, true}) {
            m_router->go(location);
            QCOMPARE(m_router->location(), location);
            BackArrowButton* arrow = backArrow();
            QVERIFY(arrow && arrow->isVisible());
            QCOMPARE(arrow->accessibleName(), QStringLiteral("Back"));
            // Only the clicking pass takes a screenshot, so each row gives one image.
            if (!byEscape)
                screenshot(m_view.get(), QStringLiteral("back_arrow_") +
                                             QString::fromLatin1(QTest::currentDataTag())
                                                 .replace(QLatin1Char(' '), QLatin1Char('_')));
            if (byEscape)
                QTest::keyClick(m_view.get(), Qt::Key_Escape);
            else
                QTest::mouseClick(arrow, Qt::LeftButton);
            QCOMPARE(m_router->location(), back);
            // Flushes the replaced page before the next pass, so the next lookup of the back arrow
            // sees only the new page's widgets.
            runDeferredDeletes();
        }
    }

    void topPagesHaveNoBackArrow_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("location");
        QTest::newRow("sign-in page") << false << "/login";
        QTest::newRow("settings hub placeholder") << true << "/settings";
    }
    void topPagesHaveNoBackArrow() {
        QFETCH(bool, signedIn);
        QFETCH(QString, location);
        start({false, signedIn});
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_router->go(location);
        BackArrowButton* arrow = backArrow();
        // Either having no arrow or having a hidden one passes.
        QVERIFY(!arrow || !arrow->isVisible());
        // On a top route, Escape must leave the location unchanged.
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(m_router->location(), location);
    }

    // Escape closes a dialog over the page, and only the dialog.
    void escapeClosesADialogBeforeThePage() {
        start({false, false});
        m_view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
        m_router->go("/login/verify");
        // The dialog goes on the view's overlay host as its single layer. The Escape below is sent
        // to the focused widget, which is not the view.
        CustomPopupDialog::show(m_view->page(), QStringLiteral("Message"), QStringLiteral("Title"));
        OverlayHost* host = OverlayHost::of(m_view.get());
        QCOMPARE(host->layers().size(), 1);
        // This Escape closes the layer, and the router stays on /login/verify. Only the next
        // Escape, sent to the view itself, goes back to /login.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(host->layers().isEmpty());
        QCOMPARE(m_router->location(), QStringLiteral("/login/verify"));
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(m_router->location(), QStringLiteral("/login"));
    }

    void settingsToggleFollowsTheLocation_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("target");
        QTest::newRow("chat") << "/chat"
                              << "Settings"
                              << "/settings";
        QTest::newRow("settings page") << "/settings/reports-setup"
                                       << "Close settings"
                                       << "/chat";
        QTest::newRow("settings hub with a query") << "/settings?guide=true"
                                                   << "Close settings"
                                                   << "/chat";
    }
    void settingsToggleFollowsTheLocation() {
        QFETCH(QString, location);
        QFETCH(QString, label);
        QFETCH(QString, target);
        start({false, true});
        // Reached from another page, so the kept shell has to redraw its toggle.
        m_router->go(location == "/chat" ? "/settings" : "/chat");
        m_router->go(location);
        // A signed-in location always has an authed shell, so the result is not null here.
        WindowIconButtonWidget* toggle = authedShell()->settingsToggle();
        QCOMPARE(toggle->accessibleName(), label);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(m_router->location(), target);
    }

    // The handler runs during the signal emitted by go, while the page that was replaced is still
    // alive, because its deletion is only queued. The checks afterwards show that the page
    // survives the whole call.
    void aPageThatNavigatesFromItsOwnHandlerSurvivesTheCall() {
        start({false, true});
        QPointer<QWidget> page = m_view->page();
        // Stands for a page's button handler that navigates and then touches its page.
        QObject::connect(m_router.get(), &AppRouter::locationChanged, page, [page] {
            QVERIFY(page);
            page->setProperty("touched", true);
        });
        m_router->go("/settings");
        QVERIFY(page);
        QVERIFY(page->property("touched").toBool());
    }
};

// Start-up: the root object, the first screen and the sign-in state as the refresh source.
class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    // The store answers only after 100 ms, so the splash stays up until then. QTRY_COMPARE then
    // polls until the router reaches /login.
    void theFirstScreenIsTheSplashUntilTheRestoreEnds() {
        FakeSecureStore store;
        store.delayMs = 100; // the restore takes a while
        FakeClock clock;
        NotificationScheduler scheduler;
        AuthProvider auth({store, clock, scheduler});
        {
            AskWembraAI root(auth);
            QVERIFY(!QApplication::quitOnLastWindowClosed());
            // The root registers its router as the global one. While it exists, creating a second
            // router throws std::logic_error.
            QCOMPARE(AppRouter::router(), &root.router());
            QVERIFY(root.window().windowFlags() & Qt::FramelessWindowHint);
            RouterView* view = root.window().routerView();
            QVERIFY(qobject_cast<SplashScreenPage*>(view->page()));
            QVERIFY_THROWS_EXCEPTION(std::logic_error, AppRouter::createRouter(auth));

            QTRY_COMPARE(root.router().location(), QStringLiteral("/login"));
            QCOMPARE(pageName(view->page()), QStringLiteral("login"));

            // An announcement that changes neither the loading flag nor the token.
            QPointer<QWidget> page = view->page();
            // Emitting changed with nothing altered must neither move the router nor rebuild the
            // page.
            emit auth.changed();
            QCOMPARE(root.router().location(), QStringLiteral("/login"));
            QCOMPARE(view->page(), page.data());
        }
        // Once the root's scope has ended and deferred deletes are flushed, the global router
        // pointer reads null again.
        runDeferredDeletes();
        QCOMPARE(AppRouter::router(), nullptr);
    }
};

// QTEST_MAIN runs only one test class, so this main runs both in a single QApplication. Each
// object is destroyed in its own scope before the next one runs. The OR makes the exit status
// nonzero if either class failed.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    int status = 0;
    {
        TestRouterView view;
        status |= QTest::qExec(&view, argc, argv);
    }
    {
        TestStartUp startUp;
        status |= QTest::qExec(&startUp, argc, argv);
    }
    return status;
}

#include "test_router_view.moc"
