#include "components/alert_dialog.h"
#include "components/icon_button_widget.h"
#include "components/round_button_widget.h"
#include "components/text_hover_button.h"
#include "core/http_transport.h"
#include "core/wembra_ai_handler/dashboard.h"
#include "features/settings/cache_status/cache_status_screen.h"
#include "features/settings/company_profile/company_profile_page.h"
#include "features/settings/frame/settings_page_frame.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "features/settings/sources_setup/account_list.h"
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
#include "support/routed_pages.h"
#include "support/source_page_fixture.h"
#include "theme/dark_theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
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
    offOriginRedirect,
    unauthorized,
    htmlBody,
    beyondSizeLimit,
    nestedPastLimit,
    connectionReset,
    leftWhilePending,
};

// The size limit while a test runs: small, so that an answer past it is cheap to send.
constexpr qint64 kTestAnswerLimit = 64 * 1024;

// What the page shows for a fault: nothing, a dialog with the title, a line on the page that
// begins with the text and says more, or the sign-in page (the session's rule for a failed
// reload of the user's details).
struct Outcome {
    enum Kind { none, dialog, line, exactLine, signedOut };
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
Outcome exactLine(const char* text) {
    return {Outcome::exactLine, QString::fromUtf8(text)};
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
    // A text that the page shows once it has loaded goodBody (an entry's name); empty where
    // the loaded page shows nothing of the answer.
    QString loadedText;
    // Whether the entry without its id is still listed (with its name).
    bool entryWithoutIdListed = false;
    // What the file browser shows for a failure of its own: the failure's text.
    std::function<Outcome(Fault)> failureLine = {};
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
    source.loadedText = "NZ";
    source.entryWithoutIdListed = true;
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
    quickbooks.loadedText = "Acme";
    quickbooks.entryWithoutIdListed = true; // listed, but it cannot be removed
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
    xero.loadedText = "NZ";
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
    drive.loadedText = "Plan.xlsx";
    drive.entryWithoutIdListed = true;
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
    sites.loadedText = "Ops";
    sites.entryWithoutIdListed = true;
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
    cache.loadedText = "Plan.pdf";
    cache.entryWithoutIdListed = true;
    cases.insert("cache status", cache);

    PageCase browser;
    browser.location = "/settings/cache-status/browse";
    browser.path = "/api/v1/core/sharepoint/browse/sites/";
    browser.goodBody = R"({"sites":[{"site_id":"s1","group_name":"Ops"}]})";
    browser.wrongBody = R"({"sites":{"site_id":"s1"}})";
    browser.missingId = R"({"sites":[{"group_name":"Ops"}]})";
    // It tells its failures on the page, in their own words.
    browser.failureLine = [](Fault fault) {
        switch (fault) {
        case Fault::status500WithBody:
        case Fault::status500WithoutBody:
            return exactLine("Internal server error");
        case Fault::malformedJson:
        case Fault::htmlBody:
        case Fault::nestedPastLimit:
            return line("FormatException: ");
        case Fault::wrongType:
            return exactLine("TypeError: \"value\" must be a list, not object");
        case Fault::offOriginRedirect:
            return exactLine("302:null");
        case Fault::unauthorized:
            return exactLine("401:Unauthorized");
        case Fault::timeOut:
            return line("Request timed out: ");
        case Fault::beyondSizeLimit:
            return exactLine("The service's answer is larger than 65536 bytes and was not read");
        default:
            return line("");
        }
    };
    browser.loadedText = "Ops";
    browser.entryWithoutIdListed = true;
    // Its way back leads to the cache status, which loads too.
    browser.serveOthers = [](SourcePageFixture& f) {
        f.service.on("GET", "/api/v1/core/sharepoint/cache-status/",
                     ScriptedResponse::json(200, R"({"status":"RUNNING"})"));
        f.service.on("GET", "/api/v1/core/sharepoint/cached-files/",
                     ScriptedResponse::json(200, R"({"cached_files":[]})"));
    };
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
    users.loadedText = "Lena";
    users.entryWithoutIdListed = true;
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
    management.loadedText = "Ann Lee";
    // Its way back leads to the user setup, which loads the members and the clients; the
    // clients it asks for afresh get the late answer too, so that one is a good one.
    management.serveOthers = serveMembers;
    management.lateBody = kClients;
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
    permissions.loadedText = "Lena";
    permissions.entryWithoutIdListed = true;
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
    profile.loadedText = "Firm";
    profile.entryWithoutIdListed = true;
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
    case Fault::offOriginRedirect:
        return "302 to another host";
    case Fault::unauthorized:
        return "401 without a body";
    case Fault::htmlBody:
        return "an HTML page";
    case Fault::beyondSizeLimit:
        return "a body beyond the size limit";
    case Fault::nestedPastLimit:
        return "nested past the limit";
    case Fault::connectionReset:
        return "connection reset";
    case Fault::leftWhilePending:
        break;
    }
    return "left by its back arrow while pending";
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
    case Fault::offOriginRedirect:
        // The token is rightly not sent on; what reaches the page is a refusal.
        return ScriptedResponse{302, {{"Location", "http://elsewhere.example/api/v1/x/"}}, {}};
    case Fault::unauthorized:
        return ScriptedResponse{401, {{"WWW-Authenticate", "Bearer"}}, {}};
    case Fault::htmlBody:
        return ScriptedResponse::raw(200, "<html><body>Bad gateway</body></html>", "text/html");
    case Fault::beyondSizeLimit: {
        // The good answer with a long text in front: well formed, just too large.
        QByteArray body = page.goodBody;
        body.insert(1, R"("padding":")" + QByteArray(kTestAnswerLimit, 'x') + R"(",)");
        return ScriptedResponse::json(200, body);
    }
    case Fault::nestedPastLimit: {
        const QByteArray deep =
            QByteArray("[").repeated(json::kMaxDepth) + QByteArray("]").repeated(json::kMaxDepth);
        QByteArray body = page.goodBody;
        body.insert(1, R"("deep":)" + deep + ",");
        return ScriptedResponse::json(200, body);
    }
    case Fault::connectionReset:
        return ScriptedResponse::connectionReset();
    case Fault::leftWhilePending:
        break;
    }
    ScriptedResponse late = page.lateBody
                                ? ScriptedResponse::json(200, *page.lateBody)
                                : ScriptedResponse::json(500, R"({"server_message":"Late"})");
    late.delayMs = 600;
    return late;
}

