#include "local_service/demo_datasources.h"

#include "support/fake_service.h"

namespace {

// clang-format off
// One JSON answer per line; the demo firm is a small joinery business.
const QByteArray kQuickbooksCompanies =
    R"json({"companies":[{"realm_id":"9130354887123456","company_name":"Harbour Joinery Ltd"},{"realm_id":"9130354887654321","company_name":"Harbour Joinery Trust"}]})json";
const QByteArray kXeroOrganisations =
    R"json({"organisations":[{"tenant_id":"2f0c7d4e-5a1b-4c3d-8e9f-0a1b2c3d4e5f","tenant_name":"Harbour Joinery (NZ)","is_active":true,"last_auth":"2026-11-30T09:15:00Z"},{"tenant_id":"7a8b9c0d-1e2f-4a3b-9c4d-5e6f7a8b9c0d","tenant_name":"Harbour Joinery (AU)","is_active":false,"last_auth":"2026-06-02T14:40:00Z"}]})json";
const QByteArray kDriveFiles =
    R"json({"files":[{"id":"1a2B3c","name":"Quarterly forecast 2026.xlsx"},{"id":"4d5E6f","name":"Staff handbook.docx"},{"id":"7g8H9i","name":"Board pack - November.pdf"}]})json";
const QByteArray kConnectedSites =
    R"json([{"site_id":"site-ops","group_name":"Operations"}])json";
const QByteArray kAvailableSites =
    R"json({"available_sites":[{"site_id":"site-ops","group_name":"Operations"},{"site_id":"site-fin","group_name":"Finance"},{"site_id":"site-hr","group_name":"People & Culture"}]})json";
const QByteArray kBrowseSites =
    R"json({"sites":[{"site_id":"site-ops","group_name":"Operations"},{"site_id":"site-fin","group_name":"Finance"}]})json";
const QByteArray kDrives =
    R"json({"drives":[{"drive_id":"drive-docs","name":"Documents","description":"Shared documents"},{"drive_id":"drive-arch","name":"Archive","description":"Closed projects"}]})json";
const QByteArray kRootItems =
    R"json({"items":[{"item_id":"folder-2026","name":"2026","is_folder":true},{"item_id":"file-plan","file_id":"file-plan","name":"Business plan.docx","is_folder":false,"size":48213},{"item_id":"file-prices","file_id":"file-prices","name":"Price list.xlsx","is_folder":false,"size":"19876"}]})json";
const QByteArray kFolderItems =
    R"json({"items":[{"item_id":"file-q3","file_id":"file-q3","name":"Q3 review.pptx","is_folder":false,"size":2250112}]})json";
const QByteArray kSearchItems =
    R"json({"items":[{"item_id":"file-prices","file_id":"file-prices","name":"Price list.xlsx","is_folder":false,"size":"19876"}]})json";
const QByteArray kCachedFiles =
    R"json({"cached_files":[{"file_id":"file-plan","file_name":"Business plan.docx","site_id":"site-ops","metadata":{"mime_type":"application/vnd.openxmlformats-officedocument.wordprocessingml.document"}},{"file_id":"file-prices","file_name":"Price list.xlsx","site_id":"site-fin","metadata":{"mime_type":"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}}]})json";

// clang-format on

ScriptedResponse ok(const QByteArray& body) {
    return ScriptedResponse::json(200, body);
}

} // namespace

void addDemoDataSourceRoutes(FakeService& service) {
    const QString core = QStringLiteral("/api/v1/core/");
    for (const char* keyword : {"asana", "dropbox", "google-drive"}) {
        // A placeholder provider page on a reserved domain: nothing real is ever contacted.
        const QByteArray body = QByteArray(R"({"auth_url":"https://auth.example.com/)") + keyword +
                                R"(/authorize?client_id=demo&response_type=code"})";
        service.on("POST", core + keyword + "/auth-url/", ok(body));
    }
    service.on("DELETE", core + "datasource/disconnect-connection/",
               ok(R"({"server_message":"Disconnected."})"));
    service.on("GET", core + "quickbooks/companies/", ok(kQuickbooksCompanies));
    service.on("GET", core + "xero/organisations/", ok(kXeroOrganisations));
    service.on("POST", core + "quickbooks/company/", ok(R"({"server_message":"Removed."})"));
    service.on("POST", core + "xero/organisation/", ok(R"({"server_message":"Removed."})"));
    service.on("GET", core + "google-drive/selected-files/", ok(kDriveFiles));

    service.on("GET", core + "sharepoint/connected-sites/", ok(kConnectedSites));
    service.on("GET", core + "sharepoint/get-available-sites/", ok(kAvailableSites));
    service.on("POST", core + "sharepoint/site/", ok("{}"));
    service.on("DELETE", core + "sharepoint/site/", ok("{}"));
    service.on("GET", core + "sharepoint/browse/sites/", ok(kBrowseSites));
    service.on("POST", core + "sharepoint/browse/drives/", ok(kDrives));
    service.on("POST", core + "sharepoint/browse/folder/", [](const RecordedRequest& request) {
        return ok(request.body.contains("item_id=") ? kFolderItems : kRootItems);
    });
    service.on("POST", core + "sharepoint/browse/search/", ok(kSearchItems));
    service.on("GET", core + "sharepoint/cached-files/", ok(kCachedFiles));
    service.on("GET", core + "sharepoint/cache-status/", ok(R"({"status":"COMPLETED"})"));
    service.on("POST", core + "sharepoint/delete-cached-file/",
               ok(R"({"server_message":"File removed from cache."})"));
    service.on("POST", core + "sharepoint/add-to-cached-files/",
               ok(R"({"message":"Files queued for caching."})"));
    service.on("POST", core + "sharepoint/start-cache/", ok("{}"));
    service.on("POST", core + "sharepoint/set-email/", ok("{}"));
}

Json demoSourceAuthorisations(const QDateTime& now) {
    const auto at = [&now](qint64 days) {
        return now.addDays(days).toUTC().toString(Qt::ISODate).toStdString();
    };
    Json map = Json::object();
    for (const char* key : {"xero", "quickbooks", "sharepoint", "hubspot", "google_drive"})
        map[key] = {{"last_auth", at(-14)}, {"auth_expiry", at(30)}};
    map["atlassian"] = {{"last_auth", at(-120)}, {"auth_expiry", at(-30)}};
    return map;
}
