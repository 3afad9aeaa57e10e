/*
 * Builds the list-page benchmark cases. Each case pairs a fake-service answer of a chosen number
 * of rows, served at the path its page loads from, with the page's other routes and a factory. The
 * factory builds the page and returns probes for its row count and busy state. Every probe
 * captures the raw page pointer, so it is valid only while the returned unique_ptr keeps the page
 * alive. The two file-browser cases also supply `before`, which walks the page to the drive level,
 * and `step`, which starts the timed request.
 */
#include "page_cases.h"

#include "core/json.h"
#include "core/task_utils.h"
#include "datasources/handler_services.h"
#include "features/settings/cache_status/cache_status_screen.h"
#include "features/settings/cache_status/cached_files_model.h"
#include "features/settings/reports_setup/report_list_tab.h"
#include "features/settings/reports_setup/report_rows_model.h"
#include "features/settings/reports_setup/reports_setup_page.h"
#include "features/settings/sources_setup/account_list.h"
#include "features/settings/sources_setup/data_source_settings_page.h"
#include "features/settings/sources_setup/google_drive_file_picker_page.h"
#include "features/settings/sources_setup/multi_tenant_page.h"
#include "features/settings/sources_setup/sharepoint/browser_items_model.h"
#include "features/settings/sources_setup/sharepoint/sharepoint_file_browser_page.h"
#include "features/users/people_list.h"
#include "features/users/permissions/member_list.h"
#include "features/users/permissions/user_permissions_page.h"
#include "features/users/user_setup_page.h"
#include "support/fake_service.h"

#include <QCoreApplication>
#include <QListView>
#include <QStringListModel>
#include <QTabBar>

#include <chrono>