Outcome expectedFor(const PageCase& page, Fault fault) {
    if (page.failureLine && fault != Fault::missingId && fault != Fault::leftWhilePending)
        return page.failureLine(fault);
    switch (fault) {
    case Fault::malformedJson:
    case Fault::htmlBody:
    case Fault::nestedPastLimit:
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
        if (layer->isDismissed())
            continue;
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

// Everything of the answer that the page shows: its labels, its fields and the rows of its
// lists.
QStringList shownTexts(QWidget* page) {
    QStringList texts = shownLines(page);
    for (QLineEdit* field : page->findChildren<QLineEdit*>()) {
        if (field->isVisibleTo(page) && !field->text().isEmpty())
            texts.append(field->text());
    }
    for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!view->isVisibleTo(page) || !model)
            continue;
        for (int row = 0; row < std::min(model->rowCount(), 50); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
                    const QString text = model->index(row, column).data(role).toString();
                    if (!text.isEmpty())
                        texts.append(text);
                }
            }
        }
    }
    return texts;
}

bool showsText(QWidget* page, const QString& text) {
    const QStringList texts = shownTexts(page);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const QString& shown) { return shown.contains(text); });
}

// A click where the widget is, as the user makes it.
void clickOn(QWidget* widget) {
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), widget->rect().center()));
}

