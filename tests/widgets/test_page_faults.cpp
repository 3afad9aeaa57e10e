#include "components/alert_dialog.h"
#include "components/icon_button_widget.h"
#include "core/http_transport.h"
#include "core/wembra_ai_handler/dashboard.h"
#include "features/settings/cache_status/cache_status_screen.h"
#include "features/settings/company_profile/company_profile_page.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "features/settings/sources_setup/data_source_settings_page.h"
#include "features/settings/sources_setup/google_drive_file_picker_page.h"
#include "features/settings/sources_setup/multi_tenant_page.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_file_browser_page.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_site_addition_page.h"
#include "features/settings/sources_setup/sources_setup_page.h"
#include "features/users/client_management_page.h"
#include "features/users/permissions/user_permissions_page.h"
#include "features/users/user_setup_page.h"
#include "shell/router/app_router.h"
#include "shell/router/router_view.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

// What goes wrong with a page's load.
enum class Fault {
    status500WithBody,
    status500WithoutBody,
    malformedJson,
    wrongType,
    missingId,
    cutMidway,
    timeOut,
    leftWhilePending,
};

// What the page shows for a fault: nothing, a dialog with the title, a line on the page that
// begins with the text (any text when empty), or the sign-in page (the session's rule for a
// failed reload of the user's details).
struct Outcome {
    enum Kind { none, dialog, line, signedOut };
    Kind kind = none;
    QString text;
};

Outcome none() {
    return {};
}
Outcome dialog(const char* title) {
    return {Outcome::dialog, QString::fromUtf8(title)};
}
Outcome line(const char* text) {
    return {Outcome::line, QString::fromUtf8(text)};
}
Outcome signedOut() {
    return {Outcome::signedOut, {}};
}

// A settings page that loads data: where it is, the request that the faults hit, answers for
// its other requests, and what the page shows for each kind of fault.
struct PageCase {
    QString location;
    QByteArray method = "GET";
    QString path;
    QByteArray goodBody;  // a well-formed answer, cut mid-way by one fault
    QByteArray wrongBody; // a member of the wrong type
    QByteArray missingId; // an entry without its id
    std::function<void(SourcePageFixture&)> serveOthers = {};
    Outcome failed;    // the service refused, the connection broke or timed out
    Outcome malformed; // the body is not JSON
    Outcome wrongType; // a member of the wrong type
    Outcome noId = none();
    // When the load's failure is the session's business (a sign-out), the answer that arrives
    // after the page has gone is this one (status 200) instead of a refusal.
    std::optional<QByteArray> lateBody;
    // Whether the page has finished with its load; by default its frame is no longer busy.
    std::function<bool(QWidget*)> settled = {};
};

const QByteArray kLead =
    R"({"company_name":"Firm","contact":{},"address":{},"onboarding_jobs":{},)"
    R"("tenant":{"uuid":"6f1c2a9e-7b3d-4e2f-9a10-3c5d7e9f1b2a"},"datasource_auth":)";

QByteArray leadWith(const QByteArray& sourceAuth) {
    return kLead + sourceAuth + "}";
}

QByteArray client(const QByteArray& id) {
    return R"({"user_profile_id":)" + id +
           R"(,"is_active":true,"first_name":"Ann","last_name":"Lee","email":"ann@x",)"
           R"("tenancies":[],"tenancy_count":0,"has_all_permissions":false})";
}

const QByteArray kClients = "{\"clients\":[" + client("7") + "]}";
const QByteArray kMembers =
    R"({"101":{"user_profile_id":101,"first_name":"Lena","last_name":"Marsh","email":"l@x","user_type":10}})";

void serveMembers(SourcePageFixture& f) {
    f.service.on("GET", "/api/v1/core/tenant/users/all/", ScriptedResponse::json(200, kMembers));
    f.service.on("GET", "/api/v1/core/tenant/clients/all/", ScriptedResponse::json(200, kClients));
}

template <typename Page> bool pageSettled(QWidget* page, bool (Page::*busy)() const) {
    auto* typed = qobject_cast<Page*>(page);
    return typed && !(typed->*busy)();
}

