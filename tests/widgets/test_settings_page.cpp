/*
 * Drives the settings hub through the real page, router and auth. Each test builds a Hub from an
 * Account: the fake service is scripted with that account's profile, lead details and source
 * answers, the user signs in, and the router is pointed at /settings. Only then does open() build
 * and show a SettingsPage. The tests then compare the page's rows, warnings, accessible names,
 * guide steps and the router's location after clicks with the expected values in the data tables.
 * guideLayer() and guide() find the guide only while it is the top overlay layer, so a closed or
 * covered guide reads as null.
 */
#include "components/guide/guide_button.h"
#include "components/guide/guide_card_widget.h"
#include "components/guide/interactive_guide_overlay.h"
#include "components/guide/spotlight_overlay_painter.h"
#include "components/icon_button_widget.h"
#include "components/overlay_host.h"
#include "components/overlay_layer.h"
#include "features/settings/list_item_navigation_widget.h"
#include "features/settings/settings_page.h"
#include "shell/router/app_router.h"
#include "support/accessible_checks.h"
#include "support/chat_fixture.h"
#include "support/screenshot.h"
#include "support/task_helpers.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

// The paths the fake service answers in every Hub; a request to any other path is not scripted
// here.
const QString kProfile = QStringLiteral("/api/v1/app/user/profile/");
const QString kLeadDetails = QStringLiteral("/api/v1/core/lead/details/");
const QString kClientSources = QStringLiteral("/api/v1/core/client/datasources/");
const QString kFinish = QStringLiteral("/api/v1/app/ask-wembra/conversation/finish/");

// What the service says about the signed-in user and the firm.
struct Account {
    // The data rows build Account by position in this field order (userType, tenantLead,
    // sourceConnected, profileComplete, unpermitted, sharepoint), so reordering fields silently
    // changes every row. By the row names, 10 is a lead, 20 an agent and 30 a client.
    int userType = 10;
    bool tenantLead = true;
    bool sourceConnected = true;
    bool profileComplete = true;
    // When empty, users_with_no_permissions is left out of the lead details altogether; 0 is still
    // sent as a count.
    std::optional<int> unpermitted;
    bool sharepoint = false; // named in the source authorisations (with an expired record)
};

// The lead details and the client-sources answer both embed this, so they always name the same
// sources; one record is always present and sharepoint is added only on request.
Json sourcesOf(const Account& account) {
    Json sources = {
        {"xero", {{"last_auth", "2026-01-01T00:00:00Z"}, {"auth_expiry", "2099-01-01T00:00:00Z"}}}};
    if (account.sharepoint)
        sources["sharepoint"] = {{"last_auth", "2020-01-01T00:00:00Z"},
                                 {"auth_expiry", "2020-02-01T00:00:00Z"}};
    return sources;
}

// datasource_connections carries sourceConnected and profile_complete carries profileComplete; the
// contact and address fields are blank strings.
Json leadDetailsOf(const Account& account) {
    Json details = {
        {"datasource_auth", sourcesOf(account)},
        {"company_name", "Northwind"},
        {"contact", {{"first_name", "Lena"}, {"last_name", "Marsh"}, {"mobile", ""}}},
        {"address", {{"line_1", ""}, {"line_2", ""}, {"line_3", ""}, {"postal_code", ""}}},
        {"www", ""},
        {"onboarding_jobs", {{"datasource_connections", account.sourceConnected}}},
        {"profile_complete", account.profileComplete},
        {"tenant", {{"uuid", "t-1"}}}};
    if (account.unpermitted)
        details["users_with_no_permissions"] = *account.unpermitted;
    return details;
}

