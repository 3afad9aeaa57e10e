#include "components/custom_popup_dialog.h"
#include "components/icon_button_widget.h"
#include "components/labelled_text_field.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "components/tick_list_view.h"
#include "core/http_transport.h"
#include "features/settings/company_profile/company_profile_page.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/list_item_navigation_widget.h"
#include "features/settings/settings_page.h"
#include "features/settings/sources_setup/data_source_settings_page.h"
#include "features/settings/sources_setup/source_button_widget.h"
#include "features/settings/sources_setup/source_grid_widget.h"
#include "features/settings/sources_setup/sources_setup_page.h"
#include "features/users/permissions/permission_panel.h"
#include "features/users/permissions/user_permissions_page.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "support/screenshot.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

constexpr char kComplete[] = "/api/v1/core/lead/complete/";
constexpr char kUsers[] = "/api/v1/core/tenant/users/all/";
constexpr char kClients[] = "/api/v1/core/tenant/clients/all/";
constexpr char kAvailable[] = "/api/v1/core/lead/datasource/available-permissions/";
constexpr char kGranted[] = "/api/v1/account/profile/permissions/datasource/";

const QString kFillOut = QStringLiteral("Please fill out the company information.");
const QString kConnect = QStringLiteral("Please connect at least one Source.");
const QString kOneWithout = QStringLiteral("There are 1 users that do not have any permissions.");

Json connectedEntry(const SourcePageFixture& f) {
    return {{"last_auth", f.isoIn(-3600)}, {"auth_expiry", f.isoIn(3600)}};
}

} // namespace