QMap<QString, PageCase> pageCases() {
    QMap<QString, PageCase> cases;
    const auto xeroConnected = [](SourcePageFixture& f) {
        f.setAuthorisation("xero", {{"last_auth", f.isoIn(-3600)}, {"auth_expiry", f.isoIn(3600)}});
    };

    PageCase overview;
    overview.location = "/settings/sources-setup";
    overview.path = SourcePageFixture::kLeadPath;
    overview.goodBody = leadWith("{}");
    overview.wrongBody = leadWith(R"({"xero":{"auth_expiry":5}})");
    overview.missingId = leadWith(R"({"xero":{"last_auth":"2025-01-01T00:00:00Z"}})");
    overview.failed = signedOut();
    overview.malformed = signedOut(); // the session's rule, as for a refused reload
    overview.wrongType = line("Something went wrong: ");
    overview.noId = line("Something went wrong: ");
    overview.lateBody = overview.wrongBody; // it fails the overview's load
    overview.settled = [](QWidget* page) {
        auto* typed = qobject_cast<SourcesSetupPage*>(page);
        return typed && typed->statusesLoaded();
    };
    cases.insert("sources overview", overview);

    PageCase source;
    source.location = "/settings/sources-setup/source/xero";
    source.path = SourcePageFixture::kXeroOrganisations;
    source.goodBody =
        R"({"organisations":[{"tenant_id":"t1","tenant_name":"NZ","last_auth":"2025-01-01T00:00:00Z","is_active":true}]})";
    source.wrongBody = R"({"organisations":{"tenant_id":"t1"}})";
    source.missingId =
        R"({"organisations":[{"tenant_name":"NZ","last_auth":"2025-01-01T00:00:00Z"}]})";
    source.serveOthers = xeroConnected;
    // The accounts load never fails: without a list the card reads "No accounts connected yet".
    source.failed = none();
    source.malformed = none();
    source.wrongType = none();
    source.settled = [](QWidget* page) {
        auto* typed = qobject_cast<DataSourceSettingsPage*>(page);
        return typed && typed->isReady() && !typed->isBusy() && !typed->accountsLoading();
    };
    cases.insert("per-source page", source);

    PageCase quickbooks;
    quickbooks.location = "/settings/sources-setup/qb-multi-tenant";
    quickbooks.path = "/api/v1/core/quickbooks/companies/";
    quickbooks.goodBody = R"({"companies":[{"realm_id":"r1","company_name":"Acme"}]})";
    quickbooks.wrongBody = R"({"companies":"Acme"})";
    quickbooks.missingId = R"({"companies":[{"company_name":"Acme"}]})";
    quickbooks.failed = dialog("Fetching quickbooks data failed.");
    quickbooks.malformed = dialog("Fetching quickbooks data failed.");
    quickbooks.wrongType = dialog("Fetching quickbooks data failed.");
    quickbooks.settled = [](QWidget* page) {
        return pageSettled<MultiTenantPage>(page, &MultiTenantPage::isBusy);
    };
    cases.insert("QuickBooks accounts", quickbooks);

    PageCase xero = quickbooks;
    xero.location = "/settings/sources-setup/xero-multi-tenant";
    xero.path = SourcePageFixture::kXeroOrganisations;
    xero.goodBody = R"({"organisations":[{"tenant_id":"t1","tenant_name":"NZ"}]})";
    xero.wrongBody = R"({"organisations":[7]})";
    xero.missingId = R"({"organisations":[{"tenant_name":"NZ"}]})";
    xero.failed = dialog("Fetching xero data failed.");
    xero.malformed = dialog("Fetching xero data failed.");
    xero.wrongType = dialog("Fetching xero data failed.");
    cases.insert("Xero accounts", xero);

    PageCase drive;
    drive.location = "/settings/sources-setup/google-drive/google-drive-picker";
    drive.path = "/api/v1/core/google-drive/selected-files/";
    drive.goodBody = R"({"files":[{"id":"f1","name":"Plan.xlsx"}]})";
    drive.wrongBody = R"({"files":{"name":"Plan.xlsx"}})";
    drive.missingId = R"({"files":[{"name":"Plan.xlsx"}]})";
    drive.failed = dialog("Fetching google drive data failed.");
    drive.malformed = dialog("Fetching google drive data failed.");
    drive.wrongType = dialog("Fetching google drive data failed.");
    drive.settled = [](QWidget* page) {
        return pageSettled<GoogleDriveFilePickerPage>(page, &GoogleDriveFilePickerPage::isBusy);
    };
    cases.insert("Google Drive files", drive);

    PageCase sites;
    sites.location = "/settings/sources-setup/sharepoint/sharepoint-addition";
    sites.path = "/api/v1/core/sharepoint/get-available-sites/";
    sites.goodBody = R"({"available_sites":[{"site_id":"s1","group_name":"Ops"}]})";
    sites.wrongBody = R"({"available_sites":{"site_id":"s1"}})";
    sites.missingId = R"({"available_sites":[{"group_name":"Ops"}]})";
    sites.serveOthers = [](SourcePageFixture& f) {
        f.service.on("GET", "/api/v1/core/sharepoint/connected-sites/",
                     ScriptedResponse::json(200, "[]"));
    };
    sites.failed = dialog("Fetching sharepoint data failed.");
    sites.malformed = dialog("Fetching sharepoint data failed.");
    sites.wrongType = dialog("Fetching sharepoint data failed.");
    sites.settled = [](QWidget* page) {
        return pageSettled<SharepointSiteAdditionPage>(page, &SharepointSiteAdditionPage::isBusy);
    };
    cases.insert("site selection", sites);

    PageCase cache;
    cache.location = "/settings/cache-status";
    cache.path = "/api/v1/core/sharepoint/cached-files/";
    cache.goodBody = R"({"cached_files":[{"file_id":"f1","file_name":"Plan.pdf","site_id":"s"}]})";
    cache.wrongBody = R"({"cached_files":[{"file_id":"f1"},"Plan.pdf"]})";
    cache.missingId = R"({"cached_files":[{"file_name":"Plan.pdf"}]})";
    cache.serveOthers = [](SourcePageFixture& f) {
        f.service.on("GET", "/api/v1/core/sharepoint/cache-status/",
                     ScriptedResponse::json(200, R"({"status":"RUNNING"})"));
        f.service.on("GET", "/api/v1/core/sharepoint/browse/sites/",
                     ScriptedResponse::json(200, R"({"sites":[]})"));
    };
    cache.failed = dialog("Checking Status failed");
    cache.malformed = dialog("Checking Status failed");
    cache.wrongType = dialog("Checking Status failed");
    cache.settled = [](QWidget* page) {
        return pageSettled<CacheStatusScreen>(page, &CacheStatusScreen::isBusy);
    };
    cases.insert("cache status", cache);

    PageCase browser;
    browser.location = "/settings/cache-status/browse";
    browser.path = "/api/v1/core/sharepoint/browse/sites/";
    browser.goodBody = R"({"sites":[{"site_id":"s1","group_name":"Ops"}]})";
    browser.wrongBody = R"({"sites":{"site_id":"s1"}})";
    browser.missingId = R"({"sites":[{"group_name":"Ops"}]})";
    browser.failed = line("");
    browser.malformed = line("");
    browser.wrongType = line("");
    browser.settled = [](QWidget* page) {
        return pageSettled<SharepointFileBrowserPage>(page, &SharepointFileBrowserPage::isBusy);
    };
    cases.insert("file browser", browser);

    PageCase users;
    users.location = "/settings/user-setup";
    users.path = "/api/v1/core/tenant/users/all/";
    users.goodBody = kMembers;
    users.wrongBody = R"({"101":{"user_profile_id":101,"first_name":7,"last_name":"M",)"
                      R"("email":"l@x","user_type":10}})";
    users.missingId =
        R"({"101":{"first_name":"Lena","last_name":"M","email":"l@x","user_type":10}})";
    users.serveOthers = serveMembers;
    users.failed = dialog("Fetching User Data Failed");
    users.malformed = none();
    users.wrongType = none(); // an answer of an unexpected shape only ends the busy state
    users.settled = [](QWidget* page) {
        return pageSettled<UserSetupPage>(page, &UserSetupPage::isBusy);
    };
    cases.insert("user setup", users);

    PageCase management;
    management.location = "/settings/user-setup/client-management/7";
    management.path = "/api/v1/core/tenant/clients/all/";
    management.goodBody = kClients;
    management.wrongBody = "{\"clients\":{\"7\":" + client("7") + "}}";
    management.missingId =
        "{\"clients\":[" + client("7").replace("\"user_profile_id\":7,", "") + "]}";
    management.failed = dialog("Fetching Client Data Failed");
    management.malformed = none();
    management.wrongType = none();
    management.settled = [](QWidget* page) {
        return pageSettled<ClientManagementPage>(page, &ClientManagementPage::isBusy);
    };
    cases.insert("client management", management);

    PageCase permissions;
    permissions.location = "/settings/user-permissions";
    permissions.path = "/api/v1/core/tenant/users/all/";
    permissions.goodBody = kMembers;
    permissions.wrongBody = R"({"101":{"user_profile_id":101,"first_name":"Lena",)"
                            R"("last_name":"M","email":"l@x","user_type":"lead"}})";
    permissions.missingId =
        R"({"101":{"first_name":"Lena","last_name":"M","email":"l@x","user_type":10}})";
    permissions.serveOthers = serveMembers;
    permissions.failed = dialog("Fetching user data failed.");
    permissions.malformed = dialog("Fetching user data failed.");
    permissions.wrongType = dialog("Fetching user data failed.");
    permissions.settled = [](QWidget* page) {
        return pageSettled<UserPermissionsPage>(page, &UserPermissionsPage::isBusy);
    };
    cases.insert("permissions", permissions);

    PageCase reports;
    reports.location = "/settings/reports-setup";
    reports.path = "/api/v1/account/reports/my-reports/";
    reports.goodBody =
        R"({"reports":[{"id":1,"frequency":1,"frequency_label":"Daily","tools":[{"datasource":"xero","tool_name":"pnl"}]}]})";
    reports.wrongBody = R"({"reports":{"id":1}})";
    reports.missingId =
        R"({"reports":[{"frequency":1,"frequency_label":"Daily","tools":[{"datasource":"xero","tool_name":"pnl"}]}]})";
    reports.serveOthers = [](SourcePageFixture& f) {
        f.service.on("GET", "/api/v1/account/reports/available-tools/",
                     ScriptedResponse::json(200, R"({"available_tools":[]})"));
    };
    reports.failed = none(); // the report list's loads show no dialog
    reports.malformed = none();
    reports.wrongType = none();
    reports.settled = [](QWidget* page) {
        auto* typed = qobject_cast<ReportsSetupPage*>(page);
        return typed && !typed->isLoading() && !typed->reportsLoading();
    };
    cases.insert("reports", reports);

    PageCase profile;
    profile.location = "/settings/company-profile";
    profile.path = SourcePageFixture::kLeadPath;
    profile.goodBody = leadWith("{}");
    profile.wrongBody = R"({"company_name":"Firm","contact":[],"address":{},"onboarding_jobs":{},)"
                        R"("tenant":{},"datasource_auth":{}})";
    profile.missingId = R"({"company_name":"Firm","contact":{},"address":{},"onboarding_jobs":{},)"
                        R"("tenant":{},"datasource_auth":{}})";
    // Its one load is the reload of the user's details: a failed one signs the user out.
    profile.failed = signedOut();
    profile.malformed = signedOut();
    profile.wrongType = signedOut();
    profile.lateBody = profile.goodBody;
    profile.settled = [](QWidget* page) {
        return pageSettled<CompanyProfilePage>(page, &CompanyProfilePage::isLoading);
    };
    cases.insert("company profile", profile);
    return cases;
}