QAbstractButton* buttonLabelled(QWidget* within, const QString& text) {
    for (QAbstractButton* button : within->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() &&
            (button->text() == text || button->accessibleName() == text))
            return button;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

// Every settings page that loads data, against each fault of its load: it says what it should
// (or nothing where that is the page's way), reports nothing as a success, offers "Try Again"
// or its way out and recovers once the service answers again, and changes nothing once it has
// been left. And faults of saves and deletes: the page tells of them and the action can be
// repeated.
class TestPageFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<SourcePageFixture> m_f;
    std::unique_ptr<RoutedPages> m_pages;

    void start(const QString& location) {
        m_pages = std::make_unique<RoutedPages>(*m_f);
        m_pages->start(location, m_f->services());
    }
    AppRouter& router() const { return m_pages->router(); }
    QWidget* page() const { return m_pages->view()->page(); }
    SettingsPageFrame* frameOf(QWidget* page) const {
        return page ? page->findChild<SettingsPageFrame*>() : nullptr;
    }
    bool settled(const PageCase& c, QWidget* page) const {
        if (!page)
            return false;
        if (c.settled)
            return c.settled(page);
        SettingsPageFrame* frame = frameOf(page);
        return frame && !frame->isBusy();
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

    // With the service answering well again, the page's own way back to its data: "Try Again"
    // on its dialog, or else closing the dialog, leaving by the back arrow and coming back.
    void recover(const PageCase& c) {
        m_f->service.on(c.method, c.path, ScriptedResponse::json(200, c.goodBody));
        const qsizetype asked = m_f->service.requestsTo(c.path).size();
        QWidget* window = m_f->window.get();
        const auto loaded = [&] {
            return settled(c, page()) && m_f->service.requestsTo(c.path).size() > asked &&
                   (c.loadedText.isEmpty() || showsText(page(), c.loadedText));
        };
        if (OverlayLayer* top = OverlayHost::of(window)->topLayer(); top && !top->isDismissed()) {
            if (QAbstractButton* again = buttonLabelled(top, QStringLiteral("Try Again"))) {
                clickOn(again);
                QTRY_VERIFY2_WITH_TIMEOUT(loaded(), qPrintable(shownTexts(page()).join(" | ")),
                                          5000);
                QCOMPARE(openDialogs(window), QStringList());
                return;
            }
            const auto buttons = top->findChildren<QAbstractButton*>();
            const auto close = std::find_if(buttons.begin(), buttons.end(), [](auto* b) {
                return b->isVisible() && b->isEnabled();
            });
            QVERIFY(close != buttons.end());
            clickOn(*close);
            QTRY_COMPARE(openDialogs(window), QStringList());
        }
        QPointer<QWidget> left = page();
        SettingsPageFrame* frame = frameOf(left);
        QVERIFY(frame);
        clickOn(frame->backButton());
        QTRY_VERIFY(!left);
        QTRY_COMPARE(requestsUnderWay(), 0); // the page beneath has loaded
        QCOMPARE(openDialogs(window), QStringList());
        router().go(c.location);
        QTRY_VERIFY2_WITH_TIMEOUT(loaded(), qPrintable(shownTexts(page()).join(" | ")), 5000);
        QCOMPARE(openDialogs(window), QStringList());
    }

private slots:
    void initTestCase() { applyDarkTheme(); }
    void init() { m_f = std::make_unique<SourcePageFixture>(); }
    void cleanup() {
        if (m_pages)
            QVERIFY2(m_pages->finish(), "a request or a status check did not end");
        m_pages.reset();
        m_f.reset();
    }

    void pageHoldsUnderTheFault_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Fault>("fault");
        const QMap<QString, PageCase> cases = pageCases();
        for (auto it = cases.cbegin(); it != cases.cend(); ++it) {
            for (Fault fault :
                 {Fault::status500WithBody, Fault::status500WithoutBody, Fault::malformedJson,
                  Fault::wrongType, Fault::missingId, Fault::cutMidway, Fault::timeOut,
                  Fault::offOriginRedirect, Fault::unauthorized, Fault::htmlBody,
                  Fault::beyondSizeLimit, Fault::nestedPastLimit, Fault::leftWhilePending})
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
        const ScopedAnswerLimit limit(kTestAnswerLimit);
        if (c.serveOthers)
            c.serveOthers(*m_f);
        m_f->service.on(c.method, c.path, answerFor(c, fault));
        start(c.location);
        QPointer<QWidget> shown = this->page();
        QVERIFY(shown);
        QTRY_VERIFY(!m_f->service.requestsTo(c.path).isEmpty());
        QWidget* window = m_f->window.get();

        if (fault == Fault::leftWhilePending) {
            // Its back arrow takes the user away while the load is still under way.
            SettingsPageFrame* frame = frameOf(shown);
            QVERIFY(frame);
            QVERIFY(requestsUnderWay() > 0);
            clickOn(frame->backButton());
            QTRY_VERIFY(!shown);
            const QString away = router().location();
            QVERIFY(away != c.location);
            QTRY_COMPARE(requestsUnderWay(), 0); // the late answer has been taken in
            QCOMPARE(openDialogs(window).join(u'|'), QString());
            QCOMPARE(router().location(), away);
            QVERIFY(m_f->provider->jwtToken());
            return;
        }

        const Outcome expected = expectedFor(c, fault);
        if (expected.kind == Outcome::signedOut) {
            // The way out is the sign-in page.
            QTRY_VERIFY(!m_f->provider->jwtToken());
            QTRY_VERIFY(router().location().startsWith(QLatin1String("/login")));
            QTRY_VERIFY(!shown);
            QCOMPARE(openDialogs(window), QStringList());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(settled(c, shown), 5000);
        if (expected.kind == Outcome::dialog)
            QTRY_COMPARE(openDialogs(window), QStringList{expected.text});
        else
            awaitLaterAnswer(); // the faulted answer has been taken in
        QVERIFY(shown);
        QCOMPARE(this->page(), shown.data());
        QVERIFY(m_f->provider->jwtToken());

        // What it says, and nothing else: no dialog tells of a success.
        QCOMPARE(openDialogs(window),
                 expected.kind == Outcome::dialog ? QStringList{expected.text} : QStringList());
        const QStringList lines = shownLines(shown);
        if (expected.kind == Outcome::line) {
            const bool said = std::any_of(lines.begin(), lines.end(), [&](const QString& text) {
                return text.startsWith(expected.text) && text.size() > expected.text.size();
            });
            QVERIFY2(said, qPrintable(lines.join(" | ")));
        } else if (expected.kind == Outcome::exactLine) {
            QVERIFY2(lines.contains(expected.text), qPrintable(lines.join(" | ")));
        }
        // An entry without its id is either left out or listed with its name, never half.
        if (fault == Fault::missingId && !c.loadedText.isEmpty())
            QVERIFY2(showsText(shown, c.loadedText) == c.entryWithoutIdListed,
                     qPrintable(shownTexts(shown).join(" | ")));
        // A failure shows none of a loaded page's data.
        if (expected.kind != Outcome::none && fault != Fault::missingId &&
            !c.loadedText.isEmpty() && c.path != SourcePageFixture::kLeadPath)
            QVERIFY2(!showsText(shown, c.loadedText), qPrintable(shownTexts(shown).join(" | ")));

        recover(c);
    }

    // A save or a delete that fails says so, leaves the page usable and can be repeated; one
    // left while it runs ends without a word; a request that changes data goes out once, even
    // when its connection is reset.
    void aFailedSaveSaysSoAndCanBeRepeated_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Fault>("fault");
        for (const char* action : {"company profile save", "QuickBooks company removal"}) {
            for (Fault fault :
                 {Fault::status500WithBody, Fault::cutMidway, Fault::timeOut, Fault::unauthorized,
                  Fault::beyondSizeLimit, Fault::leftWhilePending})
                QTest::addRow("%s, %s", action, faultName(fault)) << action << fault;
            QTest::addRow("%s, connection reset", action) << action << Fault::connectionReset;
        }
    }
    void aFailedSaveSaysSoAndCanBeRepeated() {
        QFETCH(QString, action);
        QFETCH(Fault, fault);
        const bool profile = action == u"company profile save";
        const QString location = profile
                                     ? QStringLiteral("/settings/company-profile")
                                     : QStringLiteral("/settings/sources-setup/qb-multi-tenant");
        const QString path = profile ? QStringLiteral("/api/v1/core/lead/complete/")
                                     : QStringLiteral("/api/v1/core/quickbooks/company/");
        const QString failedTitle = profile ? QStringLiteral("Update Profile Failed")
                                            : QStringLiteral("Remove Tenant Failed");
        const QString doneTitle =
            profile ? QStringLiteral("Profile Updated") : QStringLiteral("Tenant Removed");
        m_f->service.on("GET", "/api/v1/core/quickbooks/companies/",
                        ScriptedResponse::json(
                            200, R"({"companies":[{"realm_id":"r1","company_name":"Acme"}]})"));
        std::optional<ScopedTransferTimeout> timeout;
        if (fault == Fault::timeOut)
            timeout.emplace(800ms);
        const ScopedAnswerLimit limit(kTestAnswerLimit);
        PageCase save;
        save.goodBody = R"({"server_message":"Done"})";
        m_f->service.on("POST", path, answerFor(save, fault));
        start(location);
        QWidget* window = m_f->window.get();
        QPointer<QWidget> shown = page();
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(shown) && !frameOf(shown)->isBusy(), 5000);
        const auto act = [&] {
            if (profile) {
                auto* form = qobject_cast<CompanyProfilePage*>(shown.data());
                QVERIFY(form);
                // Scrolled down to, as the user would.
                QScrollArea* scroll = nullptr;
                for (QWidget* up = form->confirmButton(); up && !scroll; up = up->parentWidget())
                    scroll = qobject_cast<QScrollArea*>(up);
                QVERIFY(scroll);
                scroll->ensureWidgetVisible(form->confirmButton());
                clickOn(form->confirmButton());
            } else {
                auto* accounts = qobject_cast<MultiTenantPage*>(shown.data());
                QVERIFY(accounts);
                QTRY_COMPARE(accounts->accountList()->accounts()->rowCount(), 1);
                AccountListView* list = accounts->accountList();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->removeButtonRect(0).center());
            }
        };
        act();
        QTRY_COMPARE(m_f->service.requestsTo(path).size(), 1);

        if (fault == Fault::leftWhilePending) {
            QVERIFY(frameOf(shown)->isBusy());
            clickOn(frameOf(shown)->backButton());
            QTRY_VERIFY(!shown);
            QTRY_COMPARE(requestsUnderWay(), 0); // the late answer has been taken in
            QCOMPARE(openDialogs(window), QStringList());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(openDialogs(window) == QStringList{failedTitle}, 5000);
        QVERIFY(shown);
        QTRY_VERIFY(!frameOf(shown)->isBusy());
        awaitLaterAnswer();
        QCOMPARE(m_f->service.requestsTo(path).size(), 1);

        // Closed, and pressed again with the service answering: done.
        m_f->service.on("POST", path, ScriptedResponse::json(200, save.goodBody));
        auto* popup =
            qobject_cast<CustomPopupDialog*>(OverlayHost::of(window)->topLayer()->content());
        QVERIFY(popup);
        clickOn(popup->closeButton());
        QTRY_COMPARE(openDialogs(window), QStringList());
        QTRY_VERIFY(frameOf(shown) && !frameOf(shown)->isBusy());
        act();
        QTRY_COMPARE(openDialogs(window), QStringList{doneTitle});
        QCOMPARE(m_f->service.requestsTo(path).size(), 2);
    }
};

QTEST_MAIN(TestPageFaults)
#include "test_page_faults.moc"