// The settings hub beneath the pages it leads to: what the user does on one of them shows on
// the hub when they come back, as the service now tells it, driven through the real router and
// router view against the fake service.
class TestSettingsHubFollows : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;
    std::unique_ptr<AppRouter> m_router;
    QPointer<RouterView> m_view;
    // Whether the user stays on the page until the sign-in state has caught up, so that the
    // hub beneath hears of it only when it is shown again.
    bool m_stayUntilCaughtUp = false;

    // The user leaves the page through its back arrow, at once or once the state is in.
    void goBack(SettingsPageFrame* frame) {
        if (m_stayUntilCaughtUp)
            QTRY_VERIFY(!m_f->provider->isLoading() && requestsUnderWay() == 0);
        click(frame->backButton());
    }

    // The lead's details as the service now holds them, loaded into the sign-in state.
    void reloadDetails() { awaitTask(m_f->provider->fetchUserDetails()); }

    SettingsPage* openHub() {
        AuthProvider* auth = m_f->provider.get();
        awaitTask(auth->markWelcomeAsSeen()); // no welcome popup over the pages under test
        m_router = std::make_unique<AppRouter>(
            [auth] {
                return SignInState{auth->isLoading(), auth->jwtToken().has_value()};
            },
            auth);
        QObject::connect(auth, &AuthProvider::changed, m_router.get(), &AppRouter::refresh);
        m_router->setHandlerServices(m_f->services());
        m_router->go(QStringLiteral("/settings"));
        m_view = new RouterView(*m_router);
        m_f->window->layout()->addWidget(m_view);
        m_f->window->show();
        m_f->window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_f->window.get()))
            qFatal("the window did not come up");
        return top<SettingsPage>();
    }
    template <typename Page> Page* top() const {
        auto* page = qobject_cast<Page*>(m_view->page());
        if (!page)
            qFatal("not the page expected on top");
        return page;
    }
    // The hub's rows as the user reads them: the title, and " ! " with the warning.
    static QStringList rowsOf(const SettingsPage* hub) {
        QStringList rows;
        for (ListItemNavigationWidget* row : hub->rows()) {
            QString line = row->title();
            if (row->warning())
                line += QStringLiteral(" ! ") + *row->warning();
            rows.append(line);
        }
        return rows;
    }
    // What the hub shows of the row, or "absent".
    static QString rowOf(const SettingsPage* hub, const QString& title) {
        for (const QString& row : rowsOf(hub)) {
            if (row == title || row.startsWith(title + QStringLiteral(" ! ")))
                return row;
        }
        return QStringLiteral("absent");
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    void closePopup(const QString& title) {
        QTRY_VERIFY(m_f->topPopup());
        QCOMPARE(m_f->topPopup()->title(), title);
        click(m_f->topPopup()->closeButton());
        QTRY_VERIFY(!m_f->topPopup());
    }
    static SourceButtonWidget* tile(SourcesSetupPage* page, const QString& name) {
        for (SourceButtonWidget* tile : page->grid()->tiles()) {
            if (tile->accessibleName() == name)
                return tile;
        }
        return nullptr;
    }

    // On the company profile page: a field typed into and "Confirm"; the service marks the
    // profile complete.
    void saveTheCompanyProfile() {
        m_f->service.on("POST", kComplete, [this](const RecordedRequest&) {
            m_f->leadDetails["profile_complete"] = true;
            return ScriptedResponse::json(200, "{}");
        });
        auto* page = top<CompanyProfilePage>();
        QLineEdit* name = page->fields().first()->lineEdit();
        QTest::keyClicks(name, QStringLiteral("Northwind Advisory Ltd"));
        click(page->confirmButton());
        closePopup(QStringLiteral("Profile Updated"));
        goBack(page->frame());
    }

    // On the sources overview: Jira's tile starts its connection, the user authorizes it in
    // the browser, and "Check Connection" on its page finds it connected; then back twice.
    void connectTheFirstSource() {
        auto* overview = top<SourcesSetupPage>();
        QTRY_VERIFY(overview->statusesLoaded());
        SourceButtonWidget* jira = tile(overview, QStringLiteral("Jira"));
        QVERIFY(jira);
        click(jira);
        auto* source = top<DataSourceSettingsPage>();
        QTRY_VERIFY(source->isReady() && !source->isBusy());
        QCOMPARE(m_f->opened().size(), 1);
        // Authorized in the browser: the service now holds the connection.
        m_f->setAuthorisation("atlassian", connectedEntry(*m_f));
        m_f->leadDetails["onboarding_jobs"]["datasource_connections"] = true;
        click(source->actionButton(QStringLiteral("Check Connection")));
        QTRY_VERIFY(!source->isBusy() && source->actionButton(QStringLiteral("Disconnect")));
        goBack(source->frame());
        QTRY_COMPARE(m_view->page(), overview);
        click(overview->frame()->backButton());
    }

    // On the permissions page: the first member's first permission ticked and saved; the
    // service then counts nobody without permissions.
    void grantAPermission() {
        m_f->service.on("GET", kUsers, ScriptedResponse::json(200, R"({
            "101":{"user_profile_id":101,"first_name":"Lena","last_name":"Marsh",
                   "email":"lead@x","user_type":10},
            "102":{"user_profile_id":102,"first_name":"Omar","last_name":"Reyes",
                   "email":"omar@x","user_type":20}})"));
        m_f->service.on("GET", kClients, ScriptedResponse::json(200, R"({"clients":[]})"));
        m_f->service.on("GET", kAvailable,
                        ScriptedResponse::json(200, R"([{"permission":"hs.contacts",
                            "name":"Contacts"},{"permission":"hs.deals","name":"Deals"}])"));
        m_f->service.on("GET", kGranted,
                        ScriptedResponse::json(200, R"({"permissions":{"hubspot":[]}})"));
        m_f->service.on("POST", kGranted, [this](const RecordedRequest&) {
            m_f->leadDetails["users_with_no_permissions"] = 0;
            return ScriptedResponse::json(201, "{}");
        });
        auto* page = top<UserPermissionsPage>();
        QTRY_VERIFY(!page->isBusy() && page->panel()->showsTicks());
        TickListView* ticks = page->panel()->list();
        QTest::mouseClick(ticks->viewport(), Qt::LeftButton, {}, ticks->boxRect(0).center());
        click(page->panel()->saveButton());
        closePopup(QStringLiteral("Permissions Updated"));
        QCOMPARE(m_f->service.requestsTo(kGranted).last().method, QByteArray("POST"));
        goBack(page->frame());
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() {
        m_f = std::make_unique<SourcePageFixture>();
        m_stayUntilCaughtUp = false;
    }
    void cleanup() {
        delete m_view;
        m_router.reset();
        m_f.reset();
    }

    void theHubShowsWhatThePageAboveChanged_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("rowTitle");   // the row the user goes through
        QTest::addColumn<QStringList>("before"); // rows of interest, as the hub shows them
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("stayUntilCaughtUp");
        for (const bool stay : {false, true}) {
            const QString back = stay ? QStringLiteral(", back once the state is in")
                                      : QStringLiteral(", back at once");
            QTest::newRow(qPrintable("company profile saved" + back))
                << "company"
                << "Company Information" << QStringList{"Company Information ! " + kFillOut}
                << QStringList{"Company Information"} << stay;
            QTest::newRow(qPrintable("first source connected" + back))
                << "source"
                << "Connected Sources" << QStringList{"Connected Sources ! " + kConnect, "absent"}
                << QStringList{"Connected Sources", "Report Setup"} << stay;
            QTest::newRow(qPrintable("permission granted" + back))
                << "permission"
                << "User Permissions" << QStringList{"User Permissions ! " + kOneWithout}
                << QStringList{"User Permissions"} << stay;
        }
    }
    void theHubShowsWhatThePageAboveChanged() {
        QFETCH(QString, change);
        QFETCH(QString, rowTitle);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, stayUntilCaughtUp);
        m_stayUntilCaughtUp = stayUntilCaughtUp;
        m_f->leadDetails["profile_complete"] = change != u"company";
        if (change != u"source") {
            m_f->setAuthorisation("hubspot", connectedEntry(*m_f));
            m_f->leadDetails["onboarding_jobs"]["datasource_connections"] = true;
        }
        m_f->leadDetails["users_with_no_permissions"] = change == u"permission" ? 1 : 0;
        reloadDetails();
        const QStringList titles = change == u"source"
                                       ? QStringList{"Connected Sources", "Report Setup"}
                                       : QStringList{rowTitle};
        const auto shown = [&titles](const SettingsPage* hub) {
            QStringList rows;
            for (const QString& title : titles)
                rows.append(rowOf(hub, title));
            return rows;
        };

        QPointer<SettingsPage> hub = openHub();
        QCOMPARE(shown(hub), before);
        click(hub->row(rowTitle)->arrowButton());
        QVERIFY(m_view->page() != hub);
        QVERIFY(!hub->isVisible());
        if (change == u"company")
            saveTheCompanyProfile();
        else if (change == u"source")
            connectTheFirstSource();
        else
            grantAPermission();
        if (QTest::currentTestFailed())
            return;

        QTRY_COMPARE(m_view->page(), hub.data());
        QTRY_COMPARE(shown(hub), after);
        // Once the details have come back from the service, the hub still says the same.
        QTRY_VERIFY(!m_f->provider->isLoading() && requestsUnderWay() == 0);
        QCOMPARE(shown(hub), after);
        if (!stayUntilCaughtUp)
            screenshot(m_f->window.get(), QStringLiteral("settings_hub_after_%1").arg(change));
    }

    // While the hub shows, an announcement of the sign-in state brings it in line at once.
    void theShownHubFollowsAnnouncements() {
        m_f->leadDetails["profile_complete"] = true;
        reloadDetails();
        QPointer<SettingsPage> hub = openHub();
        QCOMPARE(rowOf(hub, "Connected Sources"), "Connected Sources ! " + kConnect);
        QCOMPARE(rowOf(hub, "Report Setup"), QString("absent"));
        QWidget* focused = hub->row("Manage users")->arrowButton();
        focused->setFocus(Qt::TabFocusReason);
        m_f->setAuthorisation("hubspot", connectedEntry(*m_f));
        m_f->leadDetails["onboarding_jobs"]["datasource_connections"] = true;
        m_f->leadDetails["users_with_no_permissions"] = 2;
        reloadDetails();
        QCOMPARE(rowOf(hub, "Connected Sources"), QString("Connected Sources"));
        QCOMPARE(rowOf(hub, "Report Setup"), QString("Report Setup"));
        QCOMPARE(rowOf(hub, "User Permissions"),
                 QString("User Permissions ! There are 2 users that do not have any "
                         "permissions."));
        // The rows stay the same widgets: the keyboard stays where it was.
        QCOMPARE(QApplication::focusWidget(), focused);
        ListItemNavigationWidget* reports = hub->row("Report Setup");
        QVERIFY(reports->isVisible());
        click(reports->arrowButton());
        QCOMPARE(m_router->location(), QString("/settings/reports-setup"));
    }
};

QTEST_MAIN(TestSettingsHubFollows)
#include "test_settings_hub_follows.moc"