const char* faultName(Fault fault) {
    switch (fault) {
    case Fault::status500WithBody:
        return "500 with a body";
    case Fault::status500WithoutBody:
        return "500 without a body";
    case Fault::malformedJson:
        return "malformed JSON";
    case Fault::wrongType:
        return "member of the wrong type";
    case Fault::missingId:
        return "missing id";
    case Fault::cutMidway:
        return "body cut mid-way";
    case Fault::timeOut:
        return "no answer until the time-out";
    case Fault::leftWhilePending:
        break;
    }
    return "left while pending";
}

// The raw reply of a body that stops half-way through its announced length.
ScriptedResponse cutMidway(const QByteArray& body) {
    const QByteArray head =
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
        QByteArray::number(body.size()) + "\r\n\r\n";
    return ScriptedResponse::onTheWire({{head + body.left(body.size() / 2), 0}});
}

ScriptedResponse answerFor(const PageCase& page, Fault fault) {
    switch (fault) {
    case Fault::status500WithBody:
        return ScriptedResponse::json(500, R"({"server_message":"Database is down"})");
    case Fault::status500WithoutBody:
        return ScriptedResponse::raw(500, {}, {});
    case Fault::malformedJson:
        return ScriptedResponse::json(200, page.goodBody.left(page.goodBody.size() - 3) + ",}");
    case Fault::wrongType:
        return ScriptedResponse::json(200, page.wrongBody);
    case Fault::missingId:
        return ScriptedResponse::json(200, page.missingId);
    case Fault::cutMidway:
        return cutMidway(page.goodBody);
    case Fault::timeOut:
        return ScriptedResponse::silence();
    case Fault::leftWhilePending:
        break;
    }
    ScriptedResponse late = page.lateBody
                                ? ScriptedResponse::json(200, *page.lateBody)
                                : ScriptedResponse::json(500, R"({"server_message":"Late"})");
    late.delayMs = 100;
    return late;
}