// Serialises to compact JSON text, the body form ScriptedResponse::json takes.
QByteArray bytesOf(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

// The hub of one signed-in user, on its own window, with the router it navigates.
struct Hub {
    // Members are destroyed in reverse order, so the page goes first, then the router and chat,
    // and the fixture they refer to goes last.
    ChatFixture fixture;
    std::unique_ptr<ChatProvider> chat;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<SettingsPage> page;

    // Every answer is scripted before login, so any request made during or after sign-in finds its
    // response.
    explicit Hub(const Account& account) {
        FakeService& service = fixture.rest.service;
        service.on("POST", kFinish, ScriptedResponse::json(200, "{}"));
        service.on("GET", kProfile,
                   ScriptedResponse::json(200, bytesOf({{"user_type", account.userType},
                                                        {"is_tenant_lead", account.tenantLead}})));
        service.on("GET", kLeadDetails,
                   ScriptedResponse::json(200, bytesOf(leadDetailsOf(account))));
        service.on("GET", kClientSources,
                   ScriptedResponse::json(200, bytesOf({{"datasource_auth", sourcesOf(account)}})));
        // awaitTask blocks until the login task has finished, so the router below starts from a
        // signed-in state.
        awaitTask(fixture.auth.login(fixture.token(), false));
        chat = fixture.makeProvider();
        // The router asks this lambda for the sign-in state each time, reading loading and token
        // presence straight from the auth; it captures this, which holds because the Hub owns the
        // router.
        router = std::make_unique<AppRouter>(
            [this] {
                return SignInState{fixture.auth.isLoading(), fixture.auth.jwtToken().has_value()};
            },
            &fixture.auth);
        // As the program's router does, it follows every announcement of the sign-in state.
        QObject::connect(&fixture.auth, &AuthProvider::changed, router.get(), &AppRouter::refresh);
        // The hub's own location, from which the row and guide tests measure where a click leads.
        router->go(QStringLiteral("/settings"));
    }

    // Assigning to page destroys any page opened before, so at most one hub window exists per Hub;
    // startGuide is handed to the page's constructor.
    SettingsPage* open(bool startGuide = false) {
        page = std::make_unique<SettingsPage>(fixture.auth, *chat, *router, startGuide);
        page->resize(1000, 800);
        page->show();
        // Waits until the window system has exposed the window; qFatal ends the whole run instead
        // of failing one test.
        if (!QTest::qWaitForWindowExposed(page.get()))
            qFatal("the hub was not shown");
        return page.get();
    }

    // Null when there is no host, no layer, or some other layer lies on top, so a test can wait on
    // this becoming null once the guide closes.
    OverlayLayer* guideLayer() const {
        OverlayHost* host = page->findChild<OverlayHost*>();
        OverlayLayer* top = host ? host->topLayer() : nullptr;
        return top && top->accessibleName() == QLatin1String("Interactive guide") ? top : nullptr;
    }
    InteractiveGuideOverlay* guide() const {
        OverlayLayer* layer = guideLayer();
        return layer ? layer->findChild<InteractiveGuideOverlay*>() : nullptr;
    }
    // Builds the steps anew on each call, so the count reflects the page's current state.
    qsizetype guideSteps() const { return page->_buildGuideSteps().size(); }
};

// The rows as the user reads them: the title, and " ! " with the warning where there is one.
QStringList rowsOf(const SettingsPage& page) {
    QStringList rows;
    for (ListItemNavigationWidget* row : page.rows()) {
        QString line = row->title();
        if (row->warning())
            line += QStringLiteral(" ! ") + *row->warning();
        rows.append(line);
    }
    return rows;
}

// Three rounds of processEvents also run events that earlier events posted; nothing here waits on
// timers.
void flushPostedWork() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Lets Account be a QTest data column and a QFETCH target.
Q_DECLARE_METATYPE(Account)

// The settings hub: its rows by role, its guide and Logout.
class TestSettingsPage : public QObject {
    Q_OBJECT

private slots:
    void rowsAndWarningsByRole_data() {
        QTest::addColumn<Account>("account");
        QTest::addColumn<QStringList>("rows");
        const QString fill = QStringLiteral("Company Information ! Please fill out the company "
                                            "information.");
        const QString connect =
            QStringLiteral("Connected Sources ! Please connect at least one Source.");
        const QString permissions3 = QStringLiteral(
            "User Permissions ! There are 3 users that do not have any permissions.");

        // A zero count gives User Permissions no warning, and a named SharePoint source adds the
        // cache status row.
        QTest::newRow("tenant lead, all set, SharePoint named though expired")
            << Account{10, true, true, true, 0, true}
            << QStringList{"Interactive Guide", "Reset Password",
                           "Setup Guide",       "Company Information",
                           "Connected Sources", "SharePoint Cache Status",
                           "Manage users",      "User Permissions",
                           "Report Setup",      "Logout"};
        // With neither a connected source nor a complete profile, Report Setup disappears and two
        // rows gain warnings, and the count of 3 becomes the third warning.
        QTest::newRow("tenant lead, nothing set up")
            << Account{10, true, false, false, 3, false}
            << QStringList{"Interactive Guide", "Reset Password", "Setup Guide", fill, connect,
                           "Manage users",      permissions3,     "Logout"};
        // An absent count behaves like zero: no warning on User Permissions.
        QTest::newRow("tenant lead, no count of users without permissions")
            << Account{10, true, true, true, std::nullopt, false}
            << QStringList{"Interactive Guide",   "Reset Password",    "Setup Guide",
                           "Company Information", "Connected Sources", "Manage users",
                           "User Permissions",    "Report Setup",      "Logout"};
        // User type 10 alone is not enough: without the lead flag only Reset Password and Logout
        // remain.
        QTest::newRow("lead without the lead flag")
            << Account{10, false, true, true, 3, true} << QStringList{"Reset Password", "Logout"};
        // An agent sees the permissions warning and Report Setup, but no SharePoint row even
        // though the source is named.
        QTest::newRow("agent with a source") << Account{20, false, true, true, 3, true}
                                             << QStringList{"Reset Password", "Manage users",
                                                            permissions3, "Report Setup", "Logout"};
        // Without a source, an agent loses Report Setup.
        QTest::newRow("agent without a source")
            << Account{20, false, false, true, 0, false}
            << QStringList{"Reset Password", "Manage users", "User Permissions", "Logout"};
        // A client keeps Report Setup even without a source, and never sees Manage users.
        QTest::newRow("client without a source")
            << Account{30, false, false, false, std::nullopt, false}
            << QStringList{"Reset Password", "Report Setup", "Logout"};
    }
    void rowsAndWarningsByRole() {
        QFETCH(Account, account);
        QFETCH(QStringList, rows);
        Hub hub(account);
        SettingsPage* page = hub.open();
        QCOMPARE(rowsOf(*page), rows);
        QCOMPARE(page->heading()->text(), QStringLiteral("Settings"));
        // Each row's arrow is named by its title for assistive technology; Logout shows only
        // its title line.
        for (ListItemNavigationWidget* row : page->rows())
            QCOMPARE(row->arrowButton()->accessibleName(), row->title());
        // Logout is in every row of the table, so row() finds it here.
        ListItemNavigationWidget* logout = page->row(QStringLiteral("Logout"));
        QVERIFY(!logout->warningLabel());
        QVERIFY(!logout->descriptionLabel());
        // The data tag becomes the file name: "tenant lead, nothing set up" gives
        // settings_hub_tenant_lead_nothing_set_up.
        screenshot(page, QStringLiteral("settings_hub_%1")
                             .arg(QTest::currentDataTag())
                             .replace(QLatin1Char(' '), QLatin1Char('_'))
                             .replace(QLatin1Char(','), QString()));
    }

    // Read as assistive technology reads it: the warning's icon is named, each arrow tells
    // its row's warning and description, and every control and scroll bar has a role and a
    // name (the hub of a lead with every warning, in a window too short for all its rows).
    void theHubReadsWithItsWarnings() {
        // A lead with no source, no profile, three users without permissions and a SharePoint
        // source, so every warning shows.
        Hub hub(Account{10, true, false, false, 3, true});
        SettingsPage* page = hub.open();
        page->resize(1000, 500);
        // Lets the layout and any events posted by the resize settle before the tree is read.
        flushPostedWork();
        ListItemNavigationWidget* sources = page->row(QStringLiteral("Connected Sources"));
        QVERIFY(accessible_checks::findObject(sources, QAccessible::Graphic,
                                              QStringLiteral("Warning")));
        // The arrow's description is the warning followed by the row's own description, joined by
        // a space.
        QCOMPARE(sources->arrowButton()->accessibleDescription(),
                 QStringLiteral("Please connect at least one Source. Manage connected sources to "
                                "AskWembraAI."));
        // Every fault is gathered and joined into the failure message, so one run reports them
        // all.
        QStringList faults;
        for (const accessible_checks::Fault& fault : accessible_checks::faultsUnder(page))
            faults.append(fault.text());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY(accessible_checks::findObject(page, QAccessible::ScrollBar,
                                              QStringLiteral("Scroll settings")));
    }

    // The shown hub follows each announcement of the sign-in state: a source marked connected
    // shows at once, and the reload that follows, where the service still knows of none, takes
    // it back.
    void theShownHubFollowsTheSignInState() {
        // A lead with no source, so Connected Sources starts with its warning and Report Setup is
        // absent.
        Hub hub(Account{10, true, false, true, 0, false});
        SettingsPage* page = hub.open();
        hub.fixture.auth.markDataSourcesConnected(); // announced, then reloaded
        // Checked without waiting: the announcement alone updates the shown hub before any reload
        // answers.
        QVERIFY(page->row(QStringLiteral("Report Setup")));
        QVERIFY(!page->row(QStringLiteral("Connected Sources"))->warning());
        // The reload asks the service, which still reports no connection, and the rows return to
        // their first state.
        QTRY_VERIFY(!page->row(QStringLiteral("Report Setup")));
        QVERIFY(page->row(QStringLiteral("Connected Sources"))->warning());
        // Seven steps, as in the "no source" row of guideStepsForALead.
        QCOMPARE(hub.guideSteps(), 7);
    }

    void rowsGoToTheirPages_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("location");
        QTest::newRow("reset password") << "Reset Password"
                                        << "/settings/reset-password";
        QTest::newRow("setup guide") << "Setup Guide"
                                     << "/settings/setup-guide";
        QTest::newRow("company") << "Company Information"
                                 << "/settings/company-profile";
        QTest::newRow("sources") << "Connected Sources"
                                 << "/settings/sources-setup";
        QTest::newRow("cache") << "SharePoint Cache Status"
                               << "/settings/cache-status";
        QTest::newRow("users") << "Manage users"
                               << "/settings/user-setup";
        QTest::newRow("permissions") << "User Permissions"
                                     << "/settings/user-permissions";
        QTest::newRow("reports") << "Report Setup"
                                 << "/settings/reports-setup";
    }
    void rowsGoToTheirPages() {
        QFETCH(QString, title);
        QFETCH(QString, location);
        // An account with every row present, so each title in the table exists.
        Hub hub(Account{10, true, true, true, 0, true});
        SettingsPage* page = hub.open();
        QTest::mouseClick(page->row(title)->arrowButton(), Qt::LeftButton);
        // Compared without waiting: the arrow's click navigates at once.
        QCOMPARE(hub.router->location(), location);
    }

    void guideStepsForALead_data() {
        QTest::addColumn<Account>("account");
        // The targets are the steps' targetKey values in step order.
        QTest::addColumn<QStringList>("targets"); // "-" for a step without a highlight
        // With a source and SharePoint named there are eight steps, ending on connectedSources.
        QTest::newRow("source connected, SharePoint named: eight")
            << Account{10, true, true, true, 0, true}
            << QStringList{"settings",    "interactiveGuide",      "setupGuide",
                           "manageUsers", "sharepointCacheStatus", "userPermissions",
                           "reportSetup", "connectedSources"};
        // Without a source the SharePoint step is gone, and two steps remain but lose their
        // highlight.
        QTest::newRow("no source: seven")
            << Account{10, true, false, true, 0, false}
            << QStringList{"settings", "interactiveGuide", "setupGuide", "manageUsers", "-",
                           "-",        "connectedSources"};
        // An agent gets no steps at all.
        QTest::newRow("agent: none") << Account{20, false, true, true, 0, true} << QStringList{};
    }
    void guideStepsForALead() {
        QFETCH(Account, account);
        QFETCH(QStringList, targets);
        Hub hub(account);
        SettingsPage* page = hub.open();
        const QList<InteractiveGuideStep> steps = page->_buildGuideSteps();
        QStringList keys;
        for (const InteractiveGuideStep& step : steps) {
            // "-" stands for a step without a target, as the table writes it.
            keys.append(step.targetKey.value_or(QStringLiteral("-")));
            // Every highlighted element is on the hub.
            if (step.targetKey)
                QVERIFY2(page->guideTargets().find(*step.targetKey), qPrintable(*step.targetKey));
            // Every step pads its highlight by 8 on each side, which the tour test relies on.
            QCOMPARE(step.highlightPadding, QMargins(8, 8, 8, 8));
        }
        QCOMPARE(keys, targets);
        // The checks of the first and last step need at least one step.
        if (steps.isEmpty())
            return;
        QCOMPARE(steps.first().tooltipPosition, InteractiveGuideTooltipPosition::bottom);
        QVERIFY(steps.first().description.contains(
            QStringLiteral("\nIt can be accessed by clicking the \"Cog\" icon")));
        const InteractiveGuideStep& last = steps.last();
        QCOMPARE(last.title, QStringLiteral("Continue to Connected Sources"));
        QCOMPARE(last.forwardLabel, std::optional<QString>(QStringLiteral("Continue")));
        QVERIFY(last.endsGuideOnForward);
    }

    void guideStartsByItselfOnlyOnceAndOnlyForALead_data() {
        QTest::addColumn<Account>("account");
        QTest::addColumn<bool>("startGuide");
        QTest::addColumn<bool>("starts");
        // Only this row starts the guide: a lead with the flag and guide=true.
        QTest::newRow("lead, guide=true")
            << Account{10, true, true, true, 0, false} << true << true;
        QTest::newRow("lead, no flag") << Account{10, true, true, true, 0, false} << false << false;
        QTest::newRow("agent, guide=true")
            << Account{20, false, true, true, 0, false} << true << false;
        QTest::newRow("client, guide=true")
            << Account{30, false, true, true, 0, false} << true << false;
        QTest::newRow("lead without the flag, guide=true")
            << Account{10, false, true, true, 0, false} << true << false;
    }
    void guideStartsByItselfOnlyOnceAndOnlyForALead() {
        QFETCH(Account, account);
        QFETCH(bool, startGuide);
        QFETCH(bool, starts);
        Hub hub(account);
        SettingsPage* page = hub.open(startGuide);
        // Gives a guide start posted by the page's construction or showing time to run.
        flushPostedWork();
        QCOMPARE(bool(hub.guideLayer()), starts);
        QCOMPARE(page->guideStarted(), starts);
        if (!starts)
            return;
        // Skip removes the guide layer, possibly later, hence the waiting check.
        QTest::mouseClick(hub.guide()->card()->skipButton(), Qt::LeftButton);
        QTRY_VERIFY(!hub.guideLayer());
        // Later redraws and announcements do not start it again.
        page->hide();
        page->show();
        // Another call into the auth after the guide was skipped, which must not reopen it.
        hub.fixture.auth.checkUserSetupComplete();
        flushPostedWork();
        QVERIFY(!hub.guideLayer());
    }

    void tourRunsToTheSourcesOverview() {
        // Three users without permissions: the row below "Manage users" carries a warning.
        Hub hub(Account{10, true, true, true, 3, true});
        SettingsPage* page = hub.open();
        QTest::mouseClick(page->row(QStringLiteral("Interactive Guide"))->arrowButton(),
                          Qt::LeftButton);
        // Pressing the row opens the guide at once, without the startGuide flag.
        QVERIFY(hub.guideLayer());
        InteractiveGuideOverlay* guide = hub.guide();
        // The hole lies over the heading, then over the Interactive Guide row.
        QTRY_VERIFY(guide->spotlight()->hole());
        QTest::mouseClick(guide->card()->forwardButton(), Qt::LeftButton);
        // Step index 1 targets interactiveGuide, the second entry of the eight-step list.
        QTRY_COMPARE(guide->currentStepIndex(), 1);
        // The highlight is the row's lines grown by 8, its own divider below them.
        const auto box = [page](QWidget* widget) {
            return QRectF(QRect(widget->mapTo(page, QPoint(0, 0)), widget->size()));
        };
        ListItemNavigationWidget* row = page->row(QStringLiteral("Interactive Guide"));
        // The row's lines grown by the steps' padding of 8: lines at (0,100) sized 1000x60 give a
        // hole at (-8,92) sized 1016x76.
        QTRY_COMPARE(guide->spotlight()->hole(),
                     std::optional<QRectF>(box(row->lines()).adjusted(-8, -8, 8, 8)));
        QTRY_VERIFY(!guide->graphicsEffect()); // faded in
        screenshot(page, QStringLiteral("settings_hub_guide_step"));
        // Walks steps 2 to 7; only index 3, manageUsers in the eight-step list, is inspected.
        for (int i = 2; i < 8; ++i) {
            QTest::mouseClick(guide->card()->forwardButton(), Qt::LeftButton);
            QTRY_COMPARE(guide->currentStepIndex(), i);
            if (i != 3)
                continue;
            // "Manage users": the highlight stays clear of the next row's warning.
            ListItemNavigationWidget* users = page->row(QStringLiteral("Manage users"));
            QTRY_COMPARE(guide->spotlight()->hole(),
                         std::optional<QRectF>(box(users->lines()).adjusted(-8, -8, 8, 8)));
            QLabel* warning = page->row(QStringLiteral("User Permissions"))->warningLabel();
            QVERIFY(warning);
            QVERIFY(!guide->spotlight()->hole()->intersects(box(warning)));
            // The hole may not reach past the bottom of the Manage users row, so the next row's
            // warning stays outside it.
            QVERIFY(guide->spotlight()->hole()->bottom() <= box(users).bottom());
            screenshot(page, QStringLiteral("settings_hub_guide_manage_users"));
        }
        // The loop ends on the last step, index 7; its forward label comes from the step's
        // forwardLabel.
        QCOMPARE(guide->card()->forwardButton()->text(), QStringLiteral("Continue"));
        QCOMPARE(guide->card()->stepLabel()->text(), QStringLiteral("Step 8/8"));
        QTest::mouseClick(guide->card()->forwardButton(), Qt::LeftButton);
        // Checked right after the click: the last step navigates to Connected Sources with
        // guide=true, and the layer is removed afterwards.
        QCOMPARE(hub.router->location(), QStringLiteral("/settings/sources-setup?guide=true"));
        QTRY_VERIFY(!hub.guideLayer());
    }

    void logoutRunsItsThreeStepsInOrder() {
        // A lead with a source, so nothing on the hub waits on setup.
        Hub hub(Account{10, true, true, true, 0, false});
        SettingsPage* page = hub.open();
        // The store answers later, so what logout starts at once shows in the order it started.
        hub.fixture.store.delayMs = 1;
        // Clears the store's log so only the calls logout makes are compared.
        hub.fixture.store.log.clear();
        QStringList events;
        // The page is the context object, so both lambdas are disconnected if the page is
        // destroyed; events lives until the test returns.
        connect(hub.chat.get(), &ChatProvider::changed, page,
                [&events] { events.append(QStringLiteral("chat")); });
        connect(&hub.fixture.auth, &AuthProvider::changed, page,
                [&events] { events.append(QStringLiteral("auth")); });

        QTest::mouseClick(page->row(QStringLiteral("Logout"))->arrowButton(), Qt::LeftButton);
        // Starting the new conversation, the sign-out, then emptying the list.
        QCOMPARE(events, (QStringList{"chat", "auth", "chat", "chat"}));
        // Logout's first store calls read the token and then remove it.
        QCOMPARE(hub.fixture.store.log.mid(0, 2),
                 (QStringList{"read jwt_token", "remove jwt_token"}));
        // The store answers after its delay, so the token and loading flags settle later.
        QTRY_VERIFY(!hub.fixture.auth.jwtToken());
        QTRY_VERIFY(!hub.fixture.auth.isLoading());
        // The router, following the auth's change, has moved to the login page.
        QCOMPARE(hub.router->location(), QStringLiteral("/login"));
        QVERIFY(hub.chat->messages().isEmpty());
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