namespace {

// A text with a number in it, for the entries' names and ids. (GCC 12 warns falsely about
// std::string concatenations at -O3.)
std::string text(const char* pattern, qint64 number) {
    // QString::arg fills %1 with the number, so text("f-%1", 7) gives "f-7".
    return QString::fromLatin1(pattern).arg(number).toStdString();
}

// Prefix for most routes; the report list case uses paths under /api/v1/account/ instead.
const QString kCore = QStringLiteral("/api/v1/core/");

// A JSON list of `rows` entries, each made by the function from its index.
QByteArray listOf(int rows, const std::function<Json(int)>& entry) {
    // Starts from an explicit empty array, so rows = 0 still serializes to a list.
    Json list = Json::array();
    for (int i = 0; i < rows; ++i)
        list.push_back(entry(i));
    return json::serialize(list);
}

QByteArray wrapped(const char* key, const QByteArray& list) {
    // Builds the envelope by byte concatenation, so the list is not parsed again. The key goes in
    // unescaped, so it must be a plain identifier: wrapped("files", "[]") gives {"files":[]}.
    return QByteArray("{\"") + key + "\":" + list + "}";
}

void serve(FakeService& service, const QString& path, const QByteArray& body) {
    // Only GET with status 200; the POST routes below call service.on directly.
    service.on("GET", path, ScriptedResponse::json(200, body));
}

// The connectors' waits take no time here: only the page's own work is measured.
HandlerServices instantServices() {
    // Keeps the platform services and replaces only delay and openUrl. Any wait the page asks for
    // completes at once, and opening a URL does nothing.
    HandlerServices services = HandlerServices::platform();
    services.delay = [](std::chrono::milliseconds) -> QCoro::Task<> {
        co_return;
    };
    services.openUrl = [](const QUrl&) {
    };
    return services;
}

// The local service's shapes, one entry each.
Json cachedFile(int i) {
    // Site ids cycle through nine values (i % 9), so many files share a site. The type is text/csv
    // when i % 3 == 0 and application/pdf otherwise.
    return {{"file_id", text("f-%1", i)},
            {"file_name", text("Scan %1 - delivery note, Northwind depot.pdf", i)},
            {"site_id", text("northwind.sharepoint.com,0ld5-archive,77aa-%1", i % 9)},
            {"metadata", {{"mime_type", i % 3 ? "application/pdf" : "text/csv"}}}};
}

Json folderItem(int i) {
    const std::string id = text("f-drive-1-%1", i);
    // Every 25th entry (0, 25, 50, …) is a folder with no file_id or size.
    if (i % 25 == 0)
        return {{"item_id", id}, {"name", text("Batch %1", i)}, {"is_folder", true}};
    Json item = {
        {"item_id", id}, {"name", text("Scan %1.pdf", i)}, {"is_folder", false}, {"file_id", id}};
    // Odd indices carry the size as a string and even ones as a number, so both forms are
    // exercised: i = 3 gives "180003", i = 4 gives 180004.
    if (i % 2)
        item["size"] = text("%1", 180000 + i);
    else
        item["size"] = 180000 + i;
    return item;
}

Json driveFile(int i) {
    return {{"id", text("1a2B3c-%1", i)}, {"name", text("Quarterly forecast %1.xlsx", i)}};
}

Json company(int i) {
    // The id is a large integer plus i, sent as a string.
    return {{"realm_id", text("%1", 9130354887000000LL + i)},
            {"company_name", text("Harbour Joinery %1 Ltd", i)}};
}

Json organisation(int i) {
    return {{"tenant_id", text("2f0c7d4e-5a1b-4c3d-8e9f-%1", 100000000000LL + i)},
            {"tenant_name", text("Harbour Joinery (%1)", i)},
            {"is_active", i % 4 != 0},
            {"last_auth", "2026-11-30T09:15:00Z"}};
}

Json clientEntry(int i) {
    // (i * 7919) % 100003 scatters the first names so they are not in index order: i = 1 gives
    // "Client7919", i = 2 gives "Client15838". Each client has exactly one tenancy.
    return {{"user_profile_id", 5000 + i},
            {"is_active", true},
            {"first_name", text("Client%1", (i * 7919) % 100003)},
            {"last_name", "Doe"},
            {"email", text("c%1@firm.example", i)},
            {"tenancy_count", 1},
            {"has_all_permissions", false},
            {"tenancies",
             {{{"datasource_keyword", "xero"},
               {"foreign_tenant_id", text("t%1", i)},
               {"foreign_tenant_name", text("Org %1", i)}}}}};
}

// The firm's members as the service keys them: one object by profile id.
QByteArray members(int rows) {
    // An object keyed by the profile id as text, "100" + i. The first member (i = 0) gets
    // user_type 10 and every other member 20.
    Json all = Json::object();
    for (int i = 0; i < rows; ++i)
        all[text("%1", 100 + i)] = {{"user_profile_id", 100 + i},
                                    {"first_name", text("Member%1", (i * 7919) % 100003)},
                                    {"last_name", "Roe"},
                                    {"email", text("m%1@firm.example", i)},
                                    {"user_type", i == 0 ? 10 : 20}};
    return json::serialize(all);
}

Json reportTool(int i) {
    return {{"datasource", "xero"},
            {"datasource_display", "Xero"},
            {"tool_name", text("profit_and_loss_%1", i)},
            {"tool_display", text("Profit and loss %1", i)},
            {"tenant_id", "2f0c7d4e"},
            {"tenant_name", "Harbour Joinery (NZ)"},
            {"parameters", {{"period", "month"}, {"accounts", {"200", "400"}}}}};
}

QByteArray reports(int rows) {
    // Tools alternate between the two groups, even indices to the daily one and odd to the monthly
    // one. rows = 5 therefore gives daily 3 tools and monthly 2.
    Json daily = {
        {"id", 1}, {"frequency", 1}, {"frequency_label", "Daily"}, {"tools", Json::array()}};
    Json monthly = {
        {"id", 2}, {"frequency", 3}, {"frequency_label", "Monthly"}, {"tools", Json::array()}};
    for (int i = 0; i < rows; ++i)
        (i % 2 ? monthly : daily)["tools"].push_back(reportTool(i));
    return json::serialize(Json{{"reports", {daily, monthly}}});
}

// A fixed answer that does not grow with rows. Its one tool offers the period and account choices
// that every reportTool's parameters use.
const char* const kTools =
    R"({"available_tools":[{"datasource":"xero","tool_name":"profit_and_loss_1","tool_display":"Profit and loss",)"
    R"("filter_options":{"period":{"type":"single_select","label":"Period","choices":[{"value":"month","label":"Month"}]},)"
    R"("accounts":{"type":"multi_select","label":"Accounts","choices":[{"value":"200","label":"Sales"},{"value":"400","label":"Costs"}]}}}],)"
    R"("connected_tenants":{},"frequency_choices":[{"value":1,"label":"Daily"},{"value":3,"label":"Monthly"}]})";

template <typename Page> std::unique_ptr<QWidget> owned(Page* page) {
    // Converts the concrete page pointer to the QWidget owner that OpenPage holds.
    return std::unique_ptr<QWidget>(page);
}

// Runs the event loop until the page is idle again.
void waitIdle(const std::function<bool()>& busy) {
    // WaitForMoreEvents blocks up to 50 ms per pass, so the loop does not spin. It has no limit of
    // its own and returns only once busy() reports false.
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// One page serves both cases. The folder case times re-selecting the first drive, and the search
// case times a search.
ListPageCase browserCase(bool search) {
    ListPageCase c;
    c.name = search ? QStringLiteral("browser_search") : QStringLiteral("browser_folder");
    c.method = "POST";
    c.path = kCore + (search ? QStringLiteral("sharepoint/browse/search/")
                             : QStringLiteral("sharepoint/browse/folder/"));
    c.answer = [](int rows) {
        return wrapped("items", listOf(rows, folderItem));
    };
    // Sites are answered by GET and drives by POST. In the search case the folder route gets an
    // empty list because `before` opens the drive, and only the search path carries the long
    // answer. In the folder case the folder path is c.path itself.
    c.others = [search](FakeService& service, int) {
        serve(service, kCore + QStringLiteral("sharepoint/browse/sites/"),
              R"({"sites":[{"site_id":"s1","group_name":"Operations"}]})");
        service.on("POST", kCore + QStringLiteral("sharepoint/browse/drives/"),
                   ScriptedResponse::json(
                       200, R"({"drives":[{"drive_id":"d1","name":"Scans","description":""}]})"));
        if (search)
            service.on("POST", kCore + QStringLiteral("sharepoint/browse/folder/"),
                       ScriptedResponse::json(200, R"({"items":[]})"));
    };
    c.open = [search](PageEnvironment& env) {
        auto* page = new SharepointFileBrowserPage(env.auth, env.router);
        OpenPage open{owned(page), [page] { return page->items()->rowCount(); },
                      [page] {
                          return page->isBusy();
                      }};
        // Each selection reads entry(0) of the model filled by the previous load, so every step
        // waits for the page to go idle before the next. The sites are loaded first, then the
        // first site's drives, and, for search, the first drive's folder.
        open.before = [page, search] {
            waitIdle([page] { return page->isBusy(); });
            startDetached(page->_selectSite(page->items()->entry(0)), "bench");
            waitIdle([page] { return page->isBusy(); });
            if (!search)
                return;
            startDetached(page->_selectDrive(page->items()->entry(0)), "bench");
            waitIdle([page] { return page->isBusy(); });
        };
        // startDetached launches the coroutine without awaiting it, so the step returns at once
        // and completion is seen through busy and rows. In the folder case the drive's folder
        // request is the long answer.
        open.step = [page, search] {
            if (search)
                startDetached(page->_performSearch(QStringLiteral("scan")), "bench");
            else
                startDetached(page->_selectDrive(page->items()->entry(0)), "bench");
        };
        return open;
    };
    return c;
}

} // namespace

// Cases are returned in the order appended here.
QList<ListPageCase> listPageCases() {
    QList<ListPageCase> cases;

    ListPageCase cache;
    cache.name = QStringLiteral("cache_status");
    cache.path = kCore + QStringLiteral("sharepoint/cached-files/");
    cache.answer = [](int rows) {
        return wrapped("cached_files", listOf(rows, cachedFile));
    };
    // The one site served matches the site id of files with i % 9 == 1, so only those rows get a
    // site name.
    cache.others = [](FakeService& service, int) {
        serve(service, kCore + QStringLiteral("sharepoint/cache-status/"),
              R"({"status":"COMPLETED"})");
        serve(
            service, kCore + QStringLiteral("sharepoint/browse/sites/"),
            R"({"sites":[{"site_id":"northwind.sharepoint.com,0ld5-archive,77aa-1","group_name":"Archive"}]})");
    };
    cache.open = [](PageEnvironment& env) {
        auto* page = new CacheStatusScreen(env.auth, env.router);
        return OpenPage{owned(page), [page] { return page->files()->rowCount(); },
                        [page] {
                            return page->isBusy();
                        }};
    };
    cases.append(cache);

    cases.append(browserCase(false));
    cases.append(browserCase(true));

    ListPageCase drive;
    drive.name = QStringLiteral("google_drive_files");
    drive.path = kCore + QStringLiteral("google-drive/selected-files/");
    drive.answer = [](int rows) {
        return wrapped("files", listOf(rows, driveFile));
    };
    drive.open = [](PageEnvironment& env) {
        auto* page = new GoogleDriveFilePickerPage(env.auth, env.router, instantServices());
        return OpenPage{owned(page), [page] { return page->fileList()->model()->rowCount(); },
                        [page] {
                            return page->isBusy();
                        }};
    };
    cases.append(drive);

    ListPageCase quickbooks;
    quickbooks.name = QStringLiteral("quickbooks_accounts");
    quickbooks.path = kCore + QStringLiteral("quickbooks/companies/");
    quickbooks.answer = [](int rows) {
        return wrapped("companies", listOf(rows, company));
    };
    quickbooks.open = [](PageEnvironment& env) {
        auto* page = new QBMultiTenantPage(env.auth, env.router, instantServices());
        return OpenPage{owned(page), [page] { return page->accountList()->accounts()->rowCount(); },
                        [page] {
                            return page->isBusy();
                        }};
    };
    cases.append(quickbooks);

    ListPageCase xero;
    xero.name = QStringLiteral("xero_accounts");
    xero.path = kCore + QStringLiteral("xero/organisations/");
    xero.answer = [](int rows) {
        return wrapped("organisations", listOf(rows, organisation));
    };
    xero.open = [](PageEnvironment& env) {
        auto* page = new XeroMultiTenantPage(env.auth, env.router, instantServices());
        return OpenPage{owned(page), [page] { return page->accountList()->accounts()->rowCount(); },
                        [page] {
                            return page->isBusy();
                        }};
    };
    cases.append(xero);

    // Copies the xero case, keeping its path and answer, and then replaces the name, the
    // connection state and the page opened.
    ListPageCase source = xero;
    source.name = QStringLiteral("source_page_accounts");
    source.sourceAuth =
        R"({"xero":{"last_auth":"2026-11-30T09:15:00Z","auth_expiry":"2099-01-01T00:00:00Z"}})";
    source.open = [](PageEnvironment& env) {
        auto* page = new DataSourceSettingsPage(env.auth, env.router, QStringLiteral("xero"), false,
                                                false, instantServices());
        return OpenPage{owned(page), [page] { return page->accountList()->accounts()->rowCount(); },
                        [page] {
                            // The page counts as busy until it is ready and while its accounts are
                            // loading.
                            return !page->isReady() || page->accountsLoading();
                        }};
    };
    cases.append(source);

    ListPageCase clients;
    clients.name = QStringLiteral("user_setup_clients");
    clients.path = kCore + QStringLiteral("tenant/clients/all/");
    clients.answer = [](int rows) {
        return wrapped("clients", listOf(rows, clientEntry));
    };
    clients.others = [](FakeService& service, int) {
        // The page also loads the members. They stay at three, whatever rows is, so only the
        // client list grows.
        serve(service, kCore + QStringLiteral("tenant/users/all/"), members(3));
    };
    clients.open = [](PageEnvironment& env) {
        auto* page = new UserSetupPage(env.auth, env.router);
        return OpenPage{owned(page), [page] { return page->clientList()->people()->rowCount(); },
                        [page] {
                            return page->isBusy();
                        }};
    };
    cases.append(clients);

    ListPageCase permissionMembers;
    permissionMembers.name = QStringLiteral("permission_members");
    permissionMembers.path = kCore + QStringLiteral("tenant/users/all/");
    // members already has the answer's signature, taking rows and returning the keyed object.
    permissionMembers.answer = members;
    permissionMembers.others = [](FakeService& service, int) {
        // An empty client list, so only the member list grows.
        serve(service, kCore + QStringLiteral("tenant/clients/all/"), R"({"clients":[]})");
    };
    permissionMembers.open = [](PageEnvironment& env) {
        auto* page = new UserPermissionsPage(env.auth, env.router);
        return OpenPage{owned(page), [page] { return page->agentList()->model()->rowCount(); },
                        [page] {
                            return page->isBusy();
                        }};
    };
    cases.append(permissionMembers);

    ListPageCase list;
    list.name = QStringLiteral("report_list");
    list.path = QStringLiteral("/api/v1/account/reports/my-reports/");
    list.answer = reports;
    list.others = [](FakeService& service, int) {
        serve(service, QStringLiteral("/api/v1/account/reports/available-tools/"), kTools);
    };
    list.open = [](PageEnvironment& env) {
        auto* page = new ReportsSetupPage(env.auth, env.router);
        // On its list's tab, so the open includes laying out and painting the list's first
        // screen, as the user sees it.
        page->tabBar()->setCurrentIndex(1);
        return OpenPage{owned(page),
                        [page] { return page->listTab()->table()->rows()->rowCount(); },
                        [page] {
                            // Busy while either the page or its reports are loading.
                            return page->isLoading() || page->reportsLoading();
                        }};
    };
    cases.append(list);
    return cases;
}