Outcome expectedFor(const PageCase& page, Fault fault) {
    switch (fault) {
    case Fault::malformedJson:
        return page.malformed;
    case Fault::wrongType:
        return page.wrongType;
    case Fault::missingId:
        return page.noId;
    case Fault::leftWhilePending:
        return none();
    default:
        return page.failed;
    }
}

// The titles of the dialogs open over the window, oldest first.
QStringList openDialogs(QWidget* window) {
    QStringList titles;
    for (OverlayLayer* layer : OverlayHost::of(window)->layers()) {
        if (auto* popup = qobject_cast<CustomPopupDialog*>(layer->content()))
            titles.append(popup->title());
        else if (auto* alert = qobject_cast<AlertDialog*>(layer->content()))
            titles.append(alert->title());
        else
            titles.append(layer->content() ? layer->content()->metaObject()->className()
                                           : QStringLiteral("?"));
    }
    return titles;
}

// The texts of the page's labels that a user sees.
QStringList shownLines(QWidget* page) {
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

// Every settings page that loads data, against each fault of its load: it says what its Part
// says (or nothing where the Part says nothing), reports nothing as a success, stays usable or
// offers its way out, and changes nothing once it has been left.
class TestPageFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;
    std::unique_ptr<AppRouter> m_router;
    QPointer<RouterView> m_view;

    void start(const QString& location) {
        AuthProvider* auth = m_f->provider.get();
        awaitTask(auth->markWelcomeAsSeen()); // no welcome popup over the pages under test
        m_router = std::make_unique<AppRouter>(
            [auth] {
                return SignInState{auth->isLoading(), auth->jwtToken().has_value()};
            },
            auth);
        QObject::connect(auth, &AuthProvider::changed, m_router.get(), &AppRouter::refresh);
        m_router->setHandlerServices(m_f->services());
        m_router->go(location);
        m_view = new RouterView(*m_router);
        m_f->window->layout()->addWidget(m_view);
        m_f->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f->window.get()));
    }

    // Waits for an answer that the service gives later than the page's own, so that the page
    // has had its answer (an address that none of these pages asks for).
    void awaitLaterAnswer() {
        ScriptedResponse later = ScriptedResponse::json(200, "{}");
        later.delayMs = 250;
        m_f->service.on("GET", "/api/v1/dashboards/dashboard/fetch/", later);
        try {
            awaitTask(wembra_ai_handler::fetchDashboard(QStringLiteral("t")));
        } catch (const AppError&) {
            // Only its time counts.
        }
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() { m_f = std::make_unique<SourcePageFixture>(); }
    void cleanup() {
        delete m_view.data();
        // Status checks outlive their pages and record their waits in the fixture.
        const bool ended = QTest::qWaitFor(
            [this] { return m_f->events.count("wait 2000") <= m_f->events.count("wait 1000"); });
        QVERIFY2(ended, "a status check did not end");
        m_router.reset();
        m_f.reset();
    }

    void pageHoldsUnderTheFault_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Fault>("fault");
        const QMap<QString, PageCase> cases = pageCases();
        for (auto it = cases.cbegin(); it != cases.cend(); ++it) {
            for (Fault fault : {Fault::status500WithBody, Fault::status500WithoutBody,
                                Fault::malformedJson, Fault::wrongType, Fault::missingId,
                                Fault::cutMidway, Fault::timeOut, Fault::leftWhilePending})
                QTest::addRow("%s, %s", qPrintable(it.key()), faultName(fault))
                    << it.key() << fault;
        }
    }
    void pageHoldsUnderTheFault() {
        QFETCH(QString, page);
        QFETCH(Fault, fault);
        const PageCase c = pageCases().value(page);
        // Short only where the time-out is the fault: a loaded machine may hold the event loop
        // longer than that before the service's answer is read.
        std::optional<ScopedTransferTimeout> timeout;
        if (fault == Fault::timeOut)
            timeout.emplace(800ms);
        if (c.serveOthers)
            c.serveOthers(*m_f);
        m_f->service.on(c.method, c.path, answerFor(c, fault));
        start(c.location);
        QPointer<QWidget> shown = m_view->page();
        QVERIFY(shown);
        QTRY_VERIFY(!m_f->service.requestsTo(c.path).isEmpty());

        if (fault == Fault::leftWhilePending) {
            m_router->go(QStringLiteral("/settings/setup-guide")); // replaced by another page
            QTRY_VERIFY(!shown);
            awaitLaterAnswer();
            QCOMPARE(openDialogs(m_f->window.get()), QStringList());
            QCOMPARE(m_router->location(), QString("/settings/setup-guide"));
            QVERIFY(m_f->provider->jwtToken());
            return;
        }

        const Outcome expected = expectedFor(c, fault);
        QWidget* window = m_f->window.get();
        if (expected.kind == Outcome::signedOut) {
            QTRY_VERIFY(!m_f->provider->jwtToken());
            QTRY_VERIFY(m_router->location().startsWith(QLatin1String("/login")));
            QTRY_VERIFY(!shown);
            QCOMPARE(openDialogs(window), QStringList());
            return;
        }
        const auto settled = [&] {
            if (!shown)
                return false;
            if (c.settled)
                return c.settled(shown);
            auto* frame = shown->findChild<SettingsPageFrame*>();
            return frame && !frame->isBusy();
        };
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 5000);
        if (expected.kind == Outcome::dialog)
            QTRY_COMPARE(openDialogs(window), QStringList{expected.text});
        else
            awaitLaterAnswer(); // the faulted answer has been taken in
        QVERIFY(shown);
        QCOMPARE(m_view->page(), shown.data());
        QVERIFY(m_f->provider->jwtToken());

        // What it says, and nothing else: no dialog tells of a success.
        const QStringList dialogs = openDialogs(window);
        QCOMPARE(dialogs,
                 expected.kind == Outcome::dialog ? QStringList{expected.text} : QStringList());
        if (expected.kind == Outcome::line) {
            const QStringList lines = shownLines(shown);
            const bool said = std::any_of(lines.begin(), lines.end(), [&](const QString& text) {
                return text.startsWith(expected.text) && text.size() > expected.text.size();
            });
            QVERIFY2(said, qPrintable(lines.join(" | ")));
        }

        // Usable, or a way out: the dialog's buttons, else the page's own back arrow.
        if (OverlayLayer* top = OverlayHost::of(window)->topLayer()) {
            const auto buttons = top->findChildren<QAbstractButton*>();
            QVERIFY(std::any_of(buttons.begin(), buttons.end(), [](QAbstractButton* button) {
                return button->isVisible() && button->isEnabled();
            }));
        } else {
            auto* frame = shown->findChild<SettingsPageFrame*>();
            QVERIFY(frame);
            QVERIFY(!frame->isBusy());
            QVERIFY(frame->backButton()->isVisible() && frame->backButton()->isEnabled());
        }
    }
};

QTEST_MAIN(TestPageFaults)
#include "test_page_faults.moc"
